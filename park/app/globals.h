// The park's three program-wide values.
#pragma once
#include <cstdint>
#include <string>

namespace park {
extern int32_t g_startTick;         // tick count that counts as elapsed time zero
extern int32_t g_elapsedMs;         // elapsed time at the latest clock tick
extern std::string g_categoryFolder;  // "\tulex\<folder>\", empty until a category is chosen

// Back to the state at program start (the unit tests start every case from it).
void ResetParkGlobals();
}  // namespace park
