#include "park/app/handlers.h"

namespace park {

void StartUsageClock(Runtime& rt) { (void)rt; }
void OnClockTimer(Runtime& rt) { (void)rt; }
std::string FormatHms(int32_t seconds) { (void)seconds; return ""; }

}  // namespace park
