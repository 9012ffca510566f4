// Failures that the end-to-end tests ask for through the environment (test_faults.h).
#include "park/runtime/win32/test_faults.h"

#include <windows.h>

#include <cwchar>

namespace park::win32 {

bool FailsForTest(TestFault what) {
  static unsigned counts[2] = {};
  const wchar_t* name = what == TestFault::Window ? L"MIRAKO_FAIL_WINDOW" : L"MIRAKO_FAIL_TIMER";
  wchar_t value[16] = {};
  const DWORD n = GetEnvironmentVariableW(name, value, ARRAYSIZE(value));
  const unsigned count = ++counts[static_cast<int>(what)];
  return n > 0 && n < ARRAYSIZE(value) && std::wcstoul(value, nullptr, 10) == count;
}

}  // namespace park::win32
