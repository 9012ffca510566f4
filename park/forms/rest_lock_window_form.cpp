/*
 * Builds the rest-lock window's definition on the first call and returns the same static object on
 * every later call. The local Label and Button builders start from a blank ControlDef rather than
 * Row, so no row here names a parent. Labels, and the picture box as well, drag the window, and
 * each button carries one Click handler. The window binds only Created, to OnLockCreated.
 */
#include "build_settings.h"
#include "park/forms/forms.h"
#include "park/forms/names.h"
#include "park/forms/rows.h"

namespace park::forms {

namespace {

namespace lw = names::rest_lock_window;
namespace handlers = names::handlers;

// Word wrap is not set here; the title and the hint turn it on after the call.
ControlDef Label(const char* name, Rect rect, std::string text, FontDef font, uint32_t textColor) {
  ControlDef c;
  c.name = name;
  c.kind = ControlKind::Label;
  c.rect = rect;
  c.text = std::move(text);
  c.font = font;
  c.dragsWindow = true;  // the window is dragged by any point of its surface
  c.textColor = textColor;
  // No background colour of their own: the animated picture shows through.
  c.align = HAlign::Left;
  c.vcentre = true;
  return c;
}

ControlDef Button(const char* name, Rect rect, const char* caption, const char* onClick) {
  ControlDef c;
  c.name = name;
  c.kind = ControlKind::Button;
  c.rect = rect;
  c.text = caption;
  c.align = HAlign::Centre;
  c.tabStop = true;
  c.events = {{EventKind::Click, onClick, ""}};
  return c;
}

}  // namespace

const WindowDef& RestLockWindowDef() {
  static const WindowDef def = [] {
    WindowDef w;
    w.name = lw::kWindow;
    w.rect = {0, 0, 380, 250};
    w.centred = true;
    w.borderStyle = 0;
    w.caption = "";
    w.backPicture = "lock_back.gif";
    w.backPictureMode = PictureMode::Tiled;
    w.dragBySurface = true;
    w.taskbar = true;
    w.alwaysOnTop = false;
    // Only the two buttons end the lock: closed any other way, the park would run on
    // with MainWindow hidden and disabled and no window left to bring it back.
    w.escCloses = false;
    // Together with escCloses false, this leaves the Click handlers of 按钮2 and 按钮1 as the exits.
    w.refuseUserClose = true;
    w.events = {{EventKind::Created, handlers::OnLockCreated, ""}};

    ControlDef title = Label(lw::标签2, {120, 0, 240, 88}, "Mirako:宝贝已到您设置的学习时间了！！", Font(29, 700), 0x0000FF);
    title.wordWrap = true;
    w.controls.push_back(title);

    // The text starts in the same form that FormatHms(0) returns.
    ControlDef time = Label(lw::标签3, {136, 112, 216, 40}, "00:00:00", Font(48, 400), 0x000080);
    time.gradient = {0x8080FF, 0xFFFFFF, 0x5830E0};
    w.controls.push_back(time);

    ControlDef family;
    family.name = lw::图片框1;
    family.kind = ControlKind::PictureBox;
    family.rect = {0, 0, 104, 104};
    family.picture = "lock_family.ico";
    family.pictureMode = PictureMode::TopLeft;
    // Like the labels, the picture box drags the window, so every row except the edit box and the
    // buttons does.
    family.dragsWindow = true;
    w.controls.push_back(family);

    // The "\r\n" splits the hint into two lines, and the second shows the same constant as the
    // main window's 标签5.
    ControlDef hint = Label(lw::标签1, {32, 168, 128, 32},
                            std::string("请家长输入密码：\r\n默认：") + settings::kFactoryParentPassword, Font(16, 400),
                            0x000000);
    hint.wordWrap = true;
    w.controls.push_back(hint);

    ControlDef entry;
    entry.name = lw::编辑框1;
    entry.kind = ControlKind::EditBox;
    entry.rect = {168, 168, 200, 32};
    entry.textColor = 0x000000;
    entry.backColor = 0xFFFFFF;
    entry.align = HAlign::Left;
    // The entry is masked, and unlike the main window's password boxes it sets no maxLength.
    entry.password = true;
    entry.tabStop = true;
    w.controls.push_back(entry);

    // 按钮2 spans 144 to 280 and 按钮1 spans 288 to 368, leaving an 8 px gap between them.
    w.controls.push_back(Button(lw::按钮2, {144, 208, 136, 32}, "退出Mirako", handlers::OnLockExit));
    w.controls.push_back(Button(lw::按钮1, {288, 208, 80, 32}, "确认解除", handlers::OnUnlock));
    return w;
  }();
  return def;
}

}  // namespace park::forms
