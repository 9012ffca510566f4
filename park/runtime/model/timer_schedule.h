// Timer due times on the system's 32-bit millisecond tick count.
// The tick count wraps every 2^32 ms (49.7 days); the schedule runs on that count extended
// to 64 bits, so a timer keeps its rhythm however long the park runs.
#pragma once
#include <cstdint>

namespace park::model {

// Extends the 32-bit tick count across its wraps. It must see the count at least once per
// wrap while a timer is armed; the runtimes look at it at every tick and re-arm at least
// once a day.
class TickClock {
 public:
  // The extended time of `tick`; never smaller than an earlier answer.
  uint64_t Extend(uint32_t tick);
  // From now on `tick` stands for the extended time `now` (a test setting its clock).
  void Restart(uint32_t tick, uint64_t now);

 private:
  bool started_ = false;
  uint32_t last_ = 0;
  uint64_t base_ = 0;  // extended time of tick 0 in the current wrap
};

// One timer's schedule: its k-th tick is due at start + k * period. A period of 0 or less
// gives no ticks.
struct TimerSchedule {
  int period = 0;      // as written
  bool armed = false;  // ticking: a period above 0 and the timer enabled
  uint64_t start = 0;  // extended time it was (re)armed at
  uint64_t due = 0;    // next due time
  uint64_t seq = 0;    // orders timers that fall due at the same moment: armed first goes first

  // (Re)arms from `now`: the first tick one period later.
  void Arm(uint64_t now, bool enabled, uint64_t order);
  void Disarm() { armed = false; }
  bool DueBy(uint64_t now) const { return armed && due <= now; }
  // Takes the tick that fell due at or before `now`. Ticks missed while the thread was busy
  // merge into this one, as a window timer's do; the next one is the first due time after
  // `now` on the timer's own rhythm.
  void Take(uint64_t now);
};

}  // namespace park::model
