// Failures of the window system that the end-to-end tests ask for, in the builds made for tests
// only: MIRAKO_FAIL_WINDOW=n fails the n-th making of a window of the runtime's own (the pump is
// the first, then the park's windows as they load), MIRAKO_FAIL_TIMER=n the n-th arming of the
// pump's timer. The release build never fails here (test_faults_off.cpp).
#pragma once

namespace park::win32 {

enum class TestFault { Window, Timer };

// Counts this attempt; true when it is the one to fail.
bool FailsForTest(TestFault what);

}  // namespace park::win32
