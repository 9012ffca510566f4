#include "common/numbers.h"
#include "park/app/handlers.h"
#include "park/app/parent_password.h"
#include "park/app/settings_file.h"
#include "park/forms/forms.h"
#include "park/forms/names.h"

namespace park {

namespace {

namespace mw = names::main_window;
namespace pw = names::player_window;
namespace lw = names::rest_lock_window;
// The largest number of minutes whose period still fits a signed 32-bit count of ms.
constexpr int32_t kMaxEyeRestMinutes = 35791;

// Shared by both buttons: true when the entry is right, otherwise the entry's message.
bool LockEntryMatches(Runtime& rt) {
  const std::string entry = rt.GetText(lw::kWindow, lw::编辑框1);
  if (ParentPasswordMatches(rt, entry)) return true;
  rt.ShowMessage(entry.empty() ? "请输入密码！" : "您输入的密码不正确！", "");
  return false;
}

}  // namespace

void ApplyEyeRestPeriod(Runtime& rt) {
  rt.SetText(mw::kWindow, mw::时间编辑框1, ReadSetting(rt, "屏保设置", "保护时长"));
  const int32_t minutes = mirako::TextToInt(rt.GetText(mw::kWindow, mw::时间编辑框1));
  // Negative periods and periods beyond 32 bits have no sensible rhythm: no timer then.
  int32_t period = 0;
  if (minutes > 0 && minutes <= kMaxEyeRestMinutes) period = mirako::TruncToInt32(minutes * 60000.0);
  rt.SetControlInt(mw::kWindow, mw::时钟1, ControlProp::Period, period);
}

void OnEyeRestTimer(Runtime& rt) {
  if (!rt.IsLoaded(pw::kWindow)) return;
  // By command, so the player's closing handler does not show MainWindow again.
  rt.CloseWindow(pw::kWindow);
  rt.LoadWindow(forms::RestLockWindowDef());
  rt.StartProgram("\"" + rt.ProgramFolder() + "\\fne\\reefview.exe\"");
  rt.SetWindowInt(mw::kWindow, WindowProp::Enabled, 0);
}

void OnLockCreated(Runtime& rt) { rt.SetText(lw::kWindow, lw::标签3, rt.GetText(mw::kWindow, mw::时间标签1)); }

void OnUnlock(Runtime& rt) {
  if (!LockEntryMatches(rt)) return;
  rt.SetWindowInt(mw::kWindow, WindowProp::Visible, 1);
  rt.SetWindowInt(mw::kWindow, WindowProp::Enabled, 1);
  rt.CloseWindow(lw::kWindow);
}

void OnLockExit(Runtime& rt) {
  if (!LockEntryMatches(rt)) return;
  rt.CloseWindow(mw::kWindow);  // ends the park
  rt.CloseWindow(lw::kWindow);
}

}  // namespace park
