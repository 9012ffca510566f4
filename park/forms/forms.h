// The park's four window definitions.
#pragma once
#include "park/runtime/window_def.h"

namespace park::forms {
const WindowDef& MainWindowDef();
const WindowDef& PlayerWindowDef();
const WindowDef& NoLessonsWindowDef();
const WindowDef& RestLockWindowDef();
}  // namespace park::forms
