// Program entry of the learning park.
#include "park/runtime/win32/win32_runtime.h"  // first: it keeps windows.h from renaming MessageBox

#include <commctrl.h>
#include <objbase.h>
#include <gdiplus.h>

#include "park/app/park_app.h"

// Starts COM, GDI+ and the common control classes, then runs the park on a Win32Runtime with the
// park's handlers registered, and returns the park's exit code. The runtime lives in an inner
// block, so it is destroyed before GDI+ and COM are shut down.
int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  CoInitialize(nullptr);
  Gdiplus::GdiplusStartupInput gdiplusInput;
  ULONG_PTR gdiplusToken = 0;
  Gdiplus::GdiplusStartup(&gdiplusToken, &gdiplusInput, nullptr);
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS | ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);

  int code = 0;
  {
    park::win32::Win32Runtime rt(instance);
    park::HandlerTable handlers;
    park::RegisterParkHandlers(handlers, rt);
    rt.SetHandlers(&handlers);
    code = park::RunPark(rt);
  }
  Gdiplus::GdiplusShutdown(gdiplusToken);
  CoUninitialize();
  return code;
}
