// Outside-world services of the Win32 runtime, as plain functions.
#pragma once
#include <memory>
#include <string>

namespace park::win32 {
// HTTP GET with short time-outs, a deadline for the whole fetch and a body cap; "" when
// the fetch fails or runs out of time.
std::string HttpGet(const std::string& url, const std::string& userAgent);
// The same fetch in two halves: begun on a thread of its own, then waited for (at most until
// the deadline, counted from the beginning).
struct PendingFetch;
std::shared_ptr<PendingFetch> BeginHttpGet(const std::string& url, const std::string& userAgent);
std::string AwaitHttpGet(PendingFetch& fetch);
void ShellOpen(const std::string& address);  // http and https addresses only
bool StartProgram(const std::string& commandLine);
std::string DesktopFolder();  // ends with a backslash
bool CreateShortcut(const std::string& linkPath, const std::string& target);
std::string ProgramFolder();  // folder of the running exe, no trailing backslash
}  // namespace park::win32
