// Controls drawn on their container instead of having windows of their own (pictures, labels,
// links, picture buttons): finding the one under the mouse, what the mouse and the space bar do
// to it, and the answers to a tool that finds controls by name.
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

HCURSOR CursorOf(const NativeControl& nc) {
  if (nc.cursor) return nc.cursor;
  return LoadCursorW(nullptr, nc.control->def.kind == ControlKind::Hyperlink ? IDC_HAND : IDC_ARROW);
}

// The picture button that the space bar works: the focused one, on `host`, shown and enabled.
NativeControl* FocusedButton(NativeWindow& nw, HWND host) {
  if (nw.focusDrawn < 0 || GetFocus() != host) return nullptr;
  model::Control& c = nw.window->controls[static_cast<size_t>(nw.focusDrawn)];
  NativeControl* nc = Native(c);
  if (!nc || !nc->drawn || !nc->ownerDrawn || HostOf(*nc) != host || !c.visible || !c.enabled) return nullptr;
  return nc;
}

}  // namespace

void Win32Runtime::PressDrawn(NativeWindow& nw, NativeControl& nc, HWND host, POINT pt) {
  model::Window& w = *nc.window;
  model::Control& c = *nc.control;
  auto hold = [&] {
    nw.pressed = &nc;
    nc.pressed = true;
    SetCapture(host);
    InvalidateDrawn(nc);
  };
  if (nc.ownerDrawn) {
    // A button takes the focus when pressed, and clicks when let go over it.
    if (c.def.tabStop) {
      SetFocus(host);
      nw.focusDrawn = c.index;
    }
    hold();
    return;
  }
  if (c.def.kind == ControlKind::Hyperlink) {
    UserPressLink(w, c);
    if (!w.closed) hold();
    return;
  }
  const bool clickable = model::HasBinding(c.def.events, EventKind::Click);
  if (c.def.dragsWindow) {
    POINT screen = pt;
    ClientToScreen(host, &screen);
    if (!clickable || DragDetect(host, screen)) StartSurfaceDrag(nw);
    else UserClick(w, c);
    return;
  }
  if (clickable) hold();
}

void Win32Runtime::ReleaseDrawn(NativeWindow& nw, POINT pt) {
  NativeControl& nc = *nw.pressed;
  nw.pressed = nullptr;
  nc.pressed = false;
  InvalidateDrawn(nc);
  ReleaseCapture();
  if (!PtInRect(&nc.drawnAt, pt)) return;
  model::Window& w = *nc.window;
  model::Control& c = *nc.control;
  if (c.def.kind == ControlKind::Hyperlink) {
    nc.visited = true;
    UserOpenLink(w, c);
  } else {
    UserClick(w, c);
  }
}

bool Win32Runtime::DrawnInput(NativeWindow& nw, HWND host, int container, UINT msg, WPARAM wp, LPARAM lp,
                              LRESULT& result) {
  model::Window& w = *nw.window;
  result = 0;
  // Lets go of the control pressed or under the mouse, and draws it again.
  auto drop = [this](NativeControl*& which, bool NativeControl::*state) {
    which->*state = false;
    InvalidateDrawn(*which);
    which = nullptr;
  };
  switch (msg) {
    case WM_SETCURSOR: {
      if (busy_ || reinterpret_cast<HWND>(wp) != host || LOWORD(lp) != HTCLIENT) return false;
      POINT pt;
      GetCursorPos(&pt);
      ScreenToClient(host, &pt);
      NativeControl* nc = DrawnAt(w, container, pt);
      if (!nc) return false;
      SetCursor(CursorOf(*nc));
      result = TRUE;
      return true;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      NativeControl* nc = DrawnAt(w, container, ClientPoint(lp));
      if (!nc) return false;
      // A disabled control takes the click and does nothing with it.
      if (nc->control->enabled) PressDrawn(nw, *nc, host, ClientPoint(lp));
      return true;
    }
    case WM_LBUTTONUP:
      if (!nw.pressed || HostOf(*nw.pressed) != host) return false;
      ReleaseDrawn(nw, ClientPoint(lp));
      return true;
    case WM_CAPTURECHANGED:
      if (nw.pressed && HostOf(*nw.pressed) == host) drop(nw.pressed, &NativeControl::pressed);
      return false;
    case WM_MOUSEMOVE: {
      // A link shows the mouse over it in its second colour.
      NativeControl* nc = DrawnAt(w, container, ClientPoint(lp));
      if (nc && nc->control->def.kind != ControlKind::Hyperlink) nc = nullptr;
      if (nc == nw.hot) return false;
      if (nw.hot) drop(nw.hot, &NativeControl::hot);
      nw.hot = nc;
      if (nc) {
        nc->hot = true;
        InvalidateDrawn(*nc);
        TRACKMOUSEEVENT t{sizeof(t), TME_LEAVE, host, 0};
        TrackMouseEvent(&t);
      }
      return false;
    }
    case WM_MOUSELEAVE:
      if (nw.hot && HostOf(*nw.hot) == host) drop(nw.hot, &NativeControl::hot);
      return false;
    case WM_KEYDOWN:
      if (wp == VK_SPACE) {
        NativeControl* nc = FocusedButton(nw, host);
        if (!nc) return false;
        if (!nc->pressed) {
          nc->pressed = true;
          nw.keyPressed = true;
          InvalidateDrawn(*nc);
        }
        return true;
      }
      return false;
    case WM_KEYUP:
      if (wp == VK_SPACE && nw.keyPressed) {
        NativeControl* nc = FocusedButton(nw, host);
        nw.keyPressed = false;
        if (!nc) return false;
        nc->pressed = false;
        InvalidateDrawn(*nc);
        UserClick(w, *nc->control);
        return true;
      }
      return false;
    case WM_KILLFOCUS:
      if (nw.focusDrawn >= 0) {
        NativeControl* nc = Native(w.controls[static_cast<size_t>(nw.focusDrawn)]);
        if (nc && nc->drawn && HostOf(*nc) == host) {
          if (nw.keyPressed) {
            nc->pressed = false;
            InvalidateDrawn(*nc);
          }
          nw.keyPressed = false;
          nw.focusDrawn = -1;
        }
      }
      return false;
    default:
      return false;
  }
}

// --- answers to a tool that finds controls by name ---------------------------------------
// The query is UTF-16 text, "OP\tNAME"; the reply goes to the asking window as UTF-16 lines.
//   find NAME     the control NAME without a window of its own (drawn, or not made yet, as a
//                 hidden group box): one line as below; no reply when there is none
//   list          every drawn control: one line each
//   zorder NAME   the controls in the container NAME (empty: the window), top first, made or not
//   focus         the drawn picture button that has the keyboard focus, if one has
// A line: name, container name, kind, host window (hex), left, top, width, height (in the host's
// client area), visible, enabled, checked, text; separated by tabs.

namespace {

constexpr ULONG_PTR kQuery = 0x4D4B5131;  // "MKQ1"
constexpr ULONG_PTR kReply = 0x4D4B5231;  // "MKR1"

const char* KindName(ControlKind k) {
  switch (k) {
    case ControlKind::PictureBox: return "picture";
    case ControlKind::Label: return "label";
    case ControlKind::Hyperlink: return "link";
    case ControlKind::Button: return "button";
    case ControlKind::RadioButton: return "radio";
    case ControlKind::GroupBox: return "group";
    default: return "other";
  }
}

std::string Line(model::Window& w, const model::Control& c) {
  const std::string box = c.container >= 0 ? w.controls[static_cast<size_t>(c.container)].def.name : "";
  char host[32];
  NativeControl* nc = Native(const_cast<model::Control&>(c));
  HWND on = nc ? HostOf(*nc) : nullptr;  // none for a control not made yet
  snprintf(host, sizeof host, "%llx", static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(on)));
  std::string text = c.text;
  for (char& ch : text)
    if (ch == '\t' || ch == '\n' || ch == '\r') ch = ' ';
  return c.def.name + "\t" + box + "\t" + KindName(c.def.kind) + "\t" + host + "\t" + std::to_string(c.rect.left) +
         "\t" + std::to_string(c.rect.top) + "\t" + std::to_string(c.rect.width) + "\t" +
         std::to_string(c.rect.height) + "\t" + (c.visible ? "1" : "0") + "\t" + (c.enabled ? "1" : "0") + "\t" +
         (c.checked ? "1" : "0") + "\t" + text + "\n";
}

}  // namespace

LRESULT Win32Runtime::AnswerQuery(NativeWindow& nw, HWND asker, const COPYDATASTRUCT& query) {
  if (query.dwData != kQuery || !IsWindow(asker)) return FALSE;
  const std::wstring q(static_cast<const wchar_t*>(query.lpData), query.cbData / sizeof(wchar_t));
  const size_t tab = q.find(L'\t');
  const std::string op = mirako::WideToUtf8(q.substr(0, tab));
  const std::string name = tab == std::wstring::npos ? std::string() : mirako::WideToUtf8(q.substr(tab + 1));
  model::Window& w = *nw.window;
  std::string reply;
  if (op == "find") {
    for (auto& c : w.controls) {
      NativeControl* nc = Native(c);
      if (c.def.name == name && c.def.kind != ControlKind::Timer && (!nc || nc->drawn)) reply += Line(w, c);
    }
  } else if (op == "list") {
    for (auto& c : w.controls) {
      NativeControl* nc = Native(c);
      if (nc && nc->drawn) reply += Line(w, c);
    }
  } else if (op == "zorder") {
    const model::Control* box = name.empty() ? nullptr : w.Find(name);
    const int container = box ? box->index : -1;
    if (!name.empty() && !box) return FALSE;
    for (int i : w.stacking) {
      model::Control& c = w.controls[static_cast<size_t>(i)];
      if (c.container == container && c.def.kind != ControlKind::Timer) reply += c.def.name + "\n";
    }
  } else if (op == "focus") {
    if (nw.focusDrawn >= 0) {
      model::Control& c = w.controls[static_cast<size_t>(nw.focusDrawn)];
      NativeControl* nc = Native(c);
      if (nc && nc->drawn && GetFocus() == HostOf(*nc)) reply = c.def.name + "\n";
    }
  } else {
    return FALSE;
  }
  if (reply.empty()) return FALSE;
  const std::wstring text = mirako::Utf8ToWide(reply);
  COPYDATASTRUCT out{kReply, static_cast<DWORD>(text.size() * sizeof(wchar_t)), const_cast<wchar_t*>(text.data())};
  SendMessageW(asker, WM_COPYDATA, reinterpret_cast<WPARAM>(nw.hwnd), reinterpret_cast<LPARAM>(&out));
  return TRUE;
}

}  // namespace park::win32
