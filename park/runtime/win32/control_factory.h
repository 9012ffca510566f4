// Creating a control's real window from its row (which window class, which styles, and the steps
// after creation, in one table by kind), and the rule that decides which controls get one.
#pragma once
#include "park/runtime/win32/win32_runtime.h"

namespace park::win32 {

// Makes the control's window inside `parent` (its window, or the group box holding it), hidden
// or disabled as the model says. Timers have none; a movie control gets its host. A `drawn`
// control gets no window: `parent` draws it.
void CreateNativeControl(Win32Runtime& rt, model::Window& w, model::Control& c, HWND parent, bool drawn = false);

}  // namespace park::win32

