// How the end-to-end driver asks a park window about the controls it draws without windows of
// their own. Only builds made for tests answer; the release build has no such interface.
//
// The driver sends WM_COPYDATA with dwData kDriverQuery, wParam its own window, and UTF-16 text
// "OP\tNAME"; the park replies to that window with WM_COPYDATA, dwData kDriverReply, UTF-16 lines:
//   find NAME     the control NAME without a window of its own (drawn, or not made yet, as a
//                 hidden group box): one line as below; no reply when there is none
//   list          every drawn control: one line each
//   zorder NAME   the controls in the container NAME (empty: the window), top first, made or not
//   focus         the drawn picture button that has the keyboard focus, if one has
// A line: name, container name, kind, host window (hex), left, top, width, height (in the host's
// client area), visible, enabled, checked, text; separated by tabs.
#pragma once
#include <cstdint>

namespace park::win32 {

constexpr std::uintptr_t kDriverQuery = 0x4D4B5131;  // "MKQ1"
constexpr std::uintptr_t kDriverReply = 0x4D4B5231;  // "MKR1"
// The longest query taken: an operation and a control name.
constexpr unsigned kDriverQueryMaxBytes = 1024;
// The reply waits this long at most for the asking window: a driver that stopped pumping
// messages cannot hold the park.
constexpr unsigned kDriverReplyTimeoutMs = 300;

}  // namespace park::win32
