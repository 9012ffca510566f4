/*
 * Handles the main window's parent panel: showing and hiding it, saving the eye-rest duration and
 * changing the parent password. Saving and changing both first check the old password typed into
 * 编辑框1 and stop with a message if it fails. The new password comes from 编辑框2. Both boxes are
 * emptied after a successful save or change.
 */
#include "build_settings.h"
#include "park/app/handlers.h"
#include "park/app/parent_password.h"
#include "park/app/settings_file.h"
#include "park/forms/names.h"

namespace park {

namespace {

namespace mw = names::main_window;

void SetPanelVisible(Runtime& rt, bool visible) {
  rt.SetControlInt(mw::kWindow, mw::家长分组框1, ControlProp::Visible, visible ? 1 : 0);
}

bool OldPasswordMatches(Runtime& rt) {
  return ParentPasswordMatches(rt, rt.GetText(mw::kWindow, mw::编辑框1));
}

void EmptyPasswordBoxes(Runtime& rt) {
  rt.SetText(mw::kWindow, mw::编辑框2, "");
  rt.SetText(mw::kWindow, mw::编辑框1, "");
}

}  // namespace

void OnParentButton(Runtime& rt) {
  // A hidden panel (Visible 0) is shown, and any nonzero state hides it, so each press flips it.
  SetPanelVisible(rt, rt.GetControlInt(mw::kWindow, mw::家长分组框1, ControlProp::Visible) == 0);
  // This check runs on every press, whether the panel opens or closes, so the reminder repeats for
  // as long as the factory password still matches.
  if (ParentPasswordMatches(rt, settings::kFactoryParentPassword)) {
    rt.ShowMessage("请Mirako修改家长密码！", "");
  }
}

void OnSaveSettings(Runtime& rt) {
  if (!OldPasswordMatches(rt)) {
    rt.ShowMessage("请输入正确的家长密码！", "");
    return;
  }
  // A failure shown as success would lose the parent's setting without a word.
  if (!WriteSetting(rt, "屏保设置", "保护时长", rt.GetText(mw::kWindow, mw::时间编辑框1))) {
    rt.ShowMessage("设置保存失败，请检查Mirako安装文件夹是否可以写入！", "");
    return;
  }
  rt.ShowMessage("设置保存成功！", "");
  // The boxes are emptied only on success, so after a failed attempt the typed passwords stay for
  // a retry.
  EmptyPasswordBoxes(rt);
  SetPanelVisible(rt, false);
}

void OnChangePassword(Runtime& rt) {
  if (!OldPasswordMatches(rt)) {
    rt.ShowMessage("请输入正确的家长密码！", "");
    return;
  }
  const std::string newPassword = rt.GetText(mw::kWindow, mw::编辑框2);
  if (newPassword.empty()) {
    rt.ShowMessage("请输入要修改的密码！", "");
    return;
  }
  switch (StoreParentPassword(rt, newPassword)) {
    case StoreResult::Stored:
      break;
    case StoreResult::CryptoFailed:
      // Nothing was written: the folder is not to blame, and a later try may succeed.
      rt.ShowMessage("密码保存失败，请稍后重试！", "");
      return;
    case StoreResult::WriteFailed:
      rt.ShowMessage("密码保存失败，请检查Mirako安装文件夹是否可以写入！", "");
      return;
  }
  rt.ShowMessage("密码修改成功！", "");
  EmptyPasswordBoxes(rt);
}

void OnCancelSettings(Runtime& rt) { SetPanelVisible(rt, false); }

}  // namespace park
