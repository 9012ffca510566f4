/*
 * Extends the wrapping 32-bit tick count to 64 bits and steps each timer's due time along its own
 * period.
 */
#include "park/runtime/model/timer_schedule.h"

namespace park::model {

uint64_t TickClock::Extend(uint32_t tick) {
  if (!started_) {
    started_ = true;
    base_ = 0;
  } else if (tick < last_) {
    base_ += uint64_t{1} << 32;  // the count wrapped since it was last seen
  }
  last_ = tick;
  return base_ + tick;
}

void TickClock::Restart(uint32_t tick, uint64_t now) {
  started_ = true;
  last_ = tick;
  base_ = now - tick;
}

void TimerSchedule::Arm(uint64_t now, bool enabled, uint64_t order) {
  armed = enabled && period > 0;
  start = now;
  due = armed ? now + static_cast<uint64_t>(period) : now;
  seq = order;
}

void TimerSchedule::Take(uint64_t now) {
  if (!DueBy(now)) return;
  const uint64_t p = static_cast<uint64_t>(period);
  // Skips whole periods: due 100, period 30, now 165 adds (65 / 30 + 1) * 30 = 90, so the next due
  // time is 190.
  due += ((now - due) / p + 1) * p;
}

}  // namespace park::model
