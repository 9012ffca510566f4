#include "park/runtime/win32/win32_runtime.h"

#include <commctrl.h>

#include <objbase.h>

#include <algorithm>
#include <system_error>

#include "common/file_io.h"
#include "common/text.h"
#include "park/runtime/win32/control_factory.h"
#include "park/runtime/win32/painting.h"
#include "park/runtime/win32/system_services.h"

namespace park::win32 {

namespace {

const wchar_t kNameProp[] = L"MirakoName";

void TagWithName(HWND hwnd, const std::string& name) {
  ATOM atom = GlobalAddAtomW(W(name).c_str());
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
std::wstring W(const std::string& utf8) { return mirako::Utf8ToWide(utf8); }
RECT ToRect(const Rect& r) { return RECT{r.left, r.top, r.left + r.width, r.top + r.height}; }

HWND HostOf(NativeControl& nc) {
  model::Window& w = *nc.window;
  if (nc.control->container < 0) return Native(w)->hwnd;
  NativeControl* box = Native(w.controls[static_cast<size_t>(nc.control->container)]);
  return box ? box->hwnd : nullptr;
}
COLORREF Ref(uint32_t rgb) { return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

Win32Runtime::Win32Runtime(HINSTANCE instance) : instance_(instance) {
  RegisterWindowClasses(instance);
  pump_ = CreateWindowExW(0, kPumpClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, this);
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

void Win32Runtime::ViewCreate(model::Window& w) {
  auto owned = std::make_unique<NativeWindow>();
  NativeWindow& nw = *owned;
  w.native = std::move(owned);
  nw.rt = this;
  nw.window = &w;
  nw.placing = true;
  const wchar_t* cls = ClassFor(w);
  CreateWindowExW(ExStyleFor(w), cls, W(w.caption).c_str(), StyleFor(w), w.rect.left, w.rect.top, w.rect.width,
                  w.rect.height, nullptr, nullptr, instance_, &nw);
  nw.placing = false;
  if (!nw.hwnd) return;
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

void Win32Runtime::CreateWithContainers(model::Window& w, model::Control& c) {
  if (c.native) return;
  HWND parent = Native(w)->hwnd;
  if (c.container >= 0) {
    model::Control& box = w.controls[static_cast<size_t>(c.container)];
    CreateWithContainers(w, box);
    NativeControl* nb = Native(box);
    if (!nb || !nb->hwnd) return;
    parent = nb->hwnd;
  }
  CreateNativeControl(*this, w, c, parent);
}

namespace {
std::vector<bool> HaveWindows(model::Window& w) {
  std::vector<bool> windowed(w.controls.size(), false);
  for (auto& c : w.controls)
    if (NativeControl* nc = Native(c)) windowed[static_cast<size_t>(c.index)] = nc->hwnd != nullptr;
  return windowed;
}
}  // namespace

// The controls of one container in their listed order: a new child window goes below its
// siblings, so the first row ends on top. Pictures, labels, links and picture buttons are
// drawn by the container itself unless they lie over a control with a window: under Wine every
// child window costs as much to make and show as a whole screen of drawing. A hidden group box
// and its controls are made when it first shows (the parent panel is hidden through most runs).
void Win32Runtime::CreateControls(model::Window& w, int container) {
  NativeWindow& nw = *Native(w);
  HWND parent = nw.hwnd;
  if (container >= 0) {
    NativeControl* box = Native(w.controls[static_cast<size_t>(container)]);
    if (!box || !box->hwnd) return;
    parent = box->hwnd;
    box->childrenPending = false;
  }
  const std::vector<bool> needs = model::NeedsWindow(w, HaveWindows(w));
  for (auto& c : w.controls) {
    if (c.container != container) continue;
    if (c.def.kind == ControlKind::GroupBox && !c.visible && !c.native) continue;
    const bool drawn = model::Lightweight(c) && !needs[static_cast<size_t>(c.index)];
    if (!c.native) CreateNativeControl(*this, w, c, parent, drawn);
    if (c.def.kind != ControlKind::GroupBox) continue;
    if (c.visible) CreateControls(w, c.index);
    else if (NativeControl* box = Native(c)) box->childrenPending = true;
  }
  if (container >= 0) StartAnimation(nw);
}

// A group box made only now, when it first shows: in its place in the stacking, then its controls.
void Win32Runtime::CreateGroupLate(model::Window& w, model::Control& box) {
  CreateWithContainers(w, box);
  NativeControl* nb = Native(box);
  if (!nb || !nb->hwnd) return;
  PlaceInStacking(w, box);
  CreateControls(w, box.index);
}

void Win32Runtime::PlaceInStacking(model::Window& w, model::Control& c) {
  // Right under the nearest control above it that has a window in the same container.
  HWND after = HWND_TOP;
  for (int i : w.stacking) {
    if (i == c.index) break;
    model::Control& o = w.controls[static_cast<size_t>(i)];
    NativeControl* on = Native(o);
    if (o.container == c.container && on && on->hwnd) after = on->hwnd;
  }
  SetWindowPos(Native(c)->hwnd, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void Win32Runtime::GiveWindowsWhereNeeded(model::Window& w) {
  const std::vector<bool> needs = model::NeedsWindow(w, HaveWindows(w));
  for (auto& c : w.controls) {
    NativeControl* nc = Native(c);
    if (nc && nc->drawn && needs[static_cast<size_t>(c.index)]) MakeWindowed(w, c);
  }
}

void Win32Runtime::MakeWindowed(model::Window& w, model::Control& c) {
  NativeWindow& nw = *Native(w);
  NativeControl& old = *Native(c);
  HWND host = HostOf(old);
  const RECT was = old.drawnAt;
  if (nw.pressed == &old) {
    nw.pressed = nullptr;
    if (GetCapture() == host) ReleaseCapture();
  }
  if (nw.hot == &old) nw.hot = nullptr;
  if (nw.focusDrawn == c.index) nw.focusDrawn = -1;
  const bool visited = old.visited;
  const size_t frame = old.frame;
  c.native.reset();
  CreateNativeControl(*this, w, c, host);
  if (host) InvalidateRect(host, &was, FALSE);
  NativeControl* nc = Native(c);
  if (!nc || !nc->hwnd) return;
  nc->visited = visited;
  nc->frame = frame;
  PlaceInStacking(w, c);
}

void Win32Runtime::InvalidateDrawn(NativeControl& nc) {
  if (HWND host = HostOf(nc)) InvalidateRect(host, &nc.drawnAt, FALSE);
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
  if (NativeWindow* nw = Native(w); nw && nw->hwnd) SetWindowTextW(nw->hwnd, W(w.caption).c_str());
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
    InvalidateDrawn(*nc);
    if (geometry) {
      nc->drawnAt = ToRect(c.rect);
      InvalidateDrawn(*nc);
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
      if (nc->ownerDrawn) InvalidateRect(nc->hwnd, nullptr, FALSE);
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
  if (nc && nc->drawn) InvalidateDrawn(*nc);
  if (!nc || !nc->hwnd || nc->movie) return;
  // Our own controls draw the model's text (their WM_SETTEXT repaints them); the window text is
  // kept too, for whoever reads it.
  SetWindowTextW(nc->hwnd, W(c.text).c_str());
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
  const std::wstring text = W(c.items.back());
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
    InvalidateDrawn(*nc);
    GiveWindowsWhereNeeded(w);  // now over a window of its container, it needs one itself
  } else if (nc && nc->hwnd) {
    SetWindowPos(nc->hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
}

void Win32Runtime::ViewProgramEnded() { PostQuitMessage(0); }

// --- animation -------------------------------------------------------------------------

void Win32Runtime::StartAnimation(NativeWindow& nw) {
  // One clock for every animated picture of the window: the shortest frame delay.
  int delay = 0;
  auto consider = [&delay](const std::shared_ptr<Picture>& p) {
    if (p && p->Animated()) delay = delay == 0 ? p->delaysMs[0] : std::min(delay, p->delaysMs[0]);
  };
  consider(nw.backPicture);
  for (auto& c : nw.window->controls)
    if (NativeControl* nc = Native(c)) consider(nc->picture);
  if (delay > 0) SetTimer(nw.hwnd, kAnimationTimer, static_cast<UINT>(std::min(delay, 1000)), nullptr);
}

void Win32Runtime::TickAnimation(NativeWindow& nw) {
  if (nw.backPicture && nw.backPicture->Animated()) {
    nw.backFrame = (nw.backFrame + 1) % nw.backPicture->frames.size();
    InvalidateRect(nw.hwnd, nullptr, FALSE);
  }
  for (auto& c : nw.window->controls) {
    NativeControl* nc = Native(c);
    if (nc && (nc->hwnd || nc->drawn) && nc->picture && nc->picture->Animated()) {
      nc->frame = (nc->frame + 1) % nc->picture->frames.size();
      if (nc->drawn) InvalidateDrawn(*nc);
      else InvalidateRect(nc->hwnd, nullptr, FALSE);
    }
  }
  InvalidateSeeThrough(nw);
}

// Controls that show what lies beneath them are drawn again when it moves.
void Win32Runtime::InvalidateSeeThrough(NativeWindow& nw) {
  for (auto& c : nw.window->controls) {
    NativeControl* nc = Native(c);
    if (!nc || !nc->hwnd || !c.visible) continue;
    const bool see = nc->ownerDrawn || (SeeThrough(c) && (c.def.kind == ControlKind::Label ||
                                                           c.def.kind == ControlKind::Hyperlink ||
                                                           c.def.kind == ControlKind::PictureBox));
    if (see) InvalidateRect(nc->hwnd, nullptr, FALSE);
  }
}

// --- services --------------------------------------------------------------------------

void Win32Runtime::SetVisualStyle(int) {
  // The manifest already selects the themed common controls: nothing to switch at run time.
}

void Win32Runtime::ShowMessage(const std::string& text, const std::string& caption) {
  HWND owner = nullptr;
  if (model::Window* w = WindowOf(GetActiveWindow())) owner = Native(*w)->hwnd;
  if (!owner) {
    const auto& windows = Windows();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
      if ((*it)->Shown() && Native(**it)) {
        owner = Native(**it)->hwnd;
        break;
      }
  }
  const std::wstring shown = W(caption.empty() ? MessageCaption() : caption);
  ::MessageBoxW(owner, W(text).c_str(), shown.c_str(), MB_OK);
}

uint32_t Win32Runtime::TickCount() { return GetTickCount(); }
std::string Win32Runtime::ProgramFolder() { return win32::ProgramFolder(); }
int Win32Runtime::ScreenWidth() { return GetSystemMetrics(SM_CXSCREEN); }
int Win32Runtime::ScreenHeight() { return GetSystemMetrics(SM_CYSCREEN); }

namespace {
class Win32FileSearch : public FileSearchHandle {
 public:
  explicit Win32FileSearch(const std::string& pattern) : search_(pattern) {}
  std::string Next() override { return search_.Next(); }

 private:
  mirako::FileSearch search_;
};
}  // namespace

std::unique_ptr<FileSearchHandle> Win32Runtime::FindFiles(const std::string& pattern) {
  return std::make_unique<Win32FileSearch>(pattern);
}

std::optional<std::string> Win32Runtime::ReadFile(const std::string& path) { return mirako::ReadWholeFile(path); }

bool Win32Runtime::WriteFileAtomic(const std::string& path, const std::string& bytes) {
  return mirako::WriteFileAtomic(path, bytes) == mirako::WriteResult::Ok;
}

std::string Win32Runtime::HttpGet(const std::string& url) {
  auto it = prefetched_.find(url);
  if (it == prefetched_.end()) return win32::HttpGet(url, UserAgent());
  std::shared_ptr<PendingFetch> fetch = std::move(it->second);
  prefetched_.erase(it);
  return AwaitHttpGet(*fetch);
}

void Win32Runtime::PrefetchHttpGet(const std::string& url) { prefetched_[url] = BeginHttpGet(url, UserAgent()); }
void Win32Runtime::ShellOpen(const std::string& address) { win32::ShellOpen(address); }
bool Win32Runtime::StartProgram(const std::string& commandLine) { return win32::StartProgram(commandLine); }
std::string Win32Runtime::DesktopFolder() { return win32::DesktopFolder(); }
// Writing the shortcut goes through the shell's link object, which takes longer than all the rest
// of the start window's set-up, and slows it down beside it: it is written on a thread of its
// own once the message loop runs, when the start window is on the screen.
bool Win32Runtime::CreateShortcut(const std::string& linkPath, const std::string& target) {
  shortcutWanted_.emplace(linkPath, target);
  if (!pump_ || !PostMessageW(pump_, kWriteShortcutMessage, 0, 0)) StartShortcutWriter();
  return true;
}

void Win32Runtime::StartShortcutWriter() {
  if (!shortcutWanted_) return;
  const auto [linkPath, target] = *shortcutWanted_;
  shortcutWanted_.reset();
  if (shortcutWriter_.joinable()) shortcutWriter_.join();
  try {
    shortcutWriter_ = std::thread([linkPath, target] {
      const bool com = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
      win32::CreateShortcut(linkPath, target);
      if (com) CoUninitialize();
    });
  } catch (const std::system_error&) {
    win32::CreateShortcut(linkPath, target);
  }
}

void Win32Runtime::BeginBusy() {
  ++busy_;
  SetCursor(LoadCursorW(nullptr, IDC_WAIT));
}

void Win32Runtime::EndBusy() {
  if (busy_ > 0) --busy_;
  if (busy_ == 0) {
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    POINT pt;
    GetCursorPos(&pt);
    SetCursorPos(pt.x, pt.y);  // lets the window under the mouse set its own cursor again
  }
}

void Win32Runtime::ExitProcess(int code) {
  StartShortcutWriter();
  if (shortcutWriter_.joinable()) shortcutWriter_.join();
  for (const auto& w : Windows())
    if (NativeWindow* nw = Native(*w)) nw->tune.Stop();
  tuneFiles_.DeleteAll();
  ::ExitProcess(static_cast<UINT>(code));
}

}  // namespace park::win32
