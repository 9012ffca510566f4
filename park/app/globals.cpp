/*
 * Defines the park's three shared values and resets them to their program-start state.
 */
#include "park/app/globals.h"

namespace park {
int32_t g_startTick = 0;
int32_t g_elapsedMs = 0;
std::string g_categoryFolder;

void ResetParkGlobals() {
  g_startTick = 0;
  g_elapsedMs = 0;
  g_categoryFolder.clear();
}
}  // namespace park
