// The park's program entry and its handler table.
#pragma once
#include "park/runtime/runtime.h"

namespace park {
// Binds every handler name used by the window definitions to its function.
void RegisterParkHandlers(HandlerTable& table, Runtime& rt);
// The program entry's steps: load MainWindow, run the message loop. Returns the loop's exit code:
// 0, or not 0 when the park's windows or timers could not be made.
int RunPark(Runtime& rt);
}  // namespace park
