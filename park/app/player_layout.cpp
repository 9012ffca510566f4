// The player's layouts, computed from the screen size each time; the current one is
// recognised from the window's size alone.
#include "common/numbers.h"
#include "park/app/handlers.h"

namespace park {
namespace {

constexpr const char* kPlayer = "PlayerWindow";
constexpr const char* kMovie = "Flash播放器1";
constexpr const char* kPlaylist = "播放列表框";
constexpr const char* kBar = "分组框1";
constexpr const char* kProgress = "进度条1";
constexpr const char* kShowList = "显示列表";

// Bring the control to the top of the stacking order, above the movie.
constexpr int kBringToTop = 3;

void Window(Runtime& rt, WindowProp prop, int value) { rt.SetWindowInt(kPlayer, prop, value); }
void Control(Runtime& rt, const char* control, ControlProp prop, int value) {
  rt.SetControlInt(kPlayer, control, prop, value);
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

  Control(rt, kPlaylist, ControlProp::Visible, 0);
  Control(rt, kPlaylist, ControlProp::Top, 0);
  Control(rt, kPlaylist, ControlProp::Left, 0);
  Control(rt, kPlaylist, ControlProp::Height, h);

  Control(rt, kMovie, ControlProp::Top, 0);
  Control(rt, kMovie, ControlProp::Left, 0);
  Control(rt, kMovie, ControlProp::Width, w);
  Control(rt, kMovie, ControlProp::Height, h);

  // Only the bar's first four buttons stay on the screen, in the top right-hand corner.
  Control(rt, kBar, ControlProp::Left, w - 168);
  Control(rt, kBar, ControlProp::Top, -4);
  Control(rt, kBar, ControlProp::Width, 168);

  rt.ControlOperation(kPlayer, kShowList, kBringToTop);
  Control(rt, kShowList, ControlProp::Visible, 1);
  Control(rt, kShowList, ControlProp::Left, w - 40);
  Control(rt, kShowList, ControlProp::Top, 40);

  Control(rt, kProgress, ControlProp::Left, 0);
  Control(rt, kProgress, ControlProp::Top, 0);
  Control(rt, kProgress, ControlProp::Width, w);
}

void RestoredLayout(Runtime& rt) {
  const int w = rt.ScreenWidth();
  const int h = rt.ScreenHeight();
  Window(rt, WindowProp::BorderStyle, 2);
  Window(rt, WindowProp::Centred, 1);
  Window(rt, WindowProp::Top, 0);
  Window(rt, WindowProp::Left, 0);
  Window(rt, WindowProp::Height, h - 40);
  Window(rt, WindowProp::Width, w);

  Control(rt, kMovie, ControlProp::Left, 0);
  Control(rt, kMovie, ControlProp::Top, 0);
  Control(rt, kMovie, ControlProp::Height, h - 113);
  Control(rt, kMovie, ControlProp::Width, w - 206);

  Control(rt, kPlaylist, ControlProp::Top, 0);
  Control(rt, kPlaylist, ControlProp::Left, w - 206);
  Control(rt, kPlaylist, ControlProp::Height, h - 60);

  Control(rt, kBar, ControlProp::Left, 0);
  Control(rt, kBar, ControlProp::Top, h - 112);
  Control(rt, kBar, ControlProp::Width, w - 206);

  // Level with the bar's top, one pixel lower than at opening.
  Control(rt, kProgress, ControlProp::Left, 0);
  Control(rt, kProgress, ControlProp::Top, h - 112);
  Control(rt, kProgress, ControlProp::Width, w - 206);

  Window(rt, WindowProp::AlwaysOnTop, 0);

  Control(rt, kPlaylist, ControlProp::Visible, 1);
  Control(rt, kShowList, ControlProp::Visible, 0);
}

}  // namespace

void ApplyOpeningLayout(Runtime& rt) {
  const int w = rt.ScreenWidth();
  const int h = rt.ScreenHeight();
  Window(rt, WindowProp::Centred, 1);
  Window(rt, WindowProp::Top, 0);
  Window(rt, WindowProp::Left, 0);
  Window(rt, WindowProp::Height, h - 40);
  Window(rt, WindowProp::Width, w);

  Control(rt, kMovie, ControlProp::Left, 0);
  Control(rt, kMovie, ControlProp::Top, 0);
  Control(rt, kMovie, ControlProp::Height, h - 113);
  Control(rt, kMovie, ControlProp::Width, w - 206);

  Control(rt, kBar, ControlProp::Left, 0);
  Control(rt, kBar, ControlProp::Top, h - 112);
  Control(rt, kBar, ControlProp::Width, w - 206);

  Control(rt, kPlaylist, ControlProp::Top, 0);
  Control(rt, kPlaylist, ControlProp::Left, w - 206);
  Control(rt, kPlaylist, ControlProp::Height, h - 60);

  Control(rt, kProgress, ControlProp::Left, 0);
  Control(rt, kProgress, ControlProp::Top, h - 113);
  Control(rt, kProgress, ControlProp::Width, w - 206);
}

void ToggleFullScreen(Runtime& rt) {
  const int w = rt.ScreenWidth();
  const int h = rt.ScreenHeight();
  // Normal: W by H - 40. The height is compared with the park's float tolerance.
  if (mirako::FloatEqual(static_cast<double>(rt.GetWindowInt(kPlayer, WindowProp::Height)),
                         static_cast<double>(h - 40)) &&
      rt.GetWindowInt(kPlayer, WindowProp::Width) == w) {
    FullScreenLayout(rt);
    return;
  }
  // Full screen: W by H. Any other size is left alone.
  if (rt.GetWindowInt(kPlayer, WindowProp::Width) == w && rt.GetWindowInt(kPlayer, WindowProp::Height) == h) {
    RestoredLayout(rt);
  }
}

void EnterFullScreen(Runtime& rt) { FullScreenLayout(rt); }

void OnShowList(Runtime& rt) {
  if (rt.GetControlInt(kPlayer, kPlaylist, ControlProp::Visible) == 0) {
    Control(rt, kPlaylist, ControlProp::Visible, 1);
  } else if (rt.GetControlInt(kPlayer, kPlaylist, ControlProp::Visible) != 0) {
    Control(rt, kPlaylist, ControlProp::Visible, 0);
  }
}

}  // namespace park
