// The message loop, the keys that the park's windows take before their controls do, and the
// pump: one OS timer for the next due time of the model's timers, and work posted for later.
#include "park/runtime/win32/win32_runtime.h"

#include "park/runtime/win32/test_faults.h"

namespace park::win32 {

namespace {

constexpr UINT_PTR kPumpTimer = 1;
// The schedule extends the 32-bit tick count, which it must see at least once per wrap: the
// pump wakes at least once a day while a timer is armed.
constexpr uint64_t kLongestWait = 24ull * 60 * 60 * 1000;
// Windows serves timers in steps of its system timer, 15.6 ms unless a program asks for finer:
// a 10 ms timer ticks about 64 times a second there. Wine serves them to the millisecond, so the
// pump waits at least one such step, and the park ticks under Wine as it does on Windows.
constexpr uint64_t kShortestWait = 16;

}  // namespace

void Win32Runtime::ViewTimersChanged() { ArmPump(); }

void Win32Runtime::ArmPump() {
  if (!pump_) return;
  const std::optional<uint64_t> due = NextDueTime();
  if (!due) {
    if (pumpArmed_) KillTimer(pump_, kPumpTimer);
    pumpArmed_ = 0;
    return;
  }
  const uint64_t now = Now();
  const uint64_t wait = std::min(*due > now ? *due - now : 0, kLongestWait);
  const UINT delay = static_cast<UINT>(std::max<uint64_t>(kShortestWait, wait));
  // The OS timer repeats by itself: a 10 ms clock keeps one timer instead of re-arming at every tick.
  if (delay == pumpArmed_) return;
  if (FailsForTest(TestFault::Timer) || !SetTimer(pump_, kPumpTimer, delay, nullptr)) {
    // No usage clock and no eye-rest lock from here on: the park ends.
    pumpArmed_ = 0;
    WindowSystemFailed();
    return;
  }
  pumpArmed_ = delay;
}

LRESULT Win32Runtime::PumpProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_TIMER:
      if (wp != kPumpTimer) break;
      RunDueTimers(Now());
      ArmPump();
      return 0;
    case kStartTuneMessage: {
      model::Window* w = WindowOf(reinterpret_cast<HWND>(wp));
      if (w && w->Shown()) Native(*w)->tune.Start(tuneFiles_, w->tune, Native(*w)->hwnd);
      return 0;
    }
    case kWriteShortcutMessage:
      StartShortcutWriter();
      return 0;
    case kResumeRedrawMessage:
      if (NativeControl* nc = ControlOf(reinterpret_cast<HWND>(wp))) ResumeRedraw(*nc);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

// Esc and Tab reach the window before its controls: edit boxes swallow Esc, and the park's
// windows are not dialogs, so nothing else would move the focus.
bool Win32Runtime::PreTranslateKey(const MSG& msg) {
  if (msg.message != WM_KEYDOWN || (msg.wParam != VK_ESCAPE && msg.wParam != VK_TAB)) return false;
  model::Window* w = WindowOf(msg.hwnd);
  if (!w) return false;
  if (msg.wParam == VK_ESCAPE) {
    if (!w->def.escCloses) return false;
    UserEsc(*w);
    return true;
  }
  // Where the focus is now (a click may have put it in a box), then the model moves it on.
  UserFocused(*w, FocusOwner(*w, GetFocus()));
  return UserTab(*w, (GetKeyState(VK_SHIFT) & 0x8000) == 0);
}

int Win32Runtime::RunMessageLoop() {
  MSG msg;
  int code = 0;
  for (;;) {
    const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got <= 0) {
      code = got == 0 ? static_cast<int>(msg.wParam) : 0;
      break;
    }
    if (!PreTranslateKey(msg)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    SweepClosed();
  }
  CloseAllWindows();
  return code;
}

}  // namespace park::win32
