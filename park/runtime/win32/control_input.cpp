// What the user does to the park's own controls (pictures, labels, links, picture buttons),
// drawn on their container or with windows of their own alike: the mouse and the space bar
// become the model's press calls, and the focus moves are reported to it. Also the cursor over
// every window of ours, and the typed and pasted text of edit boxes. Nothing here decides what a
// press does: the model does.
#include <windows.h>
#include <windowsx.h>

#include <string>

#include "common/text.h"
#include "park/runtime/win32/win32_runtime.h"

namespace park::win32 {

namespace {

// The topmost shown control drawn on the container at `pt` (its client coordinates).
NativeControl* DrawnAt(model::Window& w, int container, POINT pt) {
  for (int i : w.stacking) {
    model::Control& c = w.controls[static_cast<size_t>(i)];
    NativeControl* nc = Native(c);
    if (nc && nc->drawn && c.container == container && c.visible && PtInRect(&nc->drawnAt, pt)) return nc;
  }
  return nullptr;
}

POINT ClientPoint(LPARAM lp) { return POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)}; }

// The park's own controls take the mouse: pictures, labels, links, picture buttons.
bool Ours(const NativeControl& nc) { return model::Lightweight(*nc.control); }

// The cursor of a control: its own, else its kind's. Null: a standard control's own choice.
HCURSOR CursorOf(const NativeControl& nc) {
  if (nc.cursor) return nc.cursor;
  if (!Ours(nc)) return nullptr;
  return LoadCursorW(nullptr, nc.control->def.kind == ControlKind::Hyperlink ? IDC_HAND : IDC_ARROW);
}

}  // namespace

HWND SurfaceOf(NativeControl& nc) { return nc.drawn ? HostOf(nc) : nc.hwnd; }

RECT AreaOf(NativeControl& nc) {
  if (nc.drawn) return nc.drawnAt;
  RECT rc{};
  if (nc.hwnd) GetClientRect(nc.hwnd, &rc);
  return rc;
}

bool ShownPressed(NativeControl& nc) { return Native(*nc.window)->rt->ShowsPressed(*nc.window, *nc.control); }

bool ShownHot(NativeControl& nc) { return Native(*nc.window)->hot == nc.control->index; }

void Win32Runtime::Redraw(NativeControl& nc) {
  if (HWND on = SurfaceOf(nc)) {
    const RECT area = AreaOf(nc);
    InvalidateRect(on, &area, FALSE);
  }
}

// --- the press ---------------------------------------------------------------------------

void Win32Runtime::Press(NativeWindow& nw, HWND hwnd, NativeControl& nc, POINT pt) {
  model::Window& w = *nw.window;
  switch (UserPress(w, *nc.control)) {
    case model::PressStart::Held:
      // The model may have ended the press already (its handler closed the window).
      if (IsWindow(hwnd)) {
        SetCapture(hwnd);
        captured_ = hwnd;
      }
      break;
    case model::PressStart::DragOrClick: {
      POINT screen = pt;
      ClientToScreen(hwnd, &screen);
      if (DragDetect(hwnd, screen)) {
        UserPressLost();
        StartSurfaceDrag(nw);
      } else {
        UserRelease(true);
      }
      break;
    }
    case model::PressStart::Drag: StartSurfaceDrag(nw); break;
    case model::PressStart::None: break;
  }
}

bool Win32Runtime::OverPressed(POINT screen) {
  model::Control* c = Held();
  NativeControl* nc = c ? Native(*c) : nullptr;
  HWND on = nc ? SurfaceOf(*nc) : nullptr;
  if (!on) return false;
  RECT area = AreaOf(*nc);
  MapWindowPoints(on, nullptr, reinterpret_cast<POINT*>(&area), 2);
  return PtInRect(&area, screen) != FALSE;
}

void Win32Runtime::ViewPress(model::Window&, model::Control& c, bool held) {
  if (!held && captured_) {
    // Its WM_CAPTURECHANGED finds no press left to lose.
    HWND had = captured_;
    captured_ = nullptr;
    if (GetCapture() == had) ReleaseCapture();
  }
  if (NativeControl* nc = Native(c)) Redraw(*nc);
}

// --- the focus ---------------------------------------------------------------------------

int Win32Runtime::FocusOwner(model::Window& w, HWND focus) {
  // A drawn control has the focus while the window that draws it has.
  if (w.focus >= 0) {
    NativeControl* nc = Native(w.controls[static_cast<size_t>(w.focus)]);
    if (nc && nc->drawn && focus && HostOf(*nc) == focus) return w.focus;
  }
  // A movie's own windows, say, stand for the movie control.
  for (HWND h = focus; h; h = GetParent(h)) {
    NativeControl* nc = ControlOf(h);
    if (nc && nc->window == &w && nc->control->def.kind != ControlKind::GroupBox) return nc->control->index;
    if (h == Native(w)->hwnd) break;
  }
  return -1;
}

void Win32Runtime::ViewFocus(model::Window& w) {
  if (w.focus < 0) return;
  NativeControl* nc = Native(w.controls[static_cast<size_t>(w.focus)]);
  if (HWND to = nc ? SurfaceOf(*nc) : nullptr) SetFocus(to);
}

void Win32Runtime::SetHot(NativeWindow& nw, NativeControl* link, HWND hwnd) {
  const int now = link ? link->control->index : -1;
  if (now == nw.hot) return;
  if (nw.hot >= 0)
    if (NativeControl* was = Native(nw.window->controls[static_cast<size_t>(nw.hot)])) {
      nw.hot = -1;
      Redraw(*was);
    }
  nw.hot = now;
  if (!link) return;
  Redraw(*link);
  TRACKMOUSEEVENT t{sizeof(t), TME_LEAVE, hwnd, 0};
  TrackMouseEvent(&t);
}

// --- cursors -----------------------------------------------------------------------------

bool Win32Runtime::SetCursorOver(NativeWindow& nw, HWND hwnd, NativeControl* self, LPARAM lp) {
  if (busy_) {
    SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    return true;
  }
  const int hit = static_cast<short>(LOWORD(lp));  // HTERROR is negative
  const bool groupBox = self && self->control->def.kind == ControlKind::GroupBox;
  if (self && !groupBox) {
    // A control's cursor holds over all of it, its scroll bars and frame too.
    if (hit == HTERROR || hit == HTNOWHERE || hit == HTTRANSPARENT) return false;
    HCURSOR cur = CursorOf(*self);
    if (!cur) return false;
    SetCursor(cur);
    return true;
  }
  if (hit != HTCLIENT) return false;
  POINT pt;
  GetCursorPos(&pt);
  ScreenToClient(hwnd, &pt);
  HCURSOR cur = nullptr;
  if (NativeControl* under = DrawnAt(*nw.window, groupBox ? self->control->index : -1, pt)) cur = CursorOf(*under);
  else if (groupBox) cur = self->cursor;
  else cur = nw.cursor;
  SetCursor(cur ? cur : LoadCursorW(nullptr, IDC_ARROW));
  return true;
}

// --- the messages ------------------------------------------------------------------------

bool Win32Runtime::ControlInput(NativeWindow& nw, HWND hwnd, NativeControl* self, UINT msg, WPARAM wp, LPARAM lp,
                                LRESULT& result) {
  model::Window& w = *nw.window;
  result = 0;
  const bool host = !self || self->control->def.kind == ControlKind::GroupBox;
  const int container = self && host ? self->control->index : -1;
  // The park's own control under the mouse: drawn on this host, or this window itself.
  auto under = [&](LPARAM at) -> NativeControl* {
    if (!host) return Ours(*self) ? self : nullptr;
    return DrawnAt(w, container, ClientPoint(at));
  };
  switch (msg) {
    case WM_SETCURSOR:
      if (reinterpret_cast<HWND>(wp) != hwnd || !SetCursorOver(nw, hwnd, self, lp)) return false;
      result = TRUE;
      return true;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      NativeControl* nc = under(lp);
      if (!nc) return false;
      Press(nw, hwnd, *nc, ClientPoint(lp));
      return true;
    }
    case WM_LBUTTONUP: {
      if (!captured_ || hwnd != captured_) return false;
      POINT screen = ClientPoint(lp);
      ClientToScreen(hwnd, &screen);
      UserRelease(OverPressed(screen));
      return true;
    }
    case WM_MOUSEMOVE: {
      if (captured_ && hwnd == captured_) {
        POINT screen = ClientPoint(lp);
        ClientToScreen(hwnd, &screen);
        UserPressMoved(OverPressed(screen));
      }
      NativeControl* nc = under(lp);
      SetHot(nw, nc && nc->control->def.kind == ControlKind::Hyperlink ? nc : nullptr, hwnd);
      return false;
    }
    case WM_MOUSELEAVE:
      if (nw.hot >= 0)
        if (NativeControl* was = Native(w.controls[static_cast<size_t>(nw.hot)]); was && SurfaceOf(*was) == hwnd)
          SetHot(nw, nullptr, hwnd);
      return false;
    case WM_CAPTURECHANGED:
      if (hwnd == captured_) {
        captured_ = nullptr;
        UserPressLost();
      }
      return false;
    case WM_KEYDOWN:
    case WM_KEYUP: {
      // The space bar works the picture button that has the focus; the window system's own buttons
      // work themselves.
      if (wp != VK_SPACE) return false;
      const int focus = FocusOwner(w, hwnd);
      if (focus < 0 || focus != w.focus || !model::PictureButton(w.controls[static_cast<size_t>(focus)])) return false;
      if (msg == WM_KEYDOWN) UserSpaceDown(w);
      else UserSpaceUp(w);
      return true;
    }
    case WM_SETFOCUS:
      UserFocused(w, FocusOwner(w, hwnd));
      return false;
    case WM_KILLFOCUS: {
      HWND to = reinterpret_cast<HWND>(wp);
      if (WindowOf(to) == &w) UserFocused(w, FocusOwner(w, to));
      else UserFocusLeft(w);
      return false;
    }
    default:
      return false;
  }
}

// --- edit boxes ----------------------------------------------------------------------------

namespace {

std::wstring TextOf(HWND hwnd) {
  std::wstring s(static_cast<size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
  s.resize(static_cast<size_t>(GetWindowTextW(hwnd, &s[0], static_cast<int>(s.size()))));
  return s;
}

std::wstring Clipboard(HWND owner) {
  std::wstring text;
  if (!OpenClipboard(owner)) return text;
  if (HANDLE h = GetClipboardData(CF_UNICODETEXT))
    if (const auto* p = static_cast<const wchar_t*>(GlobalLock(h))) {
      text = p;
      GlobalUnlock(h);
    }
  CloseClipboard();
  return text;
}

}  // namespace

bool Win32Runtime::EditInput(NativeControl& nc, HWND hwnd, UINT msg, WPARAM wp, LRESULT& result) {
  if (nc.control->def.kind != ControlKind::EditBox) return false;
  std::wstring insert;
  model::InputKind kind = model::InputKind::Typed;
  if (msg == WM_PASTE) {
    insert = Clipboard(hwnd);
    kind = model::InputKind::Pasted;
  } else if (msg == WM_CHAR) {
    const wchar_t ch = static_cast<wchar_t>(wp);
    if (ch < 0x20 || ch == 0x7F) return false;  // editing keys: Backspace, Ctrl+C, Ctrl+V, ...
    // A character beyond the first 65536 comes in two halves: it is taken or refused whole.
    if (ch >= 0xD800 && ch < 0xDC00) {
      nc.highSurrogate = ch;
      result = 0;
      return true;
    }
    if (ch >= 0xDC00 && ch < 0xE000) {
      if (!nc.highSurrogate) return true;
      insert = {nc.highSurrogate, ch};
      nc.highSurrogate = 0;
    } else {
      insert = {ch};
    }
  } else {
    return false;
  }
  DWORD from = 0, to = 0;
  SendMessageW(hwnd, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
  const std::wstring text = TextOf(hwnd);
  from = std::min<DWORD>(from, static_cast<DWORD>(text.size()));
  to = std::max(from, std::min<DWORD>(to, static_cast<DWORD>(text.size())));
  const std::optional<std::string> in =
      model::AcceptedInput(nc.control->def, mirako::WideToUtf8(text.substr(0, from)), mirako::WideToUtf8(text.substr(to)),
                           mirako::WideToUtf8(insert), kind);
  result = 0;
  if (!in) {
    MessageBeep(MB_OK);  // refused: the box stays as it was
    return true;
  }
  const std::wstring wide = Wide(*in);
  CallWindowProcW(nc.baseProc, hwnd, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(wide.c_str()));
  return true;
}

}  // namespace park::win32
