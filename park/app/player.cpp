// The lesson player window: intro movie, playlist, lesson choice, play and stop.
#include <cctype>
#include <string>

#include "park/app/globals.h"
#include "park/app/handlers.h"
#include "park/forms/forms.h"

namespace park {
namespace {

constexpr const char* kPlayer = "PlayerWindow";
constexpr const char* kPlaylist = "播放列表框";
constexpr const char* kMovie = "Flash播放器1";
constexpr const char* kStop = "停止";
constexpr const char* kPlay = "播放";
constexpr const char* kLessonExtension = ".swf";

// The search may also return names that only match through their short 8.3 alias
// (a.swfx as A~1.SWF); a lesson is a name whose last four characters are ".swf".
bool EndsWithSwf(const std::string& name) {
  if (name.size() < 4) return false;
  const std::string tail = name.substr(name.size() - 4);
  for (size_t i = 0; i < 4; ++i) {
    if (std::tolower(static_cast<unsigned char>(tail[i])) != kLessonExtension[i]) return false;
  }
  return true;
}

int PlaylistIndex(Runtime& rt) { return rt.GetControlInt(kPlayer, kPlaylist, ControlProp::ListIndex); }
int PlaylistCount(Runtime& rt) { return rt.GetControlInt(kPlayer, kPlaylist, ControlProp::ListCount); }

void SetPlaylistIndexAndPlay(Runtime& rt, int index) {
  rt.SetControlInt(kPlayer, kPlaylist, ControlProp::ListIndex, index);
  PlayItem(rt);
}

}  // namespace

void OnPlayerCreated(Runtime& rt) {
  rt.SetVisualStyle(1);
  rt.SetBackgroundTune("MainWindow", "");
  rt.SetWindowInt("MainWindow", WindowProp::Visible, 0);
  rt.SetCaption(kPlayer, "欢迎宝贝们进入@Mirako学习乐园@V3.98");
  if (MovieControl* movie = rt.Movie(kPlayer, kMovie)) {
    movie->SetMovie(rt.ProgramFolder() + "\\fne\\flash2778.swf");
  }
  FillPlaylist(rt, rt.ProgramFolder() + g_categoryFolder);
  ApplyOpeningLayout(rt);
}

void FillPlaylist(Runtime& rt, const std::string& folder) {
  std::unique_ptr<FileSearchHandle> search = rt.FindFiles(folder + "*.swf");
  if (!search) return;
  for (std::string name = search->Next(); !name.empty(); name = search->Next()) {
    if (!EndsWithSwf(name)) continue;
    rt.ListAdd(kPlayer, kPlaylist, name.substr(0, name.size() - 4));
  }
  // The search state is released with the handle.
}

void PlayItem(Runtime& rt) {
  const int index = PlaylistIndex(rt);
  // Only an item of the list names a lesson; anything else would play a path that is none.
  if (index < 0 || index >= PlaylistCount(rt)) return;
  const std::string item = rt.ListItem(kPlayer, kPlaylist, index);
  if (MovieControl* movie = rt.Movie(kPlayer, kMovie)) {
    movie->SetMovie(rt.ProgramFolder() + g_categoryFolder + item + kLessonExtension);
  }
  const std::string named = rt.ListItem(kPlayer, kPlaylist, PlaylistIndex(rt));
  rt.SetCaption(kPlayer, "宝贝正在学习《" + named + "》");
}

// Past the last item the list starts again at the first, so "all lessons" keeps going round.
void OnNext(Runtime& rt) {
  const int n = PlaylistIndex(rt);
  const int count = PlaylistCount(rt);
  if (count <= 0) return;
  const int next = (n + 1 >= count || n + 1 < 0) ? 0 : n + 1;
  SetPlaylistIndexAndPlay(rt, next);
}

// Before the first item (or with none chosen) the list goes round to the last.
void OnPrevious(Runtime& rt) {
  const int n = PlaylistIndex(rt);
  const int count = PlaylistCount(rt);
  if (count <= 0) return;
  const int previous = (n - 1 < 0 || n - 1 >= count) ? count - 1 : n - 1;
  SetPlaylistIndexAndPlay(rt, previous);
}

void OnPlay(Runtime& rt) {
  if (MovieControl* movie = rt.Movie(kPlayer, kMovie)) movie->Play();
  rt.SetControlInt(kPlayer, kStop, ControlProp::Visible, 1);
  rt.SetControlInt(kPlayer, kPlay, ControlProp::Visible, 0);
}

void OnStop(Runtime& rt) {
  if (MovieControl* movie = rt.Movie(kPlayer, kMovie)) movie->Stop();
  rt.SetControlInt(kPlayer, kPlay, ControlProp::Visible, 1);
  rt.SetControlInt(kPlayer, kStop, ControlProp::Visible, 0);
}

void OnPlaylistChoose(Runtime& rt) { PlayItem(rt); }

void OnPlayerFirstActivated(Runtime& rt) {
  if (PlaylistCount(rt) == 0) rt.LoadWindow(forms::NoLessonsWindowDef());
}

void OnPlayerClosing(Runtime& rt) {
  rt.CloseWindow(kPlayer);
  rt.SetWindowInt("MainWindow", WindowProp::Visible, 1);
}

}  // namespace park
