/*
 * Builds the main window's definition on the first call and returns the same static object on
 * every later call. Local builders start each control from Row and then add a picture, font,
 * colours, cursor and a click handler, so a call site gives only what differs. AddParentPanel
 * appends the parent settings group, whose children name 家长分组框1 as their parent. Rows are pushed
 * in stacking order, so the order of the push_back calls decides which control covers which.
 * Handlers are bound by their names from names::handlers, and both timers are defined with period
 * 0.
 */
#include "build_settings.h"
#include "park/forms/forms.h"
#include "park/forms/names.h"
#include "park/forms/rows.h"

namespace park::forms {
namespace {

namespace mw = names::main_window;
namespace handlers = names::handlers;

// The cursor shared by every map category button; the toolbar picture buttons use "hand" or an
// empty cursor instead.
constexpr const char* kMapCursor = "map_button.cur";
constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kMagenta = 0xFF00FF;

// A picture button: only the picture is drawn, centred; the caption stays its text.
ControlDef PictureButton(const char* name, Rect rect, const char* picture, const char* caption, const char* cursor) {
  // The parent is "", so the button lies on the window itself, and no events are set: callers that
  // need a click bind it afterwards.
  ControlDef c = Row(name, ControlKind::Button, "", rect);
  c.picture = picture;
  c.pictureMode = PictureMode::Centred;
  c.text = caption;
  c.cursor = cursor;
  c.tabStop = true;
  return c;
}

// A toolbar button that does nothing when clicked.
ControlDef ToolbarButton(const char* name, int left, const char* picture) {
  // Top, width and height are fixed at 24, 72 and 80, the same box that 家长管理 and 退出 get by hand
  // below, so only the left edge tells toolbar slots apart.
  return PictureButton(name, {left, 24, 72, 80}, picture, "按钮", "");
}

// A button that opens a category; its handler gets the category's folder text.
ControlDef CategoryButton(const char* name, const char* caption, Rect rect, const char* picture,
                          const char* folderText, const char* cursor) {
  ControlDef c = PictureButton(name, rect, picture, caption, cursor);
  // This replaces any events with a single Click; for example 英文儿歌 passes "\\tulex\\yweg\\" to
  // OpenCategory.
  c.events = {{EventKind::Click, handlers::OpenCategory, folderText}};
  return c;
}

// Unlike the player window's link, the address is fixed in the definition and no handler is bound.
ControlDef WebLink(const char* name, Rect rect, const char* caption, const char* address) {
  ControlDef c = Row(name, ControlKind::Hyperlink, "", rect);
  c.text = caption;
  c.font = Font(16, 700);  // logical font height -16: a character height of 16 px
  c.textColor = 0xFFFF00;
  c.backColor = 0x0088FF;
  c.linkColor1 = 0x800000;
  c.linkColor2 = 0xFF0000;
  c.address = address;
  return c;
}

// Every panel label is a child of 家长分组框1, which AddParentPanel pushes before any of them.
ControlDef PanelLabel(const char* name, Rect rect, std::string text, FontDef font, uint32_t colour) {
  ControlDef c = Row(name, ControlKind::Label, mw::家长分组框1, rect);
  c.text = std::move(text);
  c.font = font;
  c.textColor = colour;
  return c;
}

// The password flag keeps input masked, and at most 16 characters are accepted.
ControlDef PasswordBox(const char* name, Rect rect, std::string text) {
  ControlDef c = Row(name, ControlKind::EditBox, mw::家长分组框1, rect);
  c.text = std::move(text);
  c.textColor = kBlack;
  c.backColor = kWhite;
  c.password = true;
  c.maxLength = 16;
  c.align = HAlign::Left;
  c.tabStop = true;
  return c;
}

ControlDef PanelButton(const char* name, Rect rect, const char* caption, const char* handler) {
  ControlDef c = Row(name, ControlKind::Button, mw::家长分组框1, rect);
  c.text = caption;
  c.tabStop = true;
  c.events = {{EventKind::Click, handler, ""}};
  return c;
}

void AddParentPanel(std::vector<ControlDef>& rows) {
  // The empty text leaves the group box without a caption.
  ControlDef panel = Row(mw::家长分组框1, ControlKind::GroupBox, "", {384, 104, 400, 208});
  panel.text = "";
  rows.push_back(panel);

  rows.push_back(PanelLabel(mw::标签2, {8, 24, 192, 32}, "宝贝眼睛保护时间：", Font(21, 700), kMagenta));

  // With digitsOnly and maxLength 3, the box holds at most three digits, so values run from 0 to
  // 999 minutes.
  ControlDef minutes = Row(mw::时间编辑框1, ControlKind::EditBox, mw::家长分组框1, {208, 32, 40, 24});
  minutes.font = Font(16, 400);
  minutes.textColor = 0x0000FF;
  minutes.backColor = kWhite;
  minutes.digitsOnly = true;
  minutes.maxLength = 3;
  minutes.align = HAlign::Centre;
  minutes.tabStop = true;
  rows.push_back(minutes);

  rows.push_back(PanelLabel(mw::标签3, {264, 32, 48, 24}, "分钟", Font(20, 700), kMagenta));

  // Silent until the eye-rest step of start-up gives it a period.
  ControlDef eyeRest = Row(mw::时钟1, ControlKind::Timer, mw::家长分组框1, {0, 0, 0, 0});
  eyeRest.period = 0;
  eyeRest.events = {{EventKind::Tick, handlers::OnEyeRestTimer, ""}};
  rows.push_back(eyeRest);

  rows.push_back(PanelLabel(mw::标签4, {24, 64, 128, 32}, "旧密码/家长密码：", Font(16, 400), kBlack));
  // This is prefilled with the same constant that 标签5 shows below, so changing
  // settings::kFactoryParentPassword updates both.
  rows.push_back(PasswordBox(mw::编辑框1, {160, 72, 168, 24}, settings::kFactoryParentPassword));
  rows.push_back(PanelLabel(mw::标签5, {192, 104, 120, 16},
                            std::string("默认密码：") + settings::kFactoryParentPassword, FontDef{}, kBlack));
  rows.push_back(PanelLabel(mw::标签6, {32, 112, 120, 32}, "要修改的新密码：", Font(16, 400), kBlack));
  // The new-password box starts empty, unlike the old-password box above it.
  rows.push_back(PasswordBox(mw::编辑框2, {160, 120, 168, 24}, ""));
  // Each panel button binds one Click handler with an empty argument.
  rows.push_back(PanelButton(mw::按钮1, {344, 120, 48, 24}, "改密码", handlers::OnChangePassword));
  rows.push_back(PanelButton(mw::设定保存按钮1, {240, 168, 72, 24}, "保存", handlers::OnSaveSettings));
  rows.push_back(PanelButton(mw::设定取消按钮, {328, 168, 56, 24}, "取消", handlers::OnCancelSettings));
}

}  // namespace

const WindowDef& MainWindowDef() {
  // The lambda runs once, during static initialisation on the first call; the definition is never
  // rebuilt afterwards.
  static const WindowDef def = [] {
    WindowDef w;
    w.name = mw::kWindow;
    w.rect = {0, 0, 1120, 700};
    w.centred = true;
    w.borderStyle = 0;
    w.minimizeBox = false;
    w.caption = "Mirako{Mirako}V3.98";
    w.backPicture = "main_map.jpg";
    w.backPictureMode = PictureMode::TopLeft;
    w.icon = "park.ico";
    w.tune = "main_tune.mid";
    w.cursor = "family.cur";
    w.escCloses = true;
    w.dragBySurface = true;
    w.endsProgram = true;
    w.taskbar = true;
    w.alwaysOnTop = false;
    w.visible = true;
    w.enabled = true;
    // Created is the only window event bound here.
    w.events = {{EventKind::Created, handlers::OnMainCreated, ""}};

    // Stacking order: the first row lies on top.
    auto& rows = w.controls;

    // The logo is scaled into 216 x 96 at the top left, and the clock label sits directly under it
    // at top 96.
    ControlDef logo = Row(mw::图片框1, ControlKind::PictureBox, "", {16, 0, 216, 96});
    logo.picture = "main_logo.jpg";
    logo.pictureMode = PictureMode::Scaled;
    rows.push_back(logo);

    // The top at 672 plus a height of 32 reaches 704, so 4 px fall below the 700-high window.
    rows.push_back(WebLink(mw::超级链接框2, {136, 672, 152, 32}, "Mirako官方网站", settings::kProductSiteUrl));

    // These are not pushed in left-to-right order, and their position comes from the left edge
    // alone: 312, 392, 472, 552, 632 and then 712 (家长管理) step by 80, which is the width of 72 plus
    // an 8 px gap.
    rows.push_back(ToolbarButton(mw::按钮8, 872, "tb_fullscreen.jpg"));
    rows.push_back(ToolbarButton(mw::按钮7, 952, "tb_sound.jpg"));
    rows.push_back(ToolbarButton(mw::按钮6, 632, "tb_shizi.jpg"));
    rows.push_back(ToolbarButton(mw::按钮5, 552, "tb_yuedu.jpg"));
    rows.push_back(ToolbarButton(mw::按钮4, 472, "tb_pinyin.jpg"));
    rows.push_back(ToolbarButton(mw::按钮3, 392, "tb_qimeng.jpg"));
    // Of the toolbar-row slots, only 更多按钮2 opens a folder, and it uses the "hand" cursor.
    rows.push_back(CategoryButton(mw::更多按钮2, "按钮", {312, 24, 72, 80}, "tb_more.jpg", "\\tulex\\自定义\\", "hand"));

    ControlDef clock = Row(mw::时间标签1, ControlKind::Label, "", {16, 96, 216, 56});
    // The starting text has the same form that FormatHms(0) returns, which OnClockTimer later
    // writes here.
    clock.text = "00:00:00";
    clock.picture = "clock.jpg";
    clock.pictureMode = PictureMode::Scaled;  // the picture has the label's size
    clock.font = Font(35, 700);
    clock.textColor = 0xFFA8FF;
    clock.backColor = 0xFFA8FF;
    clock.align = HAlign::Right;
    // Word wrap is off, so the time always stays on one line.
    clock.vcentre = true;
    clock.wordWrap = false;
    rows.push_back(clock);

    // No period until the clock starts at the end of start-up.
    ControlDef clockTimer = Row(mw::时钟2, ControlKind::Timer, "", {0, 0, 0, 0});
    clockTimer.period = 0;
    clockTimer.events = {{EventKind::Tick, handlers::OnClockTimer, ""}};
    rows.push_back(clockTimer);

    rows.push_back(WebLink(mw::超级链接框1, {960, 328, 128, 32}, "Mirako聚划算", settings::kDealsUrl));

    AddParentPanel(rows);

    // 家长管理 sits in the toolbar row at 712 and binds its own handler rather than OpenCategory.
    ControlDef parent = PictureButton(mw::家长管理, {712, 24, 72, 80}, "tb_parent.jpg", "家长管理", "hand");
    parent.events = {{EventKind::Click, handlers::OnParentButton, ""}};
    rows.push_back(parent);

    // The right edge is 1024 + 72 = 1096, which leaves 24 px to the window's 1120 edge.
    ControlDef exit = PictureButton(mw::退出, {1024, 24, 72, 80}, "tb_exit.jpg", "退出", "hand");
    exit.events = {{EventKind::Click, handlers::OnExit, ""}};
    rows.push_back(exit);

    // Each category's folder text and picture share one code, such as yweg in "cat_yweg.jpg" and
    // "\\tulex\\yweg\\".
    rows.push_back(CategoryButton(mw::英文儿歌, "英文儿歌", {136, 232, 117, 39}, "cat_yweg.jpg", "\\tulex\\yweg\\", kMapCursor));
    rows.push_back(CategoryButton(mw::英语游戏, "英语游戏", {568, 296, 115, 41}, "cat_yyyx.jpg", "\\tulex\\yyyx\\", kMapCursor));
    rows.push_back(CategoryButton(mw::语文游戏, "语文游戏", {424, 584, 145, 42}, "cat_ywyx.jpg", "\\tulex\\ywyx\\", kMapCursor));
    rows.push_back(CategoryButton(mw::数学游戏, "数学游戏", {456, 464, 105, 40}, "cat_sxyx.jpg", "\\tulex\\sxyx\\", kMapCursor));
    rows.push_back(CategoryButton(mw::涂色拼图, "涂色拼图", {192, 368, 229, 41}, "cat_tspt.jpg", "\\tulex\\tspt\\", kMapCursor));
    rows.push_back(CategoryButton(mw::童话故事, "童话故事", {632, 384, 119, 32}, "cat_thgs.jpg", "\\tulex\\thgs\\", kMapCursor));
    rows.push_back(CategoryButton(mw::益智游戏, "益智游戏", {832, 168, 100, 35}, "cat_yzyx.jpg", "\\tulex\\yzyx\\", kMapCursor));
    rows.push_back(CategoryButton(mw::学拼音, "学拼音", {928, 216, 115, 35}, "cat_xpy.jpg", "\\tulex\\xpy\\", kMapCursor));
    rows.push_back(CategoryButton(mw::中文童谣, "中文童谣", {136, 512, 160, 43}, "cat_zwty.jpg", "\\tulex\\zwty\\", kMapCursor));
    rows.push_back(CategoryButton(mw::识字, "识字", {384, 280, 93, 41}, "cat_sz.jpg", "\\tulex\\sz\\", kMapCursor));
    rows.push_back(CategoryButton(mw::小故事, "小故事", {712, 280, 147, 35}, "cat_xgs.jpg", "\\tulex\\xgs\\", kMapCursor));
    ControlDef zweg = CategoryButton(mw::中文儿歌, "中文儿歌", {40, 360, 104, 41}, "cat_zweg.jpg", "\\tulex\\zweg\\", kMapCursor);
    // This is the only row that sets defaultButton.
    zweg.defaultButton = true;
    rows.push_back(zweg);
    rows.push_back(CategoryButton(mw::学古诗, "学古诗", {664, 552, 196, 35}, "cat_xgsc.jpg", "\\tulex\\xgsc\\", kMapCursor));
    rows.push_back(CategoryButton(mw::学英语, "学英语", {376, 192, 105, 42}, "cat_xxyy.jpg", "\\tulex\\xxyy\\", kMapCursor));

    // Beneath everything: the map again, so that it takes the window's cursor and drag.
    ControlDef map = Row(mw::图片框2, ControlKind::PictureBox, "", {0, 0, 1120, 700});
    // The picture and mode are the same as the window's backPicture, and the size is the full 1120
    // x 700.
    map.picture = "main_map.jpg";
    map.pictureMode = PictureMode::TopLeft;
    map.cursor = "family.cur";
    // This lets a press anywhere on the bare map drag the window, the same as dragBySurface on the
    // window.
    map.dragsWindow = true;
    rows.push_back(map);

    return w;
  }();
  // The reference points at a function-local static and stays valid for the rest of the program.
  return def;
}

}  // namespace park::forms
