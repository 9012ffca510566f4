// Program entry of the learning park: the platform's services, the real runtime with the park's
// handlers, and the park's own start-up.
#include <windows.h>

#include "park/app/park_app.h"
#include "park/runtime/win32/win32_runtime.h"
#include "park/runtime/win32/system_services.h"
#include "park/win32/platform_scope.h"
#include "park/win32/single_instance.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  // A second start brings the running park forward instead of a second, unlocked one.
  const std::string folder = park::win32::ProgramFolder();
  park::win32::SingleInstance instanceGuard(park::win32::GuardName(folder));
  if (!instanceGuard.First()) {
    park::win32::SingleInstance::BringRunningForward(folder);
    return 0;
  }
  park::win32::PlatformScope platform;
  park::win32::Win32Runtime rt(instance);
  park::HandlerTable handlers;
  park::RegisterParkHandlers(handlers, rt);
  rt.SetHandlers(&handlers);
  return park::RunPark(rt);
}
