// The release build: the window system fails only by itself.
#include "park/runtime/win32/test_faults.h"

namespace park::win32 {

bool FailsForTest(TestFault) { return false; }

}  // namespace park::win32
