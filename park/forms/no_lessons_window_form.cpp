#include "park/forms/forms.h"
#include "park/forms/names.h"
#include "park/forms/rows.h"

namespace park::forms {

namespace nw = names::no_lessons_window;
namespace handlers = names::handlers;

const WindowDef& NoLessonsWindowDef() {
  static const WindowDef def = [] {
    WindowDef w;
    w.name = nw::kWindow;
    w.rect = {50, 50, 562, 238};
    w.centred = true;
    w.borderStyle = 2;
    w.minimizeBox = false;
    w.movableByTitle = true;
    w.dragBySurface = false;
    w.caption = "提示！！！";
    w.escCloses = true;
    w.taskbar = true;
    w.alwaysOnTop = false;
    w.visible = true;
    w.enabled = true;

    // Every row lies on the window, is shown, takes no focus and keeps the default arrow.
    ControlDef notice;
    notice.name = nw::标签2;
    notice.kind = ControlKind::Label;
    notice.rect = {224, 8, 328, 64};
    notice.text = "提示：目前软件无课程！";
    notice.align = HAlign::Left;
    notice.vcentre = true;
    notice.font = Font(29, 700);
    notice.textColor = 0xFF0000;
    w.controls.push_back(notice);

    // No address here: its left-button-down handler sets the download page first.
    ControlDef link;
    link.name = nw::超级链接框1;
    link.kind = ControlKind::Hyperlink;
    link.cursor = "arrow";
    link.rect = {272, 160, 280, 48};
    link.text = "立即进入下载";
    link.font = Font(35, 700);
    link.textColor = 0x0000FF;
    link.linkColor1 = 0x800000;
    link.linkColor2 = 0x3399FF;
    link.events = {{EventKind::LeftButtonDown, handlers::OnNoLessonsLink, ""}};
    w.controls.push_back(link);

    // Wider than the window: the window's edge clips it.
    ControlDef details;
    details.name = nw::标签1;
    details.kind = ControlKind::Label;
    details.rect = {0, 104, 728, 56};
    details.text = std::string("课程文件较大请前往官网单独下载！") + "\r\n" + "（永久免费不定期更新-专为0-12岁儿童设计 ）";
    details.wordWrap = true;
    details.align = HAlign::Left;
    details.vcentre = true;
    details.font = Font(24, 700);
    details.textColor = 0xFFFF00;
    details.backColor = 0xFF0000;
    w.controls.push_back(details);

    // The 248 x 103 logo, unscaled: 12 pixels of each side fall outside the box.
    ControlDef logo;
    logo.name = nw::图片框1;
    logo.kind = ControlKind::PictureBox;
    logo.rect = {0, 0, 224, 104};
    logo.picture = "main_logo.jpg";
    logo.pictureMode = PictureMode::Centred;
    w.controls.push_back(logo);

    return w;
  }();
  return def;
}

}  // namespace park::forms
