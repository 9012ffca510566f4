#include "park/app/handlers.h"

namespace park {

void OnPlayerCreated(Runtime& rt) { (void)rt; }
void FillPlaylist(Runtime& rt, const std::string& folder) { (void)rt; (void)folder; }
void PlayItem(Runtime& rt) { (void)rt; }
void OnNext(Runtime& rt) { (void)rt; }
void OnPrevious(Runtime& rt) { (void)rt; }
void OnPlay(Runtime& rt) { (void)rt; }
void OnStop(Runtime& rt) { (void)rt; }
void OnPlaylistChoose(Runtime& rt) { (void)rt; }
void OnPlayerFirstActivated(Runtime& rt) { (void)rt; }
void OnPlayerClosing(Runtime& rt) { (void)rt; }

}  // namespace park
