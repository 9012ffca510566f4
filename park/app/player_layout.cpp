#include "park/app/handlers.h"

namespace park {

void ApplyOpeningLayout(Runtime& rt) { (void)rt; }
void ToggleFullScreen(Runtime& rt) { (void)rt; }
void EnterFullScreen(Runtime& rt) { (void)rt; }
void OnShowList(Runtime& rt) { (void)rt; }

}  // namespace park
