// The park's window classes: its windows, its own controls and the message-only pump.
#pragma once
#include <windows.h>

#include <string>

namespace park::win32 {

extern const wchar_t kWindowClass[];
extern const wchar_t kControlClass[];  // pictures, labels, group boxes, links, picture buttons
extern const wchar_t kPumpClass[];

void RegisterWindowClasses(HINSTANCE instance);
// The park window class of windows that carry an icon from the start, with that icon: the window
// system takes it while it makes the window, instead of the default icon and then this one.
// Empty when it cannot be registered.
std::wstring RegisterIconWindowClass(HINSTANCE instance, const std::string& icon, HICON big, HICON small);
// Whether a window class, as another program or instance sees it, is one of the park's windows.
bool IsParkWindowClass(const std::wstring& name);

}  // namespace park::win32
