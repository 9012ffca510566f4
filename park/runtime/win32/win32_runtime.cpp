#include "park/runtime/win32/win32_runtime.h"

#include <commctrl.h>

#include <objbase.h>

#include <algorithm>

#include "common/text.h"
#include "park/runtime/win32/control_factory.h"
#include "park/runtime/win32/painting.h"
#include "park/runtime/win32/test_faults.h"
#include "park/runtime/win32/window_procs.h"

namespace park::win32 {

namespace {

const wchar_t kNameProp[] = L"MirakoName";

void TagWithName(HWND hwnd, const std::string& name) {
  ATOM atom = GlobalAddAtomW(Wide(name).c_str());
  SetPropW(hwnd, kNameProp, reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(atom)));
}

void RemoveNameTag(HWND hwnd) {
  HANDLE h = RemovePropW(hwnd, kNameProp);
  if (h) GlobalDeleteAtom(static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(h)));
}

// Border style 0: no title bar and no system menu; any other: fixed, with a title bar.
DWORD StyleFor(const model::Window& w) {
  DWORD style = WS_POPUP | WS_CLIPCHILDREN;
  if (w.borderStyle != 0) style |= WS_CAPTION | WS_SYSMENU;
  if (w.def.minimizeBox) style |= WS_MINIMIZEBOX;
  return style;
}

DWORD ExStyleFor(const model::Window& w) {
  DWORD ex = w.def.taskbar ? WS_EX_APPWINDOW : WS_EX_TOOLWINDOW;
  if (w.alwaysOnTop) ex |= WS_EX_TOPMOST;
  return ex;
}

}  // namespace

NativeWindow* Native(model::Window& w) { return static_cast<NativeWindow*>(w.native.get()); }
NativeControl* Native(model::Control& c) { return static_cast<NativeControl*>(c.native.get()); }
std::wstring Wide(const std::string& utf8) { return mirako::Utf8ToWide(utf8); }
RECT ToRect(const Rect& r) { return RECT{r.left, r.top, r.left + r.width, r.top + r.height}; }

HWND HostOf(NativeControl& nc) {
  model::Window& w = *nc.window;
  if (nc.control->container < 0) return Native(w)->hwnd;
  NativeControl* box = Native(w.controls[static_cast<size_t>(nc.control->container)]);
  return box ? box->hwnd : nullptr;
}
COLORREF ColorRefOf(uint32_t rgb) { return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

Win32Runtime::Win32Runtime(HINSTANCE instance) : instance_(instance) {
  RegisterWindowClasses(instance);
  if (!FailsForTest(TestFault::Window))
    pump_ = CreateWindowExW(0, kPumpClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, this);
  // Without it no timer runs (no usage clock, no eye-rest lock) and no tune starts.
  if (!pump_) WindowSystemFailed();
}

Win32Runtime::~Win32Runtime() {
  StartShortcutWriter();
  if (shortcutWriter_.joinable()) shortcutWriter_.join();
  CloseAllWindows();
  if (pump_) DestroyWindow(pump_);
  // Before the cache frees their icons.
  for (const auto& [icon, cls] : iconClasses_) UnregisterClassW(cls.c_str(), instance_);
}

NativeControl* Win32Runtime::ControlOf(HWND hwnd) {
  auto it = controlByHwnd_.find(hwnd);
  return it == controlByHwnd_.end() ? nullptr : it->second;
}

model::Window* Win32Runtime::WindowOf(HWND hwnd) {
  if (!hwnd) return nullptr;
  HWND root = GetAncestor(hwnd, GA_ROOT);
  for (const auto& w : Windows())
    if (Native(*w) && Native(*w)->hwnd == root) return w.get();
  return nullptr;
}

void Win32Runtime::Register(NativeControl& nc) {
  controlByHwnd_[nc.hwnd] = &nc;
  TagWithName(nc.hwnd, nc.control->def.name);
}

void Win32Runtime::MovieDoubleClicked(NativeControl& nc) {
  if (!nc.window->closed) UserDoubleClick(*nc.window, *nc.control);
}

MovieControl* Win32Runtime::Movie(const std::string& window, const std::string& control) {
  model::Control* c = FindControl(window, control);
  NativeControl* nc = c ? Native(*c) : nullptr;
  return nc ? nc->movie.get() : nullptr;
}

// --- windows ---------------------------------------------------------------------------

const wchar_t* Win32Runtime::ClassFor(const model::Window& w) {
  if (w.icon.empty()) return kWindowClass;
  auto it = iconClasses_.find(w.icon);
  if (it == iconClasses_.end()) {
    HICON big = cache_.IconFor(w.icon, GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON));
    HICON small = cache_.IconFor(w.icon, GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON));
    std::wstring cls = big ? RegisterIconWindowClass(instance_, w.icon, big, small ? small : big) : std::wstring();
    it = iconClasses_.emplace(w.icon, cls).first;
  }
  return it->second.empty() ? kWindowClass : it->second.c_str();
}

bool Win32Runtime::ViewCreate(model::Window& w) {
  auto owned = std::make_unique<NativeWindow>();
  NativeWindow& nw = *owned;
  w.native = std::move(owned);
  nw.rt = this;
  nw.window = &w;
  nw.placing = true;
  const wchar_t* cls = ClassFor(w);
  // The class may be missing too (RegisterClassExW failed): then this fails.
  const HWND made = FailsForTest(TestFault::Window)
                        ? nullptr
                        : CreateWindowExW(ExStyleFor(w), cls, Wide(w.caption).c_str(), StyleFor(w), w.rect.left,
                                          w.rect.top, w.rect.width, w.rect.height, nullptr, nullptr, instance_, &nw);
  nw.placing = false;
  if (!made) {
    nw.hwnd = nullptr;  // WM_NCCREATE may have set it before the making failed
    return false;
  }
  TagWithName(nw.hwnd, w.def.name);
  // A class with the window's icon gave it already.
  if (cls != kWindowClass)
    nw.bigIcon = cache_.IconFor(w.icon, GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON));
  ViewIcon(w);
  nw.cursor = cache_.CursorFor(w.def.cursor);
  nw.backPicture = cache_.PictureFor(w.def.backPicture);
  if (!w.enabled) EnableWindow(nw.hwnd, FALSE);
  // Created may already play a movie; every other control is made once Created has set it up,
  // so that none is moved, filled or hidden again one message at a time.
  for (auto& c : w.controls)
    if (c.def.kind == ControlKind::Movie) CreateWithContainers(w, c);
  return true;
}

void Win32Runtime::ViewCreated(model::Window& w) {
  NativeWindow* nw = Native(w);
  if (!nw || !nw->hwnd) return;
  std::vector<int> early;  // containers holding controls made before Created
  for (auto& c : w.controls)
    if (c.native && std::find(early.begin(), early.end(), c.container) == early.end()) early.push_back(c.container);
  CreateControls(w, -1);
  // A control made early was made first, so on top: its container's stacking is set again.
  for (int container : early)
    for (int i : w.stacking) {
      model::Control& c = w.controls[static_cast<size_t>(i)];
      NativeControl* nc = Native(c);
      if (c.container == container && nc && nc->hwnd)
        SetWindowPos(nc->hwnd, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
  ReadBackRect(*nw);
  StartAnimation(*nw);
}

void Win32Runtime::ShowNative(NativeWindow& nw, bool show) {
  if (show) {
    ShowWindow(nw.hwnd, SW_SHOW);
    UpdateWindow(nw.hwnd);
    // Opening the tune is slow under Wine (a file written, MCI opened): it starts right after the
    // first paint has reached the screen.
    PostMessageW(pump_, kStartTuneMessage, reinterpret_cast<WPARAM>(nw.hwnd), 0);
  } else {
    nw.tune.Stop();
    ShowWindow(nw.hwnd, SW_HIDE);
  }
}

void Win32Runtime::ViewShow(model::Window& w) {
  if (NativeWindow* nw = Native(w); nw && nw->hwnd) ShowNative(*nw, w.visible);
}

void Win32Runtime::ViewFront(model::Window& w) {
  NativeWindow* nw = Native(w);
  if (!nw || !nw->hwnd || !w.Shown()) return;
  SetWindowPos(nw->hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  SetForegroundWindow(nw->hwnd);
}

// The window leaves the screen at once (hidden, no name); its objects are freed from the
// message loop, since a handler of its own may still be on the stack.
void Win32Runtime::ViewClose(model::Window& w) {
  NativeWindow* nw = Native(w);
  if (!nw) return;
  nw->tune.Stop();
  if (!nw->hwnd) return;
  KillTimer(nw->hwnd, kAnimationTimer);
  RemoveNameTag(nw->hwnd);
  for (auto& c : w.controls) {
    if (NativeControl* nc = Native(c); nc && nc->hwnd) {
      RemoveNameTag(nc->hwnd);
      controlByHwnd_.erase(nc->hwnd);
    }
  }
  ShowWindow(nw->hwnd, SW_HIDE);
}

void Win32Runtime::ViewFree(model::Window& w) {
  NativeWindow* nw = Native(w);
  if (!nw) return;
  for (auto& c : w.controls)
    if (NativeControl* nc = Native(c)) nc->movie.reset();
  if (nw->hwnd) DestroyWindow(nw->hwnd);
  nw->hwnd = nullptr;
}

void Win32Runtime::ReadBackRect(NativeWindow& nw) {
  RECT rc;
  if (!GetWindowRect(nw.hwnd, &rc)) return;
  nw.window->rect = {rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top};
}

// The window system may grant less than asked (a width beyond what it allows): the model keeps
// what it granted.
void Win32Runtime::ViewPlace(model::Window& w) {
  NativeWindow* nw = Native(w);
  if (!nw || !nw->hwnd) return;
  RECT now;
  if (GetWindowRect(nw->hwnd, &now) && now.left == w.rect.left && now.top == w.rect.top &&
      now.right - now.left == w.rect.width && now.bottom - now.top == w.rect.height)
    return;  // where it is already
  nw->placing = true;
  SetWindowPos(nw->hwnd, nullptr, w.rect.left, w.rect.top, w.rect.width, w.rect.height, SWP_NOZORDER | SWP_NOACTIVATE);
  nw->placing = false;
  ReadBackRect(*nw);
}

void Win32Runtime::ApplyStyle(NativeWindow& nw) {
  const LONG_PTR keep = GetWindowLongPtrW(nw.hwnd, GWL_STYLE) & (WS_VISIBLE | WS_DISABLED | WS_MINIMIZE);
  SetWindowLongPtrW(nw.hwnd, GWL_STYLE, static_cast<LONG_PTR>(StyleFor(*nw.window)) | keep);
  const Rect& r = nw.window->rect;
  nw.placing = true;
  SetWindowPos(nw.hwnd, nullptr, r.left, r.top, r.width, r.height, SWP_FRAMECHANGED | SWP_NOZORDER | SWP_NOACTIVATE);
  nw.placing = false;
  ReadBackRect(nw);
}

void Win32Runtime::ViewWindow(model::Window& w, WindowProp prop) {
  NativeWindow* nw = Native(w);
  if (!nw || !nw->hwnd) return;
  switch (prop) {
    case WindowProp::Enabled: EnableWindow(nw->hwnd, w.enabled ? TRUE : FALSE); break;
    case WindowProp::BorderStyle: ApplyStyle(*nw); break;
    case WindowProp::AlwaysOnTop:
      SetWindowPos(nw->hwnd, w.alwaysOnTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      break;
    default: break;
  }
}

void Win32Runtime::ViewCaption(model::Window& w) {
  if (NativeWindow* nw = Native(w); nw && nw->hwnd) SetWindowTextW(nw->hwnd, Wide(w.caption).c_str());
}

void Win32Runtime::ViewTune(model::Window& w) {
  NativeWindow* nw = Native(w);
  if (!nw || !nw->hwnd) return;
  nw->tune.Stop();
  if (w.Shown()) nw->tune.Start(tuneFiles_, w.tune, nw->hwnd);
}

void Win32Runtime::ViewIcon(model::Window& w) {
  NativeWindow* nw = Native(w);
  if (!nw || !nw->hwnd || w.icon.empty()) return;
  HICON big = cache_.IconFor(w.icon, GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON));
  HICON small = cache_.IconFor(w.icon, GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON));
  // The same icons again change nothing (the window system would still send them to the screen).
  if (!big || big == nw->bigIcon) return;
  nw->bigIcon = big;
  SendMessageW(nw->hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
  SendMessageW(nw->hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small ? small : big));
}

// --- controls --------------------------------------------------------------------------

void Win32Runtime::ViewControl(model::Window& w, model::Control& c, ControlProp prop) {
  NativeControl* nc = Native(c);
  const bool geometry = prop == ControlProp::Left || prop == ControlProp::Top || prop == ControlProp::Width ||
                        prop == ControlProp::Height;
  if (nc && nc->drawn) {
    Redraw(*nc);
    if (geometry) {
      nc->drawnAt = ToRect(c.rect);
      Redraw(*nc);
      GiveWindowsWhereNeeded(w);
    }
    return;
  }
  if (!nc && prop == ControlProp::Visible && c.visible && c.def.kind == ControlKind::GroupBox && w.created) {
    CreateGroupLate(w, c);
    return;
  }
  if (!nc || !nc->hwnd) return;
  switch (prop) {
    case ControlProp::Left:
    case ControlProp::Top:
    case ControlProp::Width:
    case ControlProp::Height:
      MoveWindow(nc->hwnd, c.rect.left, c.rect.top, c.rect.width, c.rect.height, TRUE);
      GiveWindowsWhereNeeded(w);
      break;
    case ControlProp::Visible:
      if (c.visible && nc->childrenPending) CreateControls(*nc->window, c.index);
      ResumeRedraw(*nc);
      ShowWindow(nc->hwnd, c.visible ? SW_SHOWNA : SW_HIDE);
      break;
    case ControlProp::Enabled: EnableWindow(nc->hwnd, c.enabled ? TRUE : FALSE); break;
    case ControlProp::Checked:
      if (nc->pictureButton) Redraw(*nc);
      else SendMessageW(nc->hwnd, BM_SETCHECK, c.checked ? BST_CHECKED : BST_UNCHECKED, 0);
      break;
    case ControlProp::Position:
      if (c.def.kind == ControlKind::ProgressBar) SendMessageW(nc->hwnd, PBM_SETPOS, static_cast<WPARAM>(c.position), 0);
      break;
    case ControlProp::ListIndex:
      if (c.def.kind == ControlKind::ListBox) SendMessageW(nc->hwnd, LB_SETCURSEL, static_cast<WPARAM>(c.listIndex), 0);
      break;
    default: break;
  }
}

void Win32Runtime::ViewText(model::Window&, model::Control& c) {
  NativeControl* nc = Native(c);
  if (nc && nc->drawn) Redraw(*nc);
  if (!nc || !nc->hwnd || nc->movie) return;
  // Our own controls draw the model's text (their WM_SETTEXT repaints them); the window text is
  // kept too, for whoever reads it.
  SetWindowTextW(nc->hwnd, Wide(c.text).c_str());
}

void Win32Runtime::ViewListAdd(model::Window&, model::Control& c) {
  NativeControl* nc = Native(c);
  if (!nc || !nc->hwnd) return;
  // Items come one at a time, often thousands in a row: redrawing and re-scrolling the list
  // after each one costs more than the add. Redraw resumes once the message loop runs again.
  if (!nc->redrawHeld && pump_) {
    SendMessageW(nc->hwnd, WM_SETREDRAW, FALSE, 0);
    nc->redrawHeld = true;
    PostMessageW(pump_, kResumeRedrawMessage, reinterpret_cast<WPARAM>(nc->hwnd), 0);
  }
  const std::wstring text = Wide(c.items.back());
  // Straight to the list box's own procedure: ours does nothing with the message.
  if (nc->baseProc) CallWindowProcW(nc->baseProc, nc->hwnd, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  else SendMessageW(nc->hwnd, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void Win32Runtime::ResumeRedraw(NativeControl& nc) {
  if (!nc.redrawHeld) return;
  nc.redrawHeld = false;
  // WM_SETREDRAW also sets WS_VISIBLE again; a hidden list stays hidden.
  SendMessageW(nc.hwnd, WM_SETREDRAW, TRUE, 0);
  if (!nc.control->visible) ShowWindow(nc.hwnd, SW_HIDE);
  RedrawWindow(nc.hwnd, nullptr, nullptr, RDW_ERASE | RDW_FRAME | RDW_INVALIDATE);
}

void Win32Runtime::ViewRaise(model::Window& w, model::Control& c) {
  NativeControl* nc = Native(c);
  if (nc && nc->drawn) {
    Redraw(*nc);
    GiveWindowsWhereNeeded(w);  // now over a window of its container, it needs one itself
  } else if (nc && nc->hwnd) {
    SetWindowPos(nc->hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
}

void Win32Runtime::ViewProgramEnded() { PostQuitMessage(ExitCode()); }

}  // namespace park::win32
