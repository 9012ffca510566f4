// The park's program entry and its handler table.
#pragma once
#include "park/runtime/runtime.h"

namespace park {
// Binds every handler name used by the window definitions to its function.
void RegisterParkHandlers(HandlerTable& table, Runtime& rt);
// The program entry's steps: load MainWindow, run the message loop, exit code 0.
int RunPark(Runtime& rt);
}  // namespace park
