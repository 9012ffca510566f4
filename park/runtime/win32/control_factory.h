// Creating a control's real window from its row: which window class, which styles, and the
// steps after creation, in one table by kind.
#pragma once
#include "park/runtime/win32/win32_runtime.h"

namespace park::win32 {

extern const wchar_t kControlClass[];  // our own class: pictures, labels, group boxes, links,
                                       // picture buttons

// Makes the control's window inside `parent` (its window, or the group box holding it), hidden
// or disabled as the model says. Timers have none; a movie control gets its host. A `drawn`
// control gets no window: `parent` draws it.
void CreateNativeControl(Win32Runtime& rt, model::Window& w, model::Control& c, HWND parent, bool drawn = false);

}  // namespace park::win32

namespace park::win32 {
// Registers the park's window classes: windows, our own controls, the message-only pump.
void RegisterWindowClasses(HINSTANCE instance);
// The park window class of windows that carry an icon from the start, with that icon: the window
// system takes it while it makes the window, instead of the default icon and then this one.
// Empty when it cannot be registered.
std::wstring RegisterIconWindowClass(HINSTANCE instance, const std::string& icon, HICON big, HICON small);
extern const wchar_t kWindowClass[];
extern const wchar_t kPumpClass[];
}  // namespace park::win32
