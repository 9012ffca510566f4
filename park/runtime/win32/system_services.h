// Outside-world services of the Win32 runtime, as plain functions.
#pragma once
#include <string>

namespace park::win32 {
// HTTP GET with short time-outs, a deadline for the whole fetch and a body cap; "" when
// the fetch fails or runs out of time.
std::string HttpGet(const std::string& url, const std::string& userAgent);
void ShellOpen(const std::string& address);  // http and https addresses only
bool StartProgram(const std::string& commandLine);
std::string DesktopFolder();  // ends with a backslash
bool CreateShortcut(const std::string& linkPath, const std::string& target);
std::string ProgramFolder();  // folder of the running exe, no trailing backslash
}  // namespace park::win32
