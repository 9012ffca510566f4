// The release build answers no driver: a WM_COPYDATA sent to a park window is refused.
#include "park/runtime/win32/win32_runtime.h"

namespace park::win32 {

LRESULT Win32Runtime::AnswerQuery(NativeWindow&, WPARAM, LPARAM) { return FALSE; }

}  // namespace park::win32
