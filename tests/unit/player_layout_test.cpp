// The player's opening, full-screen and restored layouts, and the playlist switch.
#include "player_fixture.h"

using park::ControlProp;
using park::WindowProp;

namespace {

// Builds the log entry the runtime records for an integer write on the player window;
// PlayerWrites() is compared string for string, so the spacing here must match the log exactly.
std::string W(const char* prop, int v) {
  return "SetWindowInt PlayerWindow " + std::string(prop) + " " + std::to_string(v);
}
std::string C(const char* control, const char* prop, int v) {
  return "SetControlInt PlayerWindow " + std::string(control) + " " + prop + " " + std::to_string(v);
}

// The opening writes, in order. At 1024x768 the window is 728 high, the movie 818 by 655, the
// group box top 656, the playlist left 818 and 708 high, and the progress bar top 655, one row
// above the group box.
std::vector<std::string> OpeningWrites(int w, int h) {
  return {W("Centred", 1),
          W("Top", 0),
          W("Left", 0),
          W("Height", h - 40),
          W("Width", w),
          C("Flash播放器1", "Left", 0),
          C("Flash播放器1", "Top", 0),
          C("Flash播放器1", "Height", h - 113),
          C("Flash播放器1", "Width", w - 206),
          C("分组框1", "Left", 0),
          C("分组框1", "Top", h - 112),
          C("分组框1", "Width", w - 206),
          C("播放列表框", "Top", 0),
          C("播放列表框", "Left", w - 206),
          C("播放列表框", "Height", h - 60),
          C("进度条1", "Left", 0),
          C("进度条1", "Top", h - 113),
          C("进度条1", "Width", w - 206)};
}

// Full screen fills the screen with the movie, hides the playlist and pins a 168-wide group box to
// the top-right corner at -4; the show-list button goes 40 in from the right, and the test below
// expects it first in the stacking order.
std::vector<std::string> FullScreenWrites(int w, int h) {
  return {W("BorderStyle", 0),
          W("Left", 0),
          W("Top", 0),
          W("Width", w),
          W("Height", h),
          W("AlwaysOnTop", 1),
          C("播放列表框", "Visible", 0),
          C("播放列表框", "Top", 0),
          C("播放列表框", "Left", 0),
          C("播放列表框", "Height", h),
          C("Flash播放器1", "Top", 0),
          C("Flash播放器1", "Left", 0),
          C("Flash播放器1", "Width", w),
          C("Flash播放器1", "Height", h),
          C("分组框1", "Left", w - 168),
          C("分组框1", "Top", -4),
          C("分组框1", "Width", 168),
          "ControlOperation PlayerWindow 显示列表 3",
          C("显示列表", "Visible", 1),
          C("显示列表", "Left", w - 40),
          C("显示列表", "Top", 40),
          C("进度条1", "Left", 0),
          C("进度条1", "Top", 0),
          C("进度条1", "Width", w)};
}

// Restoring repeats the opening sizes except that it writes BorderStyle 2 first, puts the bar at h
// - 112 rather than h - 113, and ends by dropping AlwaysOnTop, showing the playlist and hiding the
// show-list button.
std::vector<std::string> RestoredWrites(int w, int h) {
  return {W("BorderStyle", 2),
          W("Centred", 1),
          W("Top", 0),
          W("Left", 0),
          W("Height", h - 40),
          W("Width", w),
          C("Flash播放器1", "Left", 0),
          C("Flash播放器1", "Top", 0),
          C("Flash播放器1", "Height", h - 113),
          C("Flash播放器1", "Width", w - 206),
          C("播放列表框", "Top", 0),
          C("播放列表框", "Left", w - 206),
          C("播放列表框", "Height", h - 60),
          C("分组框1", "Left", 0),
          C("分组框1", "Top", h - 112),
          C("分组框1", "Width", w - 206),
          C("进度条1", "Left", 0),
          C("进度条1", "Top", h - 112),
          C("进度条1", "Width", w - 206),
          W("AlwaysOnTop", 0),
          C("播放列表框", "Visible", 1),
          C("显示列表", "Visible", 0)};
}

}  // namespace

class LayoutFixture : public PlayerFixture {
 protected:
  void OpenAt(int w, int h) {
    Lesson("xgs", "a.swf");
    rt->SetScreenSize(w, h);
    LoadMainStandIn();
    rt->ClearLog();
    Open("xgs");
  }
  int Win(WindowProp p) { return rt->GetWindowInt(kPlayer, p); }
};

TEST_F(LayoutFixture, LayoutsWriteInTheirOrderAtEveryScreenSize) {
  const std::pair<int, int> sizes[] = {{1024, 768}, {1920, 1080}, {800, 600}};
  // Each size runs open, button to full screen, button back, double-click to full screen, then
  // close, so every iteration starts from a fresh window.
  for (auto [w, h] : sizes) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    OpenAt(w, h);
    EXPECT_EQ(PlayerWrites(), OpeningWrites(w, h));
    EXPECT_EQ(Win(WindowProp::Left), 0);
    EXPECT_EQ(Win(WindowProp::Top), 0);
    EXPECT_EQ(Win(WindowProp::BorderStyle), 2);
    EXPECT_EQ(Win(WindowProp::AlwaysOnTop), 0);
    EXPECT_TRUE(Shown(kList));
    EXPECT_FALSE(Shown("显示列表"));
    EXPECT_EQ(Prop("进度条1", ControlProp::Top), h - 113);

    rt->ClearLog();
    rt->Click(kPlayer, "全屏");
    EXPECT_EQ(PlayerWrites(), FullScreenWrites(w, h));
    EXPECT_EQ(rt->StackingOrder(kPlayer).front(), "显示列表");

    rt->ClearLog();
    rt->Click(kPlayer, "全屏");
    EXPECT_EQ(PlayerWrites(), RestoredWrites(w, h));
    EXPECT_EQ(Prop("进度条1", ControlProp::Top), h - 112);
    EXPECT_EQ(Prop("进度条1", ControlProp::Left), 0);
    EXPECT_EQ(Prop("进度条1", ControlProp::Width), w - 206);
    EXPECT_EQ(Win(WindowProp::Width), w);
    EXPECT_EQ(Win(WindowProp::Height), h - 40);

    // A double-click enters full screen from the normal layout too.
    rt->ClearLog();
    rt->DoubleClick(kPlayer, kMovie);
    EXPECT_EQ(PlayerWrites(), FullScreenWrites(w, h));
    rt->CloseWindow(kPlayer);
  }
}

// The button decides by the window's size alone: w by h - 40 goes full screen, exactly w by h
// restores, and any other size writes nothing.
TEST_F(LayoutFixture, ToggleGoesBySizeOnlyAndIgnoresAnyOtherSize) {
  const int w = 1280, h = 1024;
  OpenAt(w, h);
  struct Case {
    int width, height;
    const char* result;  // "full", "restored" or "none"
  };
  // At 1280x1024 only 1280x984 and 1280x1024 act; one pixel off either way, or the movie's normal
  // width 1074, does nothing.
  const Case cases[] = {
      {w, h - 40, "full"}, {w, h, "restored"}, {w - 1, h - 40, "none"},
      {w, h - 39, "none"}, {w + 1, h, "none"}, {w - 206, h - 40, "none"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    // The position plays no part.
    rt->SetWindowInt(kPlayer, WindowProp::Left, 37);
    rt->SetWindowInt(kPlayer, WindowProp::Top, 11);
    rt->SetWindowInt(kPlayer, WindowProp::Width, c.width);
    rt->SetWindowInt(kPlayer, WindowProp::Height, c.height);
    rt->ClearLog();
    rt->Click(kPlayer, "全屏");
    const std::string result = std::string(c.result);
    if (result == "full")
      EXPECT_EQ(PlayerWrites(), FullScreenWrites(w, h));
    else if (result == "restored")
      EXPECT_EQ(PlayerWrites(), RestoredWrites(w, h));
    else
      EXPECT_TRUE(PlayerWrites().empty());
  }
}

// After the screen drops from 1920x1080 to 1024x768 the window stays 1920x1040, which matches
// neither size the button accepts; the double-click goes full screen anyway and writes the
// 1024x768 layout, after which the button restores against the new size.
TEST_F(LayoutFixture, AfterAResolutionChangeOnlyADoubleClickFitsTheNewScreen) {
  OpenAt(1920, 1080);
  rt->SetScreenSize(1024, 768);
  rt->ClearLog();
  rt->Click(kPlayer, "全屏");
  EXPECT_TRUE(PlayerWrites().empty());
  rt->DoubleClick(kPlayer, kMovie);
  EXPECT_EQ(PlayerWrites(), FullScreenWrites(1024, 768));
  rt->ClearLog();
  rt->Click(kPlayer, "全屏");
  EXPECT_EQ(PlayerWrites(), RestoredWrites(1024, 768));
}

// The show-list button acts only in full screen, where it flips the playlist on and off over the
// left of the movie.
TEST_F(LayoutFixture, ShowListSwitchesThePlaylistOverTheMovieInFullScreen) {
  const int w = 1024, h = 768;
  OpenAt(w, h);
  rt->ClearLog();
  rt->Click(kPlayer, "显示列表");  // hidden in the normal layout: no effect
  EXPECT_TRUE(PlayerWrites().empty());
  EXPECT_TRUE(Shown(kList));

  rt->DoubleClick(kPlayer, kMovie);
  EXPECT_FALSE(Shown(kList));
  rt->Click(kPlayer, "显示列表");
  EXPECT_TRUE(Shown(kList));
  EXPECT_EQ(Prop(kList, ControlProp::Left), 0);
  EXPECT_EQ(Prop(kList, ControlProp::Top), 0);
  // Full screen writes the playlist's Top, Left and Height but not its Width, so the 200 here is
  // the width it already had.
  EXPECT_EQ(Prop(kList, ControlProp::Width), 200);
  EXPECT_EQ(Prop(kList, ControlProp::Height), h);
  rt->ClearLog();
  rt->Click(kPlayer, "显示列表");
  EXPECT_FALSE(Shown(kList));
  EXPECT_EQ(PlayerWrites(), std::vector<std::string>{C(kList, "Visible", 0)});

  // A double-click in full screen hides a shown list again and moves nothing.
  rt->Click(kPlayer, "显示列表");
  rt->DoubleClick(kPlayer, kMovie);
  EXPECT_FALSE(Shown(kList));
  EXPECT_EQ(Prop("分组框1", ControlProp::Left), w - 168);
  EXPECT_EQ(Prop("显示列表", ControlProp::Left), w - 40);

  // Back to normal: the list in its place, the button hidden, shown list or not.
  rt->Click(kPlayer, "显示列表");
  rt->Click(kPlayer, "全屏");
  EXPECT_TRUE(Shown(kList));
  EXPECT_FALSE(Shown("显示列表"));
  // Restoring puts the list back at 818 left and 708 high even though it was last shown over the
  // movie.
  EXPECT_EQ(Prop(kList, ControlProp::Left), w - 206);
  EXPECT_EQ(Prop(kList, ControlProp::Height), h - 60);
}
