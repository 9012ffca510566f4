// Small window definitions for tests of the runtime's rules.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "park/runtime/window_def.h"

namespace park_test {

// Every control starts with a 10 by 10 rectangle at the origin; tests that depend on position set
// rect themselves.
inline park::ControlDef Control(const char* name, park::ControlKind kind, const char* parent = "") {
  park::ControlDef c;
  c.name = name;
  c.kind = kind;
  c.parent = parent;
  c.rect = {0, 0, 10, 10};
  return c;
}

// The period is in milliseconds, and the single Tick event names handler.
inline park::ControlDef Timer(const char* name, int period, const char* handler) {
  park::ControlDef c = Control(name, park::ControlKind::Timer);
  c.period = period;
  c.events = {{park::EventKind::Tick, handler, ""}};
  return c;
}

// A 200 by 100 window holding the given controls in their listed order.
inline park::WindowDef Window(const char* name, std::vector<park::ControlDef> controls = {}) {
  park::WindowDef w;
  w.name = name;
  w.rect = {0, 0, 200, 100};
  w.controls = std::move(controls);
  return w;
}

}  // namespace park_test
