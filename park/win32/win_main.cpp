// Program entry of the learning park: the platform's services, the real runtime with the park's
// handlers, and the park's own start-up.
#include <windows.h>

#include "park/app/park_app.h"
#include "park/runtime/win32/win32_runtime.h"
#include "park/win32/platform_scope.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  park::win32::PlatformScope platform;
  park::win32::Win32Runtime rt(instance);
  park::HandlerTable handlers;
  park::RegisterParkHandlers(handlers, rt);
  rt.SetHandlers(&handlers);
  return park::RunPark(rt);
}
