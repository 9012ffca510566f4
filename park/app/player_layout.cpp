// The player's layouts, computed from the screen size each time; the current one is
// recognised from the window's size alone.
#include "common/numbers.h"
#include "park/app/handlers.h"
#include "park/forms/names.h"

namespace park {
namespace {

namespace pw = names::player_window;

// Bring the control to the top of the stacking order, above the movie.
constexpr int kBringToTop = 3;

void Window(Runtime& rt, WindowProp prop, int value) { rt.SetWindowInt(pw::kWindow, prop, value); }
void Control(Runtime& rt, const char* control, ControlProp prop, int value) {
  rt.SetControlInt(pw::kWindow, control, prop, value);
}

void FullScreenLayout(Runtime& rt) {
  const int w = rt.ScreenWidth();
  const int h = rt.ScreenHeight();
  Window(rt, WindowProp::BorderStyle, 0);
  Window(rt, WindowProp::Left, 0);
  Window(rt, WindowProp::Top, 0);
  Window(rt, WindowProp::Width, w);
  Window(rt, WindowProp::Height, h);
  Window(rt, WindowProp::AlwaysOnTop, 1);

  Control(rt, pw::播放列表框, ControlProp::Visible, 0);
  Control(rt, pw::播放列表框, ControlProp::Top, 0);
  Control(rt, pw::播放列表框, ControlProp::Left, 0);
  Control(rt, pw::播放列表框, ControlProp::Height, h);

  Control(rt, pw::Flash播放器1, ControlProp::Top, 0);
  Control(rt, pw::Flash播放器1, ControlProp::Left, 0);
  Control(rt, pw::Flash播放器1, ControlProp::Width, w);
  Control(rt, pw::Flash播放器1, ControlProp::Height, h);

  // Only the bar's first four buttons stay on the screen, in the top right-hand corner.
  Control(rt, pw::分组框1, ControlProp::Left, w - 168);
  Control(rt, pw::分组框1, ControlProp::Top, -4);
  Control(rt, pw::分组框1, ControlProp::Width, 168);

  rt.ControlOperation(pw::kWindow, pw::显示列表, kBringToTop);
  Control(rt, pw::显示列表, ControlProp::Visible, 1);
  Control(rt, pw::显示列表, ControlProp::Left, w - 40);
  Control(rt, pw::显示列表, ControlProp::Top, 40);

  Control(rt, pw::进度条1, ControlProp::Left, 0);
  Control(rt, pw::进度条1, ControlProp::Top, 0);
  Control(rt, pw::进度条1, ControlProp::Width, w);
}

// The opening and restored layouts put the window, the movie, the list and the bar at
// the same places; only the order of the writes and the progress bar's top differ.
void NormalWindow(Runtime& rt, int w, int h) {
  Window(rt, WindowProp::Centred, 1);
  Window(rt, WindowProp::Top, 0);
  Window(rt, WindowProp::Left, 0);
  Window(rt, WindowProp::Height, h - 40);
  Window(rt, WindowProp::Width, w);
}

void MovieBesideList(Runtime& rt, int w, int h) {
  Control(rt, pw::Flash播放器1, ControlProp::Left, 0);
  Control(rt, pw::Flash播放器1, ControlProp::Top, 0);
  Control(rt, pw::Flash播放器1, ControlProp::Height, h - 113);
  Control(rt, pw::Flash播放器1, ControlProp::Width, w - 206);
}

void ListAtRight(Runtime& rt, int w, int h) {
  Control(rt, pw::播放列表框, ControlProp::Top, 0);
  Control(rt, pw::播放列表框, ControlProp::Left, w - 206);
  Control(rt, pw::播放列表框, ControlProp::Height, h - 60);
}

void BarBelowMovie(Runtime& rt, int w, int h) {
  Control(rt, pw::分组框1, ControlProp::Left, 0);
  Control(rt, pw::分组框1, ControlProp::Top, h - 112);
  Control(rt, pw::分组框1, ControlProp::Width, w - 206);
}

void ProgressAt(Runtime& rt, int w, int top) {
  Control(rt, pw::进度条1, ControlProp::Left, 0);
  Control(rt, pw::进度条1, ControlProp::Top, top);
  Control(rt, pw::进度条1, ControlProp::Width, w - 206);
}

void RestoredLayout(Runtime& rt) {
  const int w = rt.ScreenWidth();
  const int h = rt.ScreenHeight();
  Window(rt, WindowProp::BorderStyle, 2);
  NormalWindow(rt, w, h);
  MovieBesideList(rt, w, h);
  ListAtRight(rt, w, h);
  BarBelowMovie(rt, w, h);
  // Level with the bar's top, one pixel lower than at opening.
  ProgressAt(rt, w, h - 112);
  Window(rt, WindowProp::AlwaysOnTop, 0);

  Control(rt, pw::播放列表框, ControlProp::Visible, 1);
  Control(rt, pw::显示列表, ControlProp::Visible, 0);
}

}  // namespace

void ApplyOpeningLayout(Runtime& rt) {
  const int w = rt.ScreenWidth();
  const int h = rt.ScreenHeight();
  NormalWindow(rt, w, h);
  MovieBesideList(rt, w, h);
  BarBelowMovie(rt, w, h);
  ListAtRight(rt, w, h);
  ProgressAt(rt, w, h - 113);
}

void ToggleFullScreen(Runtime& rt) {
  const int w = rt.ScreenWidth();
  const int h = rt.ScreenHeight();
  // Normal: W by H - 40. The height is compared with the park's float tolerance.
  if (mirako::FloatEqual(static_cast<double>(rt.GetWindowInt(pw::kWindow, WindowProp::Height)),
                         static_cast<double>(h - 40)) &&
      rt.GetWindowInt(pw::kWindow, WindowProp::Width) == w) {
    FullScreenLayout(rt);
    return;
  }
  // Full screen: W by H. Any other size is left alone.
  if (rt.GetWindowInt(pw::kWindow, WindowProp::Width) == w && rt.GetWindowInt(pw::kWindow, WindowProp::Height) == h) {
    RestoredLayout(rt);
  }
}

void EnterFullScreen(Runtime& rt) { FullScreenLayout(rt); }

void OnShowList(Runtime& rt) {
  if (rt.GetControlInt(pw::kWindow, pw::播放列表框, ControlProp::Visible) == 0) {
    Control(rt, pw::播放列表框, ControlProp::Visible, 1);
  } else if (rt.GetControlInt(pw::kWindow, pw::播放列表框, ControlProp::Visible) != 0) {
    Control(rt, pw::播放列表框, ControlProp::Visible, 0);
  }
}

}  // namespace park
