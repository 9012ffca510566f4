// Window and control procedures: what the user does reaches the model here (clicks of standard
// buttons, choices, typing, close requests, activation, moves; presses and keys through
// control_input.cpp), and the park's windows paint. Also the registration of their classes.
#include <windows.h>
#include <windowsx.h>
#include <mmsystem.h>

#include <algorithm>

#include "common/text.h"

#include "park/runtime/win32/painting.h"
#include "park/runtime/win32/win32_runtime.h"
#include "park/runtime/win32/window_procs.h"

namespace park::win32 {

const wchar_t kWindowClass[] = L"MirakoWindow";
const wchar_t kControlClass[] = L"MirakoControl";
const wchar_t kPumpClass[] = L"MirakoPump";

// True for the plain window class and for the per-icon classes that RegisterIconWindowClass names
// as base + ":" + icon. For example, "MirakoWindow:help" matches, while "MirakoWindowX" fails
// because the compare spans base.size() + 1 characters and so checks the colon too.
bool IsParkWindowClass(const std::wstring& name) {
  const std::wstring base = kWindowClass;
  return name == base || name.compare(0, base.size() + 1, base + L":") == 0;
}

namespace {

std::wstring WindowText(HWND hwnd) {
  int n = GetWindowTextLengthW(hwnd);
  // The buffer is one longer than the reported length to hold the terminator; the count
  // GetWindowTextW actually copied then trims it, and a failed call (0) leaves an empty string.
  std::wstring s(static_cast<size_t>(n) + 1, L'\0');
  n = GetWindowTextW(hwnd, &s[0], n + 1);
  s.resize(static_cast<size_t>(std::max(n, 0)));
  return s;
}

// The creation parameter rides along in GWLP_USERDATA from WM_NCCREATE on.
template <typename T>
T* Attach(HWND hwnd, UINT msg, LPARAM lp) {
  // Only WM_NCCREATE stores the pointer. A message that comes before it reads 0 back, and the
  // procedures below send that to DefWindowProcW.
  if (msg == WM_NCCREATE) {
    auto* cs = reinterpret_cast<CREATESTRUCTW*>(lp);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
  }
  return reinterpret_cast<T*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

LRESULT CALLBACK ParkWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  auto* nw = Attach<NativeWindow>(hwnd, msg, lp);
  // The handle is recorded at WM_NCCREATE, so nw->hwnd is set before CreateWindowExW returns and
  // before any later creation message reaches WindowProc.
  if (nw && msg == WM_NCCREATE) nw->hwnd = hwnd;
  // Once the model window is closed, every message goes straight to the default procedure, so the
  // model hears nothing while the window is torn down.
  if (!nw || nw->window->closed) return DefWindowProcW(hwnd, msg, wp, lp);
  return nw->rt->WindowProc(*nw, hwnd, msg, wp, lp);
}

LRESULT CALLBACK ParkControlProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  auto* nc = Attach<NativeControl>(hwnd, msg, lp);
  if (nc && msg == WM_NCCREATE) nc->hwnd = hwnd;
  if (!nc || nc->window->closed) return DefWindowProcW(hwnd, msg, wp, lp);
  // A control has no runtime pointer of its own and reaches the runtime through its park window's
  // NativeWindow.
  return Native(*nc->window)->rt->ControlProc(*nc, hwnd, msg, wp, lp);
}

LRESULT CALLBACK PumpWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  // For the pump window, the creation parameter is the runtime itself.
  auto* rt = Attach<Win32Runtime>(hwnd, msg, lp);
  if (!rt) return DefWindowProcW(hwnd, msg, wp, lp);
  return rt->PumpProc(hwnd, msg, wp, lp);
}

// Registers a class with no icon, cursor or background brush, and ignores the result. Erasing and
// cursors are left to the procedures.
void RegisterClass(HINSTANCE instance, const wchar_t* name, WNDPROC proc, UINT style) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.style = style;
  wc.lpfnWndProc = proc;
  wc.hInstance = instance;
  wc.lpszClassName = name;
  RegisterClassExW(&wc);
}

}  // namespace

// Registers one class per icon, because the class carries the big and small icons. Returns an
// empty name when registration fails, so the caller can tell.
std::wstring RegisterIconWindowClass(HINSTANCE instance, const std::string& icon, HICON big, HICON small) {
  const std::wstring name = std::wstring(kWindowClass) + L":" + Wide(icon);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = ParkWindowProc;
  wc.hInstance = instance;
  wc.lpszClassName = name.c_str();
  wc.hIcon = big;
  wc.hIconSm = small;
  return RegisterClassExW(&wc) ? name : std::wstring();
}

// CS_DBLCLKS makes park windows and controls receive double clicks. The pump window takes no mouse
// input and so gets no style.
void RegisterWindowClasses(HINSTANCE instance) {
  RegisterClass(instance, kWindowClass, ParkWindowProc, CS_DBLCLKS);
  RegisterClass(instance, kControlClass, ParkControlProc, CS_DBLCLKS);
  RegisterClass(instance, kPumpClass, PumpWindowProc, 0);
}

// --- dragging --------------------------------------------------------------------------

void Win32Runtime::StartSurfaceDrag(NativeWindow& nw) {
  // Releases the capture the button press took, then feeds a caption press at the current message
  // position, so the system's own move loop runs. SendMessageW returns only when the move ends, so
  // surfaceDrag is true just for that loop, letting WindowProc's WM_NCLBUTTONDOWN and SC_MOVE
  // checks pass.
  ReleaseCapture();
  nw.surfaceDrag = true;
  const DWORD pos = GetMessagePos();
  SendMessageW(nw.hwnd, WM_NCLBUTTONDOWN, HTCAPTION, static_cast<LPARAM>(pos));
  nw.surfaceDrag = false;
}

// --- notifications a container (window or group box) gets from its controls -------------

LRESULT Win32Runtime::ControlColor(HWND child, HDC dc, UINT msg) {
  NativeControl* nc = ControlOf(child);
  // A result of 0 tells ChildNotification to leave the colours to default handling.
  if (!nc) return 0;
  const ControlDef& d = nc->control->def;
  if (d.textColor) SetTextColor(dc, ColorRefOf(*d.textColor));
  // The background is chosen in this order: the control's own colour, then the colour of the group
  // box holding it, then the window's colour, then the system button face. For example, a button
  // inside a coloured group box on a plain window takes the box's brush.
  if (msg == WM_CTLCOLORSTATIC && (d.kind == ControlKind::RadioButton || d.kind == ControlKind::Button)) {
    // The caption of a radio button stands on whatever holds it.
    SetBkMode(dc, TRANSPARENT);
    if (d.backColor) return reinterpret_cast<LRESULT>(cache_.BrushFor(*d.backColor));
    model::Window& w = *nc->window;
    if (nc->control->container >= 0) {
      const ControlDef& box = w.controls[static_cast<size_t>(nc->control->container)].def;
      if (box.backColor) return reinterpret_cast<LRESULT>(cache_.BrushFor(*box.backColor));
    }
    if (w.def.backColor) return reinterpret_cast<LRESULT>(cache_.BrushFor(*w.def.backColor));
    return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
  }
  if (d.backColor) {
    SetBkColor(dc, ColorRefOf(*d.backColor));
    return reinterpret_cast<LRESULT>(cache_.BrushFor(*d.backColor));
  }
  // With neither colour set, default colours apply. With only a text colour, a window-coloured
  // brush is returned, because the colours set on dc take effect only when a brush is returned.
  if (!d.textColor) return 0;
  SetBkColor(dc, GetSysColor(COLOR_WINDOW));
  return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
}

bool Win32Runtime::ChildNotification(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  switch (msg) {
    case WM_COMMAND: {
      NativeControl* nc = ControlOf(reinterpret_cast<HWND>(lp));
      if (!nc) return false;
      model::Window& w = *nc->window;
      model::Control& c = *nc->control;
      const UINT code = HIWORD(wp);
      // A double click counts as a click, so a quick second click on a button is not lost.
      if ((c.def.kind == ControlKind::Button || c.def.kind == ControlKind::RadioButton) &&
          (code == BN_CLICKED || code == BN_DOUBLECLICKED)) {
        UserClick(w, c);
      } else if (c.def.kind == ControlKind::ListBox && code == LBN_SELCHANGE) {
        // LB_GETCURSEL gives -1 when nothing is selected, and that value is passed on unchanged.
        UserChoose(w, c, static_cast<int>(SendMessageW(nc->hwnd, LB_GETCURSEL, 0, 0)));
      } else if (c.def.kind == ControlKind::EditBox && code == EN_CHANGE) {
        // The whole text is read back on every change and handed to the model as UTF-8.
        UserTyped(c, mirako::WideToUtf8(WindowText(nc->hwnd)));
      } else {
        // Other notifications return false so that the caller's default handling runs.
        return false;
      }
      result = 0;
      return true;
    }
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: {
      const LRESULT r = ControlColor(reinterpret_cast<HWND>(lp), reinterpret_cast<HDC>(wp), msg);
      if (!r) return false;
      result = r;
      return true;
    }
    default:
      return false;
  }
}

// --- windows ---------------------------------------------------------------------------

LRESULT Win32Runtime::WindowProc(NativeWindow& nw, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  LRESULT result = 0;
  // Notifications from child controls come first, then the input of drawn controls, focus and
  // cursor. Only what neither handles reaches the switch below.
  if (ChildNotification(msg, wp, lp, result)) return result;
  if (ControlInput(nw, hwnd, nullptr, msg, wp, lp, result)) return result;
  model::Window& w = *nw.window;
  switch (msg) {
    case WM_ERASEBKGND:
      // Erasing is skipped because WM_PAINT fills the whole clip area through a buffer, which
      // avoids flicker.
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      // Where child windows cover all that is to be painted (the movie, say), the surface has
      // nothing to show.
      RECT visible;
      if (GetClipBox(dc, &visible) != NULLREGION) {
        BufferedPaint buffer(dc, visible);
        PaintWindowSurface(cache_, nw, buffer.dc(), visible);
      }
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_TIMER:
      // Other timers fall through to the default procedure.
      if (wp == kAnimationTimer) {
        TickAnimation(nw);
        return 0;
      }
      break;
    case WM_LBUTTONDOWN:
      // This is reached only for presses that ControlInput did not handle, so the press on the
      // bare surface starts a move.
      if (w.def.dragBySurface) {
        StartSurfaceDrag(nw);
        return 0;
      }
      break;
    case WM_NCLBUTTONDOWN:
      // A press on the title bar of a window that cannot be moved that way still activates it.
      if (wp == HTCAPTION && !w.def.movableByTitle && !nw.surfaceDrag) {
        SetActiveWindow(hwnd);  // activate, but do not start a move
        return 0;
      }
      break;
    case WM_NCLBUTTONDBLCLK:
      // The default handling would maximise or restore the window.
      if (wp == HTCAPTION) return 0;  // no maximise by the title bar
      break;
    case WM_SYSCOMMAND:
      // SC_MOVE also arrives from the system menu and the keyboard. The low four bits of wp are
      // used by the system, so they are masked off.
      if ((wp & 0xFFF0) == SC_MOVE && !w.def.movableByTitle && !nw.surfaceDrag) return 0;
      // Close from the system menu goes to the model, as WM_CLOSE does, and the model decides
      // whether the window closes.
      if ((wp & 0xFFF0) == SC_CLOSE) {
        UserCloseRequest(w);
        return 0;
      }
      break;
    case WM_CLOSE:
      UserCloseRequest(w);
      return 0;
    case WM_ACTIVATE:
      // Applies only while w.activated is false. The default processing runs first, so the window
      // is already active when WindowActivated runs.
      if (LOWORD(wp) != WA_INACTIVE && !w.activated) {
        const LRESULT r = DefWindowProcW(hwnd, msg, wp, lp);
        WindowActivated(w);
        return r;
      }
      break;
    case WM_WINDOWPOSCHANGED:
      // While placing is set, the change comes from our own SetWindowPos and is not read back into
      // the model.
      if (!nw.placing) ReadBackRect(nw);  // moved by the user
      break;
    case WM_ENDSESSION:
      // The process may be ended as soon as this returns, with no destructor run.
      if (wp) ReleaseTunes();
      return 0;
    case MM_MCINOTIFY:
      // MCI notifications for this window's tune go to its player.
      nw.tune.Notified(wp, lp, hwnd);
      return 0;
    case WM_COPYDATA:
      // The end-to-end driver queries through WM_COPYDATA.
      return AnswerQuery(nw, wp, lp);
    default:
      break;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

// --- our own controls: pictures, labels, group boxes, hyperlinks, picture buttons ---------

LRESULT Win32Runtime::ControlProc(NativeControl& nc, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  model::Control& c = *nc.control;
  LRESULT result = 0;
  // A group box holds standard controls, so their notifications and colour requests arrive at its
  // procedure.
  if (c.def.kind == ControlKind::GroupBox && ChildNotification(msg, wp, lp, result)) return result;
  if (ControlInput(*Native(*nc.window), hwnd, &nc, msg, wp, lp, result)) return result;
  switch (msg) {
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      RECT rc;
      GetClientRect(hwnd, &rc);
      // CoversItself decides whether the control paints directly or through a buffer.
      if (CoversItself(nc, rc)) {
        PaintControl(cache_, nc, dc, rc);  // one picture, nothing to layer: no buffer needed
      } else if (c.def.kind == ControlKind::GroupBox) {
        BufferedPaint buffer(dc, rc);
        PaintGroupSurface(cache_, nc, buffer.dc(), rc);
      } else {
        BufferedPaint buffer(dc, rc);
        PaintControl(cache_, nc, buffer.dc(), rc);
      }
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_SETTEXT: {
      // The default procedure stores the text, then the control is repainted without erasing.
      const LRESULT r = DefWindowProcW(hwnd, msg, wp, lp);
      InvalidateRect(hwnd, nullptr, FALSE);
      return r;
    }
    case BM_GETCHECK:
      // The check state is answered from the model, so queries see what the park holds.
      return c.checked ? BST_CHECKED : BST_UNCHECKED;
    default:
      break;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

// --- standard controls (buttons, edit boxes, list boxes, progress bars) ------------------

LRESULT Win32Runtime::SubclassProc(NativeControl& nc, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  LRESULT result = 0;
  if (ControlInput(*Native(*nc.window), hwnd, &nc, msg, wp, lp, result)) return result;
  // Edit typing and pasting go to EditInput only after ControlInput has passed on the message.
  if (EditInput(nc, hwnd, msg, wp, result)) return result;
  switch (msg) {
    case WM_NCDESTROY: {
      // The last message: hand the window back to its own procedure.
      WNDPROC base = nc.baseProc;
      // Restores the control's own procedure and clears GWLP_USERDATA, so no later message finds
      // nc through the window.
      SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(base));
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
      nc.baseProc = nullptr;
      // The saved local copy is used here because nc.baseProc has just been cleared.
      return CallWindowProcW(base, hwnd, msg, wp, lp);
    }
    default:
      break;
  }
  // Everything else goes to the standard control's own procedure.
  return CallWindowProcW(nc.baseProc, hwnd, msg, wp, lp);
}

}  // namespace park::win32
