// What the program's Windows services need started once per run, and ended at its end: COM and
// OLE (the movie control is an in-place ActiveX control) and GDI+ (pictures not prebuilt). The
// common controls are loaded with the first standard control instead. The program entry and
// the benchmarks hold one for as long as windows exist.
#pragma once
#include <windows.h>

namespace park::win32 {

class PlatformScope {
 public:
  PlatformScope();
  ~PlatformScope();
  PlatformScope(const PlatformScope&) = delete;
  PlatformScope& operator=(const PlatformScope&) = delete;

 private:
  bool ole_ = false;
  ULONG_PTR gdiplus_ = 0;
};

}  // namespace park::win32
