// The lesson player window: intro movie, playlist, lesson choice, play and stop.
#include <cctype>
#include <string>

#include "park/app/globals.h"
#include "park/app/handlers.h"
#include "park/forms/forms.h"
#include "park/forms/names.h"

namespace park {
namespace {

namespace pw = names::player_window;
namespace mw = names::main_window;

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

int PlaylistIndex(Runtime& rt) { return rt.GetControlInt(pw::kWindow, pw::播放列表框, ControlProp::ListIndex); }
int PlaylistCount(Runtime& rt) { return rt.GetControlInt(pw::kWindow, pw::播放列表框, ControlProp::ListCount); }

void SetPlaylistIndexAndPlay(Runtime& rt, int index) {
  rt.SetControlInt(pw::kWindow, pw::播放列表框, ControlProp::ListIndex, index);
  PlayItem(rt);
}

}  // namespace

void OnPlayerCreated(Runtime& rt) {
  rt.SetVisualStyle(1);
  rt.SetBackgroundTune(mw::kWindow, "");
  rt.SetWindowInt(mw::kWindow, WindowProp::Visible, 0);
  rt.SetCaption(pw::kWindow, "欢迎宝贝们进入@Mirako学习乐园@V3.98");
  if (MovieControl* movie = rt.Movie(pw::kWindow, pw::Flash播放器1)) {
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
    rt.ListAdd(pw::kWindow, pw::播放列表框, name.substr(0, name.size() - 4));
  }
  // The search state is released with the handle.
}

void PlayItem(Runtime& rt) {
  const int index = PlaylistIndex(rt);
  // Only an item of the list names a lesson; anything else would play a path that is none.
  if (index < 0 || index >= PlaylistCount(rt)) return;
  const std::string item = rt.ListItem(pw::kWindow, pw::播放列表框, index);
  if (MovieControl* movie = rt.Movie(pw::kWindow, pw::Flash播放器1)) {
    movie->SetMovie(rt.ProgramFolder() + g_categoryFolder + item + kLessonExtension);
  }
  const std::string named = rt.ListItem(pw::kWindow, pw::播放列表框, PlaylistIndex(rt));
  rt.SetCaption(pw::kWindow, "宝贝正在学习《" + named + "》");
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
  if (MovieControl* movie = rt.Movie(pw::kWindow, pw::Flash播放器1)) movie->Play();
  rt.SetControlInt(pw::kWindow, pw::停止, ControlProp::Visible, 1);
  rt.SetControlInt(pw::kWindow, pw::播放, ControlProp::Visible, 0);
}

void OnStop(Runtime& rt) {
  if (MovieControl* movie = rt.Movie(pw::kWindow, pw::Flash播放器1)) movie->Stop();
  rt.SetControlInt(pw::kWindow, pw::播放, ControlProp::Visible, 1);
  rt.SetControlInt(pw::kWindow, pw::停止, ControlProp::Visible, 0);
}

void OnPlaylistChoose(Runtime& rt) { PlayItem(rt); }

void OnPlayerFirstActivated(Runtime& rt) {
  if (PlaylistCount(rt) == 0) rt.LoadWindow(forms::NoLessonsWindowDef());
}

void OnPlayerClosing(Runtime& rt) {
  rt.CloseWindow(pw::kWindow);
  rt.SetWindowInt(mw::kWindow, WindowProp::Visible, 1);
}

}  // namespace park
