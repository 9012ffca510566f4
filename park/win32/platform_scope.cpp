/*
 * Starts OLE and GDI+ when constructed and, when destroyed, stops in reverse order only the ones
 * whose start succeeded.
 */
#include "park/win32/platform_scope.h"

#include <objbase.h>
#include <ole2.h>
#include <gdiplus.h>

namespace park::win32 {

PlatformScope::PlatformScope() {
  ole_ = SUCCEEDED(OleInitialize(nullptr));
  Gdiplus::GdiplusStartupInput input;
  if (Gdiplus::GdiplusStartup(&gdiplus_, &input, nullptr) != Gdiplus::Ok) gdiplus_ = 0;
}

PlatformScope::~PlatformScope() {
  if (gdiplus_) Gdiplus::GdiplusShutdown(gdiplus_);
  if (ole_) OleUninitialize();
}

}  // namespace park::win32
