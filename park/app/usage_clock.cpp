#include <cmath>

#include "common/numbers.h"
#include "park/app/globals.h"
#include "park/app/handlers.h"
#include "park/forms/names.h"

namespace park {

namespace {

namespace mw = names::main_window;

// a - b modulo 2^32, read as signed: the tick count's wrap and change of sign cancel out.
int32_t DifferenceMod32(uint32_t a, int32_t b) { return static_cast<int32_t>(a - static_cast<uint32_t>(b)); }

std::string TwoDigits(int32_t value) {
  return (value <= 9 ? "0" : "") + std::to_string(value);
}

}  // namespace

void StartUsageClock(Runtime& rt) {
  const uint32_t t = rt.TickCount();
  // g_elapsedMs is still 0 here, so the clock counts from 00:00:00.
  g_startTick = DifferenceMod32(t, g_elapsedMs);
  rt.SetControlInt(mw::kWindow, mw::时钟2, ControlProp::Period, 10);
}

void OnClockTimer(Runtime& rt) {
  const uint32_t t = rt.TickCount();
  // Derived afresh each tick, so late or merged ticks cause no drift.
  g_elapsedMs = DifferenceMod32(t, g_startTick);
  const int32_t seconds = mirako::TruncToInt32(std::floor(g_elapsedMs / 1000.0));
  const std::string text = FormatHms(seconds);
  // Compared with the label itself, so foreign text is replaced at the next tick.
  if (text != rt.GetText(mw::kWindow, mw::时间标签1)) rt.SetText(mw::kWindow, mw::时间标签1, text);
}

std::string FormatHms(int32_t n) {
  const double h = std::floor(n / 3600.0);
  const double m = std::floor((n - h * 3600.0) / 60.0);
  const int32_t r = mirako::TruncToInt32(n - h * 3600.0 - m * 60.0);
  return TwoDigits(mirako::TruncToInt32(h)) + ":" + TwoDigits(mirako::TruncToInt32(m)) + ":" + TwoDigits(r);
}

}  // namespace park
