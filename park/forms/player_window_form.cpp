/*
 * Builds the player window's definition on the first call and returns the same static object on
 * every later call. A local PictureButton gives each control-bar row a centred picture, a caption,
 * a tab stop and one Click handler. Rows that name 分组框1 belong to the control bar, and the push
 * order sets stacking, which matters where two buttons share one rect. The window binds Created,
 * Closing and FirstActivated handlers, while the link, the timer, the playlist and the movie carry
 * their own.
 */
#include "build_settings.h"
#include "park/forms/forms.h"
#include "park/forms/names.h"
#include "park/forms/rows.h"

namespace park::forms {
namespace {

namespace pw = names::player_window;
namespace handlers = names::handlers;

// The bar and the playlist both use this background.
constexpr uint32_t kBarBack = 0xD8FFA2;
constexpr uint32_t kBlue = 0x0000FF;
constexpr const char* kFamilyCursor = "family.cur";

// A 40 x 40 (or larger) picture button of the control bar.
ControlDef PictureButton(const char* name, ControlKind kind, const char* parent, Rect rect, const char* picture,
                         const char* caption, const char* handler) {
  // The kind is passed in, so the same builder makes both the Button rows and the RadioButton
  // rows.
  ControlDef c = Row(name, kind, parent, rect);
  c.picture = picture;
  c.pictureMode = PictureMode::Centred;
  c.text = caption;
  c.tabStop = true;
  c.events = {{EventKind::Click, handler, ""}};
  return c;
}

}  // namespace

const WindowDef& PlayerWindowDef() {
  static const WindowDef def = [] {
    WindowDef w;
    w.name = pw::kWindow;
    // The window is 1000 x 721 and placed at 50, 50, because centred is false.
    w.rect = {50, 50, 1000, 721};
    w.centred = false;
    w.borderStyle = 2;
    w.minimizeBox = true;
    w.movableByTitle = false;
    w.dragBySurface = false;
    w.caption = "";
    w.escCloses = true;
    w.taskbar = true;
    w.alwaysOnTop = false;
    w.visible = true;
    w.enabled = true;
    w.events = {
        {EventKind::Created, handlers::OnPlayerCreated, ""},
        {EventKind::Closing, handlers::OnPlayerClosing, ""},
        {EventKind::FirstActivated, handlers::OnPlayerFirstActivated, ""},
    };

    // Stacking order: the first row lies on top.
    ControlDef link = Row(pw::超级链接框1, ControlKind::Hyperlink, pw::分组框1, {328, 16, 384, 24});
    link.cursor = "arrow";
    link.text = "Mirako课程下载/软件更新》》";
    link.address = settings::kProductSiteUrl;
    link.font = Font(19, 400);
    link.textColor = kBlue;
    link.backColor = 0x80FF80;
    link.linkColor1 = 0x800000;
    link.linkColor2 = 0x3399FF;
    // OnPlayerLink sets the link's address to kProductSiteUrl again, the same value as the address
    // above.
    link.events = {{EventKind::LeftButtonDown, handlers::OnPlayerLink, ""}};
    w.controls.push_back(link);

    ControlDef loopCaption = Row(pw::标签1, ControlKind::Label, pw::分组框1, {168, 8, 104, 40});
    loopCaption.text = "选择循环类型";
    loopCaption.align = HAlign::Left;
    loopCaption.vcentre = true;
    loopCaption.font = Font(16, 700);
    loopCaption.textColor = 0x000000;
    w.controls.push_back(loopCaption);

    // Shown only in full screen.
    ControlDef showList = PictureButton(pw::显示列表, ControlKind::Button, "", {656, 536, 40, 40}, "pl_showlist.jpg",
                                        "按钮", handlers::OnShowList);
    // The button starts hidden.
    showList.visible = false;
    w.controls.push_back(showList);

    // The bar shares its top, 648, with 分组框1, and because it is pushed first it lies above the
    // group box.
    ControlDef progress = Row(pw::进度条1, ControlKind::ProgressBar, "", {0, 648, 800, 10});
    progress.rangeMin = 0;
    // A range of 0 to 99 gives 100 positions.
    progress.rangeMax = 99;
    progress.position = 0;
    w.controls.push_back(progress);

    ControlDef timer = Row(pw::时钟1, ControlKind::Timer, "", {0, 0, 0, 0});
    // Unlike the main window's timers, this one has a period from creation, so OnProgressTimer
    // ticks as soon as the window exists.
    timer.period = 10;
    timer.events = {{EventKind::Tick, handlers::OnProgressTimer, ""}};
    w.controls.push_back(timer);

    // The two loop toggles share one place; 单选框2 lies above 单选框1.
    ControlDef loopThis = PictureButton(pw::单选框2, ControlKind::RadioButton, pw::分组框1, {272, 8, 40, 40},
                                        "pl_loop_this.jpg", "单课程循环", handlers::OnLoopThis);
    loopThis.font = Font(16, 400);
    loopThis.cursor = kFamilyCursor;
    w.controls.push_back(loopThis);

    // This has the same rect {272, 8, 40, 40} as 单选框2.
    ControlDef loopAll = PictureButton(pw::单选框1, ControlKind::RadioButton, pw::分组框1, {272, 8, 40, 40},
                                       "pl_loop_all.jpg", "循环全部课程", handlers::OnLoopAll);
    loopAll.font = Font(16, 400);
    loopAll.cursor = kFamilyCursor;
    w.controls.push_back(loopAll);

    // 停止 lies above 播放 at the same place.
    ControlDef stop =
        PictureButton(pw::停止, ControlKind::Button, pw::分组框1, {88, 8, 40, 40}, "pl_stop.jpg", "停止", handlers::OnStop);
    stop.cursor = kFamilyCursor;
    w.controls.push_back(stop);

    ControlDef next =
        PictureButton(pw::下一个, ControlKind::Button, pw::分组框1, {128, 8, 40, 40}, "pl_next.jpg", "下一个", handlers::OnNext);
    next.cursor = kFamilyCursor;
    w.controls.push_back(next);

    // The bar's left-to-right layout is 全屏 at 0 to 48, 上一个 at 48 to 88, 停止 and 播放 at 88 to 128,
    // 下一个 at 128 to 168, 标签1 at 168 to 272, the loop toggles at 272 to 312 and the link from 328.
    ControlDef previous = PictureButton(pw::上一个, ControlKind::Button, pw::分组框1, {48, 8, 40, 40}, "pl_prev.jpg",
                                        "上一个", handlers::OnPrevious);
    previous.cursor = kFamilyCursor;
    w.controls.push_back(previous);

    // The 51 x 45 picture is larger than the button and centred on it.
    ControlDef fullScreen = PictureButton(pw::全屏, ControlKind::Button, pw::分组框1, {0, 8, 48, 40}, "pl_fullscreen.jpg",
                                          "全屏", handlers::ToggleFullScreen);
    fullScreen.cursor = kFamilyCursor;
    w.controls.push_back(fullScreen);

    ControlDef play =
        PictureButton(pw::播放, ControlKind::Button, pw::分组框1, {88, 8, 40, 40}, "pl_play.jpg", "播放", handlers::OnPlay);
    play.cursor = kFamilyCursor;
    w.controls.push_back(play);

    // With a left edge of -8, the bar's left border lies outside the window, and the bar runs from
    // -8 to 744 and from 648 to 696.
    ControlDef bar = Row(pw::分组框1, ControlKind::GroupBox, "", {-8, 648, 752, 48});
    bar.text = "";
    bar.textColor = kBlue;
    bar.backColor = kBarBack;
    bar.cursor = kFamilyCursor;
    w.controls.push_back(bar);

    // The playlist takes the right strip, from 792 to 992 across and from 64 to 704 down.
    ControlDef playlist = Row(pw::播放列表框, ControlKind::ListBox, "", {792, 64, 200, 640});
    playlist.tabStop = true;
    // This is the only row here that gives a font face; Font's default face is "".
    playlist.font = Font(19, 400, "宋体");
    playlist.textColor = kBlue;
    playlist.backColor = kBarBack;
    playlist.cursor = "girl.cur";
    playlist.events = {{EventKind::ItemChosen, handlers::OnPlaylistChoose, ""}};
    w.controls.push_back(playlist);

    // The movie fills 792 x 648, left of the playlist and above the bar.
    ControlDef movie = Row(pw::Flash播放器1, ControlKind::Movie, "", {0, 0, 792, 648});
    movie.tabStop = true;
    movie.cursor = kFamilyCursor;
    // A double click only enters full screen, while 全屏 toggles it.
    movie.events = {{EventKind::DoubleClick, handlers::EnterFullScreen, ""}};
    w.controls.push_back(movie);

    return w;
  }();
  return def;
}

}  // namespace park::forms
