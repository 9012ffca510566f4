#include "park/runtime/win32/win32_runtime.h"

#include <commctrl.h>
#include <mmsystem.h>
#include <windowsx.h>

#include <algorithm>

#include "common/file_io.h"
#include "common/text.h"
#include "park/runtime/win32/system_services.h"

namespace park::win32 {
namespace {

const wchar_t kWindowClass[] = L"MirakoWindow";
const wchar_t kControlClass[] = L"MirakoControl";
const wchar_t kSchedulerClass[] = L"MirakoScheduler";
const wchar_t kNameProp[] = L"MirakoName";
const char kMainWindow[] = "MainWindow";
const wchar_t kNeutralCaption[] = L"Mirako学习乐园";
constexpr UINT_PTR kAnimationTimer = 1;
constexpr UINT_PTR kSchedulerTimer = 1;
// Posted to the scheduler window: wParam is a list box whose redraw was held by ListAdd.
constexpr UINT kResumeRedrawMessage = WM_APP + 1;
// Posted to the scheduler window: wParam is a park window just shown, whose tune starts now.
constexpr UINT kStartTuneMessage = WM_APP + 2;
constexpr UINT kFirstControlId = 1000;

COLORREF Ref(uint32_t rgb) { return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

std::wstring W(const std::string& s) { return mirako::Utf8ToWide(s); }

void TagWithName(HWND hwnd, const std::string& name) {
  ATOM atom = GlobalAddAtomW(W(name).c_str());
  SetPropW(hwnd, kNameProp, reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(atom)));
}

void RemoveNameTag(HWND hwnd) {
  HANDLE h = RemovePropW(hwnd, kNameProp);
  if (h) GlobalDeleteAtom(static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(h)));
}

std::wstring WindowText(HWND hwnd) {
  int n = GetWindowTextLengthW(hwnd);
  std::wstring s(static_cast<size_t>(n) + 1, L'\0');
  n = GetWindowTextW(hwnd, &s[0], n + 1);
  s.resize(static_cast<size_t>(std::max(n, 0)));
  return s;
}

DWORD StyleFor(const WindowDef& def, int border) {
  DWORD style = WS_POPUP | WS_CLIPCHILDREN | WS_SYSMENU;
  if (border != 0) style |= WS_CAPTION;
  if (def.minimizeBox) style |= WS_MINIMIZEBOX;
  return style;
}

DWORD ExStyleFor(const WindowDef& def, bool topmost) {
  DWORD ex = def.taskbar ? WS_EX_APPWINDOW : WS_EX_TOOLWINDOW;
  if (topmost) ex |= WS_EX_TOPMOST;
  return ex;
}

LRESULT CALLBACK ParkWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCCREATE) {
    auto* cs = reinterpret_cast<CREATESTRUCTW*>(lp);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
    static_cast<ParkWindow*>(cs->lpCreateParams)->hwnd = hwnd;
  }
  auto* w = reinterpret_cast<ParkWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!w || w->closed) return DefWindowProcW(hwnd, msg, wp, lp);
  return w->rt->WindowProc(w, hwnd, msg, wp, lp);
}

LRESULT CALLBACK ParkControlProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCCREATE) {
    auto* cs = reinterpret_cast<CREATESTRUCTW*>(lp);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
    static_cast<ParkControl*>(cs->lpCreateParams)->hwnd = hwnd;
  }
  auto* c = reinterpret_cast<ParkControl*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!c || c->window->closed) return DefWindowProcW(hwnd, msg, wp, lp);
  return c->window->rt->ControlProc(c, hwnd, msg, wp, lp);
}

// Standard controls are subclassed by replacing their window procedure: under Wine the comctl32
// subclass chain makes every message (each list box item added, say) many times dearer.
LRESULT CALLBACK ParkSubclassProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  auto* c = reinterpret_cast<ParkControl*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!c || !c->baseProc) return DefWindowProcW(hwnd, msg, wp, lp);
  if (c->window->closed) return CallWindowProcW(c->baseProc, hwnd, msg, wp, lp);
  return c->window->rt->SubclassProc(c, hwnd, msg, wp, lp);
}

LRESULT CALLBACK SchedulerWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCCREATE) {
    auto* cs = reinterpret_cast<CREATESTRUCTW*>(lp);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
  }
  auto* rt = reinterpret_cast<Win32Runtime*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!rt) return DefWindowProcW(hwnd, msg, wp, lp);
  return rt->SchedulerProc(hwnd, msg, wp, lp);
}

// Offscreen drawing for one paint, so layered drawing does not flicker.
class BufferedPaint {
 public:
  BufferedPaint(HDC target, const RECT& rc) : target_(target), rc_(rc) {
    dc_ = CreateCompatibleDC(target);
    bmp_ = CreateCompatibleBitmap(target, std::max(1L, rc.right - rc.left), std::max(1L, rc.bottom - rc.top));
    old_ = SelectObject(dc_, bmp_);
    SetViewportOrgEx(dc_, -rc.left, -rc.top, nullptr);
  }
  ~BufferedPaint() {
    SetViewportOrgEx(dc_, 0, 0, nullptr);
    BitBlt(target_, rc_.left, rc_.top, rc_.right - rc_.left, rc_.bottom - rc_.top, dc_, 0, 0, SRCCOPY);
    SelectObject(dc_, old_);
    DeleteObject(bmp_);
    DeleteDC(dc_);
  }
  HDC dc() const { return dc_; }

 private:
  HDC target_, dc_;
  HBITMAP bmp_;
  HGDIOBJ old_;
  RECT rc_;
};

}  // namespace

bool ParkControl::Transparent() const {
  return !def.backColor && def.gradient.empty() && def.kind != ControlKind::GroupBox;
}

ParkControl* ParkWindow::Find(const std::string& name) {
  for (auto& c : controls)
    if (c->def.name == name) return c.get();
  return nullptr;
}

// ---------------------------------------------------------------------------------------
namespace {
void RegisterWindowClass(HINSTANCE instance, const wchar_t* name, WNDPROC proc, UINT style) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.style = style;
  wc.lpfnWndProc = proc;
  wc.hInstance = instance;
  wc.lpszClassName = name;
  RegisterClassExW(&wc);
}
}  // namespace

Win32Runtime::Win32Runtime(HINSTANCE instance) : instance_(instance) {
  RegisterWindowClass(instance, kWindowClass, ParkWindowProc, CS_DBLCLKS);
  RegisterWindowClass(instance, kControlClass, ParkControlProc, CS_DBLCLKS);
  RegisterWindowClass(instance, kSchedulerClass, SchedulerWindowProc, 0);
  scheduler_ = CreateWindowExW(0, kSchedulerClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, this);

  // The default GUI font has no Chinese in it; a GB2312 font of the same size has.
  defaultFont_ = CreateFontW(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, GB2312_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"");
}

Win32Runtime::~Win32Runtime() {
  for (auto& w : windows_) StopTune(w.get());
  for (auto& w : windows_) DestroyParkWindow(w.get());
  graveyard_.clear();
  windows_.clear();
  if (scheduler_) DestroyWindow(scheduler_);
  for (auto& f : fonts_) DeleteObject(f.second);
  for (auto& b : brushes_) DeleteObject(b.second);
  for (auto& c : cursors_)
    if (c.second) DestroyCursor(c.second);
  for (auto& t : tuneFiles_) DeleteFileW(t.second.c_str());
  if (defaultFont_) DeleteObject(defaultFont_);
}

void Win32Runtime::SetHandlers(const HandlerTable* handlers) { handlers_ = handlers; }

ParkWindow* Win32Runtime::FindWindowByName(const std::string& name) {
  for (auto& w : windows_)
    if (w->def.name == name) return w.get();
  return nullptr;
}

ParkControl* Win32Runtime::FindControl(const std::string& window, const std::string& control) {
  ParkWindow* w = FindWindowByName(window);
  return w ? w->Find(control) : nullptr;
}

ParkControl* Win32Runtime::ControlOf(HWND hwnd) {
  auto it = controlByHwnd_.find(hwnd);
  return it == controlByHwnd_.end() ? nullptr : it->second;
}

ParkWindow* Win32Runtime::WindowOf(HWND hwnd) {
  if (!hwnd) return nullptr;
  HWND root = GetAncestor(hwnd, GA_ROOT);
  for (auto& w : windows_)
    if (w->hwnd == root) return w.get();
  return nullptr;
}

bool Win32Runtime::HasBinding(const std::vector<Binding>& events, EventKind kind) const {
  for (const auto& b : events)
    if (b.event == kind) return true;
  return false;
}

void Win32Runtime::Invoke(const std::vector<Binding>& events, EventKind kind) {
  if (!handlers_) return;
  // Copies: the handler may close the window that owns the bindings.
  std::vector<Binding> matching;
  for (const auto& b : events)
    if (b.event == kind) matching.push_back(b);
  for (const auto& b : matching) handlers_->Invoke(b.handler, b.arg);
}

HFONT Win32Runtime::FontFor(const FontDef& f) {
  if (f.IsDefault()) return defaultFont_;
  std::string key = std::to_string(f.height) + "/" + std::to_string(f.weight) + "/" + std::to_string(f.charset) + "/" + f.face;
  auto it = fonts_.find(key);
  if (it != fonts_.end()) return it->second;
  HFONT font = CreateFontW(-f.height, 0, 0, 0, f.weight, FALSE, FALSE, FALSE, static_cast<BYTE>(f.charset),
                           OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                           W(f.face).c_str());
  fonts_[key] = font;
  return font;
}

HBRUSH Win32Runtime::BrushFor(uint32_t rgb) {
  auto it = brushes_.find(rgb);
  if (it != brushes_.end()) return it->second;
  HBRUSH b = CreateSolidBrush(Ref(rgb));
  brushes_[rgb] = b;
  return b;
}

HCURSOR Win32Runtime::CursorFor(const std::string& name) {
  if (name.empty()) return nullptr;
  if (name == "hand") return LoadCursorW(nullptr, IDC_HAND);
  auto it = cursors_.find(name);
  if (it != cursors_.end()) return it->second;
  HCURSOR c = CursorFromAsset(name);
  cursors_[name] = c;
  return c;
}

// --- windows ---------------------------------------------------------------------------
void Win32Runtime::LoadWindow(const WindowDef& def) {
  if (FindWindowByName(def.name)) return;
  auto owned = std::make_unique<ParkWindow>();
  ParkWindow* w = owned.get();
  w->rt = this;
  w->def = def;
  w->borderStyle = def.borderStyle;
  w->wantVisible = def.visible;
  w->tune = def.tune;
  windows_.push_back(std::move(owned));

  int x = def.rect.left, y = def.rect.top;
  if (def.centred) {
    x = (ScreenWidth() - def.rect.width) / 2;
    y = (ScreenHeight() - def.rect.height) / 2;
  }
  CreateWindowExW(ExStyleFor(def, def.alwaysOnTop), kWindowClass, W(def.caption).c_str(), StyleFor(def, def.borderStyle),
                  x, y, def.rect.width, def.rect.height, nullptr, nullptr, instance_, w);
  if (!w->hwnd) {
    windows_.pop_back();
    return;
  }
  TagWithName(w->hwnd, def.name);
  if (!def.icon.empty()) SetWindowIcon(def.name, def.icon, "");
  w->cursor = CursorFor(def.cursor);
  w->backPicture = LoadPicture(def.backPicture);
  if (!def.enabled) EnableWindow(w->hwnd, FALSE);

  long z = 0;
  for (const auto& cd : def.controls) {
    auto c = std::make_unique<ParkControl>();
    c->window = w;
    c->def = cd;
    c->z = z++;
    c->visible = cd.visible;
    c->enabled = cd.enabled;
    c->checked = cd.checked;
    c->address = cd.address;
    c->period = cd.period;
    w->controls.push_back(std::move(c));
  }
  for (auto& c : w->controls) {
    if (!c->def.parent.empty()) c->container = w->Find(c->def.parent);
    if (c->container == c.get() || (c->container && c->container->def.kind != ControlKind::GroupBox)) c->container = nullptr;
  }
  for (auto& c : w->controls) CreateControl(w, c.get());
  // Stacking order: the first row lies on top; a control's window goes below those before it.
  for (auto& c : w->controls)
    if (c->hwnd) SetWindowPos(c->hwnd, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  uint32_t now = TickCount();
  for (auto& c : w->controls)
    if (c->def.kind == ControlKind::Timer) c->timerStart = now;
  ScheduleTimers();
  StartAnimation(w);

  std::string name = def.name;
  Invoke(w->def.events, EventKind::Created);
  w = FindWindowByName(name);
  if (!w || w->closed) return;
  w->creating = false;
  if (w->wantVisible) ShowParkWindow(w, true);
}

void Win32Runtime::CreateControl(ParkWindow* w, ParkControl* c) {
  if (c->hwnd || c->def.kind == ControlKind::Timer) return;
  HWND parent = w->hwnd;
  if (c->container) {
    CreateControl(w, c->container);
    if (c->container->hwnd) parent = c->container->hwnd;
  }
  const ControlDef& d = c->def;
  DWORD style = WS_CHILD | WS_CLIPSIBLINGS | (c->visible ? WS_VISIBLE : 0) | (c->enabled ? 0 : WS_DISABLED) |
                (d.tabStop ? WS_TABSTOP : 0);
  DWORD ex = 0;
  const wchar_t* cls = kControlClass;
  bool standard = true;
  c->picture = LoadPicture(d.picture);
  c->cursor = CursorFor(d.cursor);
  c->font = FontFor(d.font);
  HMENU id = reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kFirstControlId + c->z));
  switch (d.kind) {
    case ControlKind::Button:
      cls = L"BUTTON";
      c->ownerDrawn = !d.picture.empty();
      style |= c->ownerDrawn ? BS_OWNERDRAW : (d.defaultButton ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
      break;
    case ControlKind::RadioButton:
      cls = L"BUTTON";
      c->ownerDrawn = !d.picture.empty();
      style |= c->ownerDrawn ? BS_OWNERDRAW : BS_RADIOBUTTON;
      break;
    case ControlKind::EditBox:
      cls = L"EDIT";
      ex |= WS_EX_CLIENTEDGE;
      style |= ES_AUTOHSCROLL;
      if (d.align == HAlign::Centre) style |= ES_CENTER;
      if (d.align == HAlign::Right) style |= ES_RIGHT;
      if (d.password) style |= ES_PASSWORD;
      if (d.digitsOnly) style |= ES_NUMBER;
      break;
    case ControlKind::ListBox:
      cls = L"LISTBOX";
      ex |= WS_EX_CLIENTEDGE;
      style |= LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL;
      break;
    case ControlKind::ProgressBar:
      cls = PROGRESS_CLASSW;
      break;
    case ControlKind::GroupBox:
      style |= WS_CLIPCHILDREN;
      standard = false;
      break;
    case ControlKind::Movie: {
      RECT rc{d.rect.left, d.rect.top, d.rect.left + d.rect.width, d.rect.top + d.rect.height};
      c->movie = CreateMovieHost(
          parent, rc, [this] { return TickCount(); },
          [this, c] {
            if (!c->window->closed) Invoke(c->def.events, EventKind::DoubleClick);
          });
      if (!c->movie) return;
      c->hwnd = c->movie->Window();
      c->movie->SetCursor(c->cursor ? c->cursor : LoadCursorW(nullptr, IDC_ARROW));
      if (!c->visible) ShowWindow(c->hwnd, SW_HIDE);
      if (!c->enabled) EnableWindow(c->hwnd, FALSE);
      controlByHwnd_[c->hwnd] = c;
      TagWithName(c->hwnd, d.name);
      return;
    }
    default:
      standard = false;
      break;
  }
  HWND made = CreateWindowExW(ex, cls, W(d.text).c_str(), style, d.rect.left, d.rect.top, d.rect.width, d.rect.height,
                              parent, id, instance_, standard ? nullptr : c);
  if (standard) c->hwnd = made;
  if (!c->hwnd) return;
  controlByHwnd_[c->hwnd] = c;
  TagWithName(c->hwnd, d.name);
  SendMessageW(c->hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(c->font), FALSE);
  if (standard) {
    SetWindowLongPtrW(c->hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(c));
    c->baseProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(c->hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ParkSubclassProc)));
  }
  switch (d.kind) {
    case ControlKind::EditBox:
      if (d.maxLength > 0) SendMessageW(c->hwnd, EM_SETLIMITTEXT, static_cast<WPARAM>(d.maxLength), 0);
      if (d.password) SendMessageW(c->hwnd, EM_SETPASSWORDCHAR, L'*', 0);
      break;
    case ControlKind::ProgressBar:
      SendMessageW(c->hwnd, PBM_SETRANGE32, static_cast<WPARAM>(d.rangeMin), static_cast<LPARAM>(d.rangeMax));
      SendMessageW(c->hwnd, PBM_SETPOS, static_cast<WPARAM>(d.position), 0);
      break;
    case ControlKind::RadioButton:
      if (!c->ownerDrawn) SendMessageW(c->hwnd, BM_SETCHECK, c->checked ? BST_CHECKED : BST_UNCHECKED, 0);
      break;
    default:
      break;
  }
}

bool Win32Runtime::IsLoaded(const std::string& window) { return FindWindowByName(window) != nullptr; }

void Win32Runtime::CloseWindow(const std::string& window) {
  if (window == kMainWindow) {
    if (!FindWindowByName(window)) return;
    while (!windows_.empty()) DestroyParkWindow(windows_.back().get());
    PostQuitMessage(0);
    return;
  }
  if (ParkWindow* w = FindWindowByName(window)) DestroyParkWindow(w);
}

// The window leaves the park at once (hidden, no name, not loaded); its objects are freed
// from the message loop, since a handler of its own may still be on the stack.
void Win32Runtime::DestroyParkWindow(ParkWindow* w) {
  StopTune(w);
  KillTimer(w->hwnd, kAnimationTimer);
  w->closed = true;
  if (w->hwnd) RemoveNameTag(w->hwnd);
  for (auto& c : w->controls) {
    if (c->hwnd) {
      RemoveNameTag(c->hwnd);
      controlByHwnd_.erase(c->hwnd);
    }
  }
  if (w->hwnd) ShowWindow(w->hwnd, SW_HIDE);
  for (auto it = windows_.begin(); it != windows_.end(); ++it) {
    if (it->get() == w) {
      graveyard_.push_back(std::move(*it));
      windows_.erase(it);
      break;
    }
  }
  ScheduleTimers();
}

void Win32Runtime::UserCloseRequest(ParkWindow* w) {
  if (w->def.refuseUserClose) return;
  if (HasBinding(w->def.events, EventKind::Closing)) {
    Invoke(w->def.events, EventKind::Closing);
    return;
  }
  CloseWindow(w->def.name);
}

void Win32Runtime::ShowParkWindow(ParkWindow* w, bool show) {
  if (show) {
    ShowWindow(w->hwnd, SW_SHOW);
    UpdateWindow(w->hwnd);
    // Opening the tune is slow under Wine (a file written, MCI opened): it starts right after the
    // first paint has reached the screen.
    PostMessageW(scheduler_, kStartTuneMessage, reinterpret_cast<WPARAM>(w->hwnd), 0);
  } else {
    StopTune(w);
    ShowWindow(w->hwnd, SW_HIDE);
  }
}

void Win32Runtime::ApplyBorderStyle(ParkWindow* w, int style, bool keepRect) {
  RECT rc;
  GetWindowRect(w->hwnd, &rc);
  LONG_PTR old = GetWindowLongPtrW(w->hwnd, GWL_STYLE);
  LONG_PTR keep = old & (WS_VISIBLE | WS_DISABLED | WS_MINIMIZE);
  w->borderStyle = style;
  SetWindowLongPtrW(w->hwnd, GWL_STYLE, static_cast<LONG_PTR>(StyleFor(w->def, style)) | keep);
  UINT flags = SWP_FRAMECHANGED | SWP_NOZORDER | SWP_NOACTIVATE;
  if (!keepRect) flags |= SWP_NOMOVE | SWP_NOSIZE;
  SetWindowPos(w->hwnd, nullptr, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, flags);
}

int Win32Runtime::GetWindowInt(const std::string& window, WindowProp prop) {
  ParkWindow* w = FindWindowByName(window);
  if (!w) return 0;
  RECT rc;
  GetWindowRect(w->hwnd, &rc);
  switch (prop) {
    case WindowProp::Left: return rc.left;
    case WindowProp::Top: return rc.top;
    case WindowProp::Width: return rc.right - rc.left;
    case WindowProp::Height: return rc.bottom - rc.top;
    case WindowProp::Centred: return w->def.centred ? 1 : 0;
    case WindowProp::BorderStyle: return w->borderStyle;
    case WindowProp::AlwaysOnTop: return (GetWindowLongPtrW(w->hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST) ? 1 : 0;
    case WindowProp::Visible: return (w->creating ? w->wantVisible : IsWindowVisible(w->hwnd) != FALSE) ? 1 : 0;
    case WindowProp::Enabled: return IsWindowEnabled(w->hwnd) ? 1 : 0;
  }
  return 0;
}

void Win32Runtime::SetWindowInt(const std::string& window, WindowProp prop, int value) {
  ParkWindow* w = FindWindowByName(window);
  if (!w) return;
  RECT rc;
  GetWindowRect(w->hwnd, &rc);
  const UINT moveFlags = SWP_NOZORDER | SWP_NOACTIVATE;
  switch (prop) {
    case WindowProp::Left:
      SetWindowPos(w->hwnd, nullptr, value, rc.top, 0, 0, moveFlags | SWP_NOSIZE);
      break;
    case WindowProp::Top:
      SetWindowPos(w->hwnd, nullptr, rc.left, value, 0, 0, moveFlags | SWP_NOSIZE);
      break;
    case WindowProp::Width:
      SetWindowPos(w->hwnd, nullptr, 0, 0, value, rc.bottom - rc.top, moveFlags | SWP_NOMOVE);
      break;
    case WindowProp::Height:
      SetWindowPos(w->hwnd, nullptr, 0, 0, rc.right - rc.left, value, moveFlags | SWP_NOMOVE);
      break;
    case WindowProp::Centred:
      if (value == 1)
        SetWindowPos(w->hwnd, nullptr, (ScreenWidth() - (rc.right - rc.left)) / 2,
                     (ScreenHeight() - (rc.bottom - rc.top)) / 2, 0, 0, moveFlags | SWP_NOSIZE);
      break;
    case WindowProp::BorderStyle:
      ApplyBorderStyle(w, value == 0 ? 0 : 2, true);
      break;
    case WindowProp::AlwaysOnTop:
      SetWindowPos(w->hwnd, value ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      break;
    case WindowProp::Visible:
      if (w->creating) w->wantVisible = value != 0;
      else if ((IsWindowVisible(w->hwnd) != FALSE) != (value != 0)) ShowParkWindow(w, value != 0);
      break;
    case WindowProp::Enabled:
      EnableWindow(w->hwnd, value ? TRUE : FALSE);
      break;
  }
}

std::string Win32Runtime::GetCaption(const std::string& window) {
  ParkWindow* w = FindWindowByName(window);
  return w ? mirako::WideToUtf8(WindowText(w->hwnd)) : "";
}

void Win32Runtime::SetCaption(const std::string& window, const std::string& caption) {
  if (ParkWindow* w = FindWindowByName(window)) SetWindowTextW(w->hwnd, W(caption).c_str());
}

void Win32Runtime::SetWindowIcon(const std::string& window, const std::string& icon, const std::string&) {
  ParkWindow* w = FindWindowByName(window);
  if (!w || icon.empty()) return;
  HICON big = IconFromAsset(icon, GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON));
  HICON small = IconFromAsset(icon, GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON));
  if (!big) return;
  SendMessageW(w->hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
  SendMessageW(w->hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small ? small : big));
  if (w->bigIcon) DestroyIcon(w->bigIcon);
  if (w->smallIcon) DestroyIcon(w->smallIcon);
  w->bigIcon = big;
  w->smallIcon = small;
}

// --- tunes -----------------------------------------------------------------------------
std::wstring Win32Runtime::TuneFile(const std::string& tune) {
  auto it = tuneFiles_.find(tune);
  if (it != tuneFiles_.end()) return it->second;
  std::string bytes = AssetBytes(tune);
  if (bytes.empty()) return L"";
  wchar_t folder[MAX_PATH + 1] = {};
  if (!GetTempPathW(MAX_PATH, folder)) return L"";
  std::wstring path = std::wstring(folder) + L"mirako_" + std::to_wstring(GetCurrentProcessId()) + L"_" + W(tune);
  HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY, nullptr);
  if (f == INVALID_HANDLE_VALUE) return L"";
  DWORD written = 0;
  BOOL ok = WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(f);
  if (!ok || written != bytes.size()) {
    DeleteFileW(path.c_str());
    return L"";
  }
  tuneFiles_[tune] = path;
  return path;
}

void Win32Runtime::StartTune(ParkWindow* w) {
  if (w->tune.empty() || !w->tuneAlias.empty() || w->closed) return;
  std::wstring file = TuneFile(w->tune);
  if (file.empty()) return;
  std::wstring alias = L"mirako_tune" + std::to_wstring(++tuneCounter_);
  std::wstring open = L"open \"" + file + L"\" type sequencer alias " + alias;
  if (mciSendStringW(open.c_str(), nullptr, 0, nullptr) != 0) return;
  w->tuneAlias = alias;
  std::wstring play = L"play " + alias + L" from 0 notify";
  mciSendStringW(play.c_str(), nullptr, 0, w->hwnd);
}

void Win32Runtime::StopTune(ParkWindow* w) {
  if (w->tuneAlias.empty()) return;
  std::wstring alias = w->tuneAlias;
  w->tuneAlias.clear();  // first, so the "aborted" notice finds nothing to repeat
  mciSendStringW((L"stop " + alias).c_str(), nullptr, 0, nullptr);
  mciSendStringW((L"close " + alias).c_str(), nullptr, 0, nullptr);
}

void Win32Runtime::SetBackgroundTune(const std::string& window, const std::string& tune) {
  ParkWindow* w = FindWindowByName(window);
  if (!w) return;
  StopTune(w);
  w->tune = tune;
  if (!w->creating && IsWindowVisible(w->hwnd)) StartTune(w);
}

// --- animation -------------------------------------------------------------------------
void Win32Runtime::StartAnimation(ParkWindow* w) {
  bool any = w->backPicture && w->backPicture->Animated();
  for (auto& c : w->controls) any = any || (c->picture && c->picture->Animated());
  if (!any) return;
  // One clock for every animated picture of the window: the shortest frame delay.
  int delay = 1000;
  if (w->backPicture && w->backPicture->Animated()) delay = std::min(delay, w->backPicture->delaysMs[0]);
  for (auto& c : w->controls)
    if (c->picture && c->picture->Animated()) delay = std::min(delay, c->picture->delaysMs[0]);
  SetTimer(w->hwnd, kAnimationTimer, static_cast<UINT>(delay), nullptr);
}

void Win32Runtime::InvalidateTransparent(ParkWindow* w) {
  for (auto& c : w->controls) {
    if (!c->hwnd || !c->visible) continue;
    bool see = c->ownerDrawn || (c->Transparent() && (c->def.kind == ControlKind::Label || c->def.kind == ControlKind::GroupBox ||
                                                     c->def.kind == ControlKind::Hyperlink || c->def.kind == ControlKind::PictureBox));
    if (see) InvalidateRect(c->hwnd, nullptr, FALSE);
  }
}

// --- controls --------------------------------------------------------------------------
int Win32Runtime::GetControlInt(const std::string& window, const std::string& control, ControlProp prop) {
  ParkControl* c = FindControl(window, control);
  if (!c) return 0;
  RECT rc{c->def.rect.left, c->def.rect.top, c->def.rect.left + c->def.rect.width, c->def.rect.top + c->def.rect.height};
  if (c->hwnd) {
    GetWindowRect(c->hwnd, &rc);
    MapWindowPoints(nullptr, GetParent(c->hwnd), reinterpret_cast<POINT*>(&rc), 2);
  }
  switch (prop) {
    case ControlProp::Left: return rc.left;
    case ControlProp::Top: return rc.top;
    case ControlProp::Width: return rc.right - rc.left;
    case ControlProp::Height: return rc.bottom - rc.top;
    case ControlProp::Visible: return c->visible ? 1 : 0;
    case ControlProp::Enabled: return c->enabled ? 1 : 0;
    case ControlProp::Checked: return c->checked ? 1 : 0;
    case ControlProp::Period: return c->period;
    case ControlProp::Position:
      return c->hwnd && c->def.kind == ControlKind::ProgressBar ? static_cast<int>(SendMessageW(c->hwnd, PBM_GETPOS, 0, 0)) : 0;
    case ControlProp::ListIndex:
      return c->hwnd && c->def.kind == ControlKind::ListBox ? static_cast<int>(SendMessageW(c->hwnd, LB_GETCURSEL, 0, 0)) : -1;
    case ControlProp::ListCount:
      return c->hwnd && c->def.kind == ControlKind::ListBox ? static_cast<int>(SendMessageW(c->hwnd, LB_GETCOUNT, 0, 0)) : 0;
  }
  return 0;
}

void Win32Runtime::SetControlInt(const std::string& window, const std::string& control, ControlProp prop, int value) {
  ParkControl* c = FindControl(window, control);
  if (!c) return;
  Rect& r = c->def.rect;
  switch (prop) {
    case ControlProp::Left:
    case ControlProp::Top:
    case ControlProp::Width:
    case ControlProp::Height:
      r.left = GetControlInt(window, control, ControlProp::Left);
      r.top = GetControlInt(window, control, ControlProp::Top);
      r.width = GetControlInt(window, control, ControlProp::Width);
      r.height = GetControlInt(window, control, ControlProp::Height);
      if (prop == ControlProp::Left) r.left = value;
      if (prop == ControlProp::Top) r.top = value;
      if (prop == ControlProp::Width) r.width = std::max(0, value);
      if (prop == ControlProp::Height) r.height = std::max(0, value);
      if (c->hwnd) MoveWindow(c->hwnd, r.left, r.top, r.width, r.height, TRUE);
      break;
    case ControlProp::Visible:
      c->visible = value != 0;
      if (c->hwnd) {
        ResumeRedraw(c);
        ShowWindow(c->hwnd, c->visible ? SW_SHOWNA : SW_HIDE);
      }
      break;
    case ControlProp::Enabled:
      c->enabled = value != 0;
      if (c->hwnd) EnableWindow(c->hwnd, c->enabled ? TRUE : FALSE);
      if (c->def.kind == ControlKind::Timer) StartTimer(c);
      break;
    case ControlProp::Checked:
      SetChecked(c, value != 0);
      break;
    case ControlProp::Period:
      c->period = std::max(0, value);
      StartTimer(c);
      break;
    case ControlProp::Position:
      if (c->hwnd && c->def.kind == ControlKind::ProgressBar) SendMessageW(c->hwnd, PBM_SETPOS, static_cast<WPARAM>(value), 0);
      break;
    case ControlProp::ListIndex:
      if (c->hwnd && c->def.kind == ControlKind::ListBox) {
        int count = static_cast<int>(SendMessageW(c->hwnd, LB_GETCOUNT, 0, 0));
        SendMessageW(c->hwnd, LB_SETCURSEL, static_cast<WPARAM>(value >= 0 && value < count ? value : -1), 0);
      }
      break;
    case ControlProp::ListCount:
      break;
  }
}

void Win32Runtime::SetChecked(ParkControl* c, bool checked) {
  if (c->def.kind != ControlKind::RadioButton) {
    c->checked = checked;
    return;
  }
  auto show = [](ParkControl* r) {
    if (!r->hwnd) return;
    if (r->ownerDrawn) InvalidateRect(r->hwnd, nullptr, FALSE);
    else SendMessageW(r->hwnd, BM_SETCHECK, r->checked ? BST_CHECKED : BST_UNCHECKED, 0);
  };
  if (checked) {
    // One group per container, kept here: hidden members are cleared too.
    for (auto& o : c->window->controls) {
      if (o.get() != c && o->def.kind == ControlKind::RadioButton && o->container == c->container && o->checked) {
        o->checked = false;
        show(o.get());
      }
    }
  }
  c->checked = checked;
  show(c);
}

std::string Win32Runtime::GetText(const std::string& window, const std::string& control) {
  ParkControl* c = FindControl(window, control);
  if (!c) return "";
  if (!c->hwnd || c->movie) return c->def.text;
  return mirako::WideToUtf8(WindowText(c->hwnd));
}

void Win32Runtime::SetText(const std::string& window, const std::string& control, const std::string& text) {
  ParkControl* c = FindControl(window, control);
  if (!c) return;
  c->def.text = text;
  if (!c->hwnd || c->movie) return;
  SetWindowTextW(c->hwnd, W(text).c_str());
  InvalidateRect(c->hwnd, nullptr, FALSE);
}

void Win32Runtime::SetLinkAddress(const std::string& window, const std::string& control, const std::string& url) {
  if (ParkControl* c = FindControl(window, control)) c->address = url;
}

std::string Win32Runtime::GetLinkAddress(const std::string& window, const std::string& control) {
  ParkControl* c = FindControl(window, control);
  return c ? c->address : "";
}

void Win32Runtime::ListAdd(const std::string& window, const std::string& control, const std::string& item) {
  ParkControl* c = FindControl(window, control);
  if (!c || !c->hwnd || c->def.kind != ControlKind::ListBox) return;
  // Items come one at a time, often thousands in a row: redrawing and re-scrolling the list
  // after each one costs more than the add. Redraw resumes once the message loop runs again.
  if (!c->redrawHeld && scheduler_) {
    SendMessageW(c->hwnd, WM_SETREDRAW, FALSE, 0);
    c->redrawHeld = true;
    PostMessageW(scheduler_, kResumeRedrawMessage, reinterpret_cast<WPARAM>(c->hwnd), 0);
  }
  const std::wstring text = W(item);
  // Straight to the list box's own procedure: ours does nothing with the message.
  if (c->baseProc)
    CallWindowProcW(c->baseProc, c->hwnd, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  else
    SendMessageW(c->hwnd, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void Win32Runtime::ResumeRedraw(ParkControl* c) {
  if (!c->redrawHeld) return;
  c->redrawHeld = false;
  // WM_SETREDRAW also sets WS_VISIBLE again; a hidden list stays hidden.
  SendMessageW(c->hwnd, WM_SETREDRAW, TRUE, 0);
  if (!c->visible) ShowWindow(c->hwnd, SW_HIDE);
  RedrawWindow(c->hwnd, nullptr, nullptr, RDW_ERASE | RDW_FRAME | RDW_INVALIDATE);
}

std::string Win32Runtime::ListItem(const std::string& window, const std::string& control, int index) {
  ParkControl* c = FindControl(window, control);
  if (!c || !c->hwnd || c->def.kind != ControlKind::ListBox) return "";
  LRESULT len = SendMessageW(c->hwnd, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
  if (len == LB_ERR || index < 0) return "";
  std::wstring s(static_cast<size_t>(len) + 1, L'\0');
  SendMessageW(c->hwnd, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&s[0]));
  s.resize(static_cast<size_t>(len));
  return mirako::WideToUtf8(s);
}

MovieControl* Win32Runtime::Movie(const std::string& window, const std::string& control) {
  ParkControl* c = FindControl(window, control);
  return c ? c->movie.get() : nullptr;
}

void Win32Runtime::ControlOperation(const std::string& window, const std::string& control, int arg) {
  ParkControl* c = FindControl(window, control);
  if (!c || arg != 3) return;
  c->z = --c->window->topZ - 1000000;
  if (c->hwnd) SetWindowPos(c->hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// --- timers ----------------------------------------------------------------------------
// Each timer has its own due times, start + k * period, so a long period does not drift;
// ticks that come late are merged into one.
void Win32Runtime::StartTimer(ParkControl* c) {
  c->timerStart = TickCount();
  c->ticksDone = 0;
  ScheduleTimers();
}

void Win32Runtime::ScheduleTimers() {
  if (!scheduler_) return;
  rescheduledInTick_ = true;
  uint32_t now = TickCount();
  bool any = false;
  uint64_t wait = UINT32_MAX;
  for (auto& w : windows_) {
    for (auto& c : w->controls) {
      if (c->def.kind != ControlKind::Timer || c->period <= 0 || !c->enabled) continue;
      uint64_t due = (c->ticksDone + 1) * static_cast<uint64_t>(c->period);
      uint64_t elapsed = static_cast<uint32_t>(now - c->timerStart);
      wait = std::min(wait, due > elapsed ? due - elapsed : 0);
      any = true;
    }
  }
  if (!any) {
    KillTimer(scheduler_, kSchedulerTimer);
    schedulerArmed_ = 0;
    return;
  }
  const UINT delay = static_cast<UINT>(std::max<uint64_t>(USER_TIMER_MINIMUM, std::min<uint64_t>(wait, 0x7FFFFFFF)));
  // The timer repeats by itself: a 10 ms clock keeps one armed timer instead of re-arming at every tick.
  if (delay == schedulerArmed_) return;
  SetTimer(scheduler_, kSchedulerTimer, delay, nullptr);
  schedulerArmed_ = delay;
}

void Win32Runtime::RunDueTimers() {
  struct Due {
    std::string window, control;
  };
  std::vector<Due> due;
  uint32_t now = TickCount();
  for (auto& w : windows_) {
    for (auto& c : w->controls) {
      if (c->def.kind != ControlKind::Timer || c->period <= 0 || !c->enabled) continue;
      uint64_t elapsed = static_cast<uint32_t>(now - c->timerStart);
      if (elapsed >= (c->ticksDone + 1) * static_cast<uint64_t>(c->period)) {
        c->ticksDone = elapsed / static_cast<uint64_t>(c->period);
        due.push_back({w->def.name, c->def.name});
      }
    }
  }
  for (const auto& d : due) {
    // An earlier handler may have closed the window or stopped the timer.
    ParkControl* c = FindControl(d.window, d.control);
    if (!c || c->period <= 0 || !c->enabled) continue;
    Invoke(c->def.events, EventKind::Tick);
  }
  ScheduleTimers();
}

LRESULT Win32Runtime::SchedulerProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_TIMER && wp == kSchedulerTimer) {
    // A tick handler's modal loop gets no ticks unless the handler rescheduled the timers.
    if (timerDepth_ > 0 && !rescheduledInTick_) return 0;
    ++timerDepth_;
    rescheduledInTick_ = false;
    RunDueTimers();
    --timerDepth_;
    return 0;
  }
  if (msg == kStartTuneMessage) {
    HWND shown = reinterpret_cast<HWND>(wp);
    for (auto& w : windows_)
      if (w->hwnd == shown && !w->closed && IsWindowVisible(shown)) StartTune(w.get());
    return 0;
  }
  if (msg == kResumeRedrawMessage) {
    if (ParkControl* c = ControlOf(reinterpret_cast<HWND>(wp))) ResumeRedraw(c);
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

// --- painting --------------------------------------------------------------------------
void Win32Runtime::PaintWindowBackground(ParkWindow* w, HDC dc, const RECT& area) {
  HBRUSH brush = w->def.backColor ? BrushFor(*w->def.backColor) : GetSysColorBrush(COLOR_BTNFACE);
  FillRect(dc, &area, brush);
  if (w->backPicture) {
    RECT client;
    GetClientRect(w->hwnd, &client);
    DrawPicture(dc, *w->backPicture, w->backFrame, client, w->def.backPictureMode);
  }
}

// What lies beneath a control, in its own client coordinates: the window's background, the
// group boxes holding it and the pictures and labels stacked below it.
void Win32Runtime::PaintBeneath(ParkControl* c, HDC dc) {
  ParkWindow* w = c->window;
  POINT off{0, 0};
  MapWindowPoints(c->hwnd, w->hwnd, &off, 1);
  RECT own;
  GetClientRect(c->hwnd, &own);
  int saved = SaveDC(dc);
  POINT org;
  GetViewportOrgEx(dc, &org);
  SetViewportOrgEx(dc, org.x - off.x, org.y - off.y, nullptr);
  RECT inWindow{off.x, off.y, off.x + own.right, off.y + own.bottom};
  IntersectClipRect(dc, inWindow.left, inWindow.top, inWindow.right, inWindow.bottom);
  PaintWindowBackground(w, dc, inWindow);
  auto rectInWindow = [&](ParkControl* o) {
    RECT r;
    GetWindowRect(o->hwnd, &r);
    MapWindowPoints(nullptr, w->hwnd, reinterpret_cast<POINT*>(&r), 2);
    return r;
  };
  // From the outermost group box holding the control inwards: at each level what is
  // stacked below it, then the group box itself.
  std::vector<ParkControl*> levels{c};
  for (ParkControl* p = c->container; p; p = p->container) levels.insert(levels.begin(), p);
  for (ParkControl* level : levels) {
    std::vector<ParkControl*> below;
    for (auto& o : w->controls) {
      if (o.get() == level || o->container != level->container || o->z <= level->z || !o->hwnd || !o->visible) continue;
      if (o->def.kind != ControlKind::PictureBox && o->def.kind != ControlKind::Label) continue;
      RECT r = rectInWindow(o.get()), tmp;
      if (IntersectRect(&tmp, &r, &inWindow)) below.push_back(o.get());
    }
    std::sort(below.begin(), below.end(), [](ParkControl* a, ParkControl* b) { return a->z > b->z; });
    for (ParkControl* o : below) PaintControlContent(o, dc, rectInWindow(o));
    if (level != c && level->hwnd) PaintControlContent(level, dc, rectInWindow(level));
  }
  RestoreDC(dc, saved);
}

void Win32Runtime::PaintControlContent(ParkControl* c, HDC dc, const RECT& rc) {
  switch (c->def.kind) {
    case ControlKind::PictureBox:
      if (c->def.backColor) FillRect(dc, &rc, BrushFor(*c->def.backColor));
      if (c->picture) DrawPicture(dc, *c->picture, c->frame, rc, c->def.pictureMode);
      break;
    case ControlKind::Label:
      PaintLabel(c, dc, rc);
      break;
    case ControlKind::GroupBox:
      PaintGroup(c, dc, rc);
      break;
    case ControlKind::Hyperlink:
      PaintLink(c, dc, rc);
      break;
    default:
      break;
  }
}

namespace {

// Wrapped label text, one line per character height. The park's layouts are measured for
// fonts whose lines are exactly as tall as their characters; fallback CJK fonts add
// generous leading that would push the last line out of the label.
void DrawWrappedText(HDC dc, const std::wstring& text, const RECT& rc, UINT flags, bool vcentre) {
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  const int step = std::max<LONG>(1, tm.tmHeight);
  const int width = std::max<LONG>(1, rc.right - rc.left);
  std::vector<std::wstring> lines;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find_first_of(L"\r\n", start);
    std::wstring para = text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
    // Break the paragraph where it no longer fits: at the last blank when there is one.
    while (!para.empty()) {
      int fit = 0;
      SIZE sz{};
      GetTextExtentExPointW(dc, para.c_str(), static_cast<int>(para.size()), width, &fit, nullptr, &sz);
      if (fit >= static_cast<int>(para.size())) break;
      size_t cut = static_cast<size_t>(std::max(1, fit));
      size_t blank = para.rfind(L' ', cut);
      if (blank != std::wstring::npos && blank > 0 && para[cut] != L' ') cut = blank + 1;
      lines.push_back(para.substr(0, cut));
      para.erase(0, cut);
    }
    lines.push_back(para);
    if (end == std::wstring::npos) break;
    start = end + ((text[end] == L'\r' && end + 1 < text.size() && text[end + 1] == L'\n') ? 2 : 1);
  }
  int top = rc.top;
  const int total = step * static_cast<int>(lines.size());
  if (vcentre && total < rc.bottom - rc.top) top += (rc.bottom - rc.top - total) / 2;
  for (const std::wstring& line : lines) {
    RECT lr{rc.left, top, rc.right, top + step};
    DrawTextW(dc, line.c_str(), static_cast<int>(line.size()), &lr, flags | DT_SINGLELINE);
    top += step;
  }
}

}  // namespace

void Win32Runtime::PaintLabel(ParkControl* c, HDC dc, const RECT& rc) {
  const ControlDef& d = c->def;
  if (d.gradient.size() >= 2) {
    // Left to right through the colours, in equal steps, one column at a time.
    const int width = std::max(1L, rc.right - rc.left);
    const size_t steps = d.gradient.size() - 1;
    for (int x = 0; x < width; ++x) {
      double pos = width > 1 ? static_cast<double>(x) * static_cast<double>(steps) / (width - 1) : 0.0;
      size_t seg = std::min(steps - 1, static_cast<size_t>(pos));
      double t = pos - static_cast<double>(seg);
      uint32_t a = d.gradient[seg], b = d.gradient[seg + 1];
      auto mix = [t](uint32_t ca, uint32_t cb, int shift) {
        double va = (ca >> shift) & 0xFF, vb = (cb >> shift) & 0xFF;
        return static_cast<BYTE>(va + (vb - va) * t + 0.5);
      };
      HBRUSH brush = CreateSolidBrush(RGB(mix(a, b, 16), mix(a, b, 8), mix(a, b, 0)));
      RECT col{rc.left + x, rc.top, rc.left + x + 1, rc.bottom};
      FillRect(dc, &col, brush);
      DeleteObject(brush);
    }
  } else if (d.gradient.size() == 1) {
    FillRect(dc, &rc, BrushFor(d.gradient[0]));
  } else if (d.backColor) {
    FillRect(dc, &rc, BrushFor(*d.backColor));
  }
  if (c->picture) DrawPicture(dc, *c->picture, c->frame, rc, c->def.pictureMode);
  std::wstring text = c->hwnd ? WindowText(c->hwnd) : W(d.text);
  if (text.empty()) return;
  HGDIOBJ oldFont = SelectObject(dc, c->font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, !c->enabled ? GetSysColor(COLOR_GRAYTEXT) : d.textColor ? Ref(*d.textColor) : GetSysColor(COLOR_BTNTEXT));
  UINT flags = DT_NOPREFIX;
  flags |= d.align == HAlign::Centre ? DT_CENTER : d.align == HAlign::Right ? DT_RIGHT : DT_LEFT;
  RECT box = rc;
  if (d.wordWrap) {
    DrawWrappedText(dc, text, rc, flags, d.vcentre);
    SelectObject(dc, oldFont);
    return;
  }
  if (d.vcentre) flags |= DT_SINGLELINE | DT_VCENTER;
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &box, flags);
  SelectObject(dc, oldFont);
}

void Win32Runtime::PaintGroup(ParkControl* c, HDC dc, const RECT& rc) {
  const ControlDef& d = c->def;
  // A group box is a panel: it hides what lies beneath it, in the system's colour by default.
  FillRect(dc, &rc, d.backColor ? BrushFor(*d.backColor) : GetSysColorBrush(COLOR_BTNFACE));
  std::wstring text = c->hwnd ? WindowText(c->hwnd) : W(d.text);
  HGDIOBJ oldFont = SelectObject(dc, c->font);
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  RECT frame = rc;
  frame.top += text.empty() ? 0 : tm.tmHeight / 2;
  SIZE ext{0, 0};
  if (!text.empty()) GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &ext);
  int saved = SaveDC(dc);
  if (!text.empty()) ExcludeClipRect(dc, rc.left + 6, rc.top, rc.left + 10 + ext.cx, rc.top + tm.tmHeight);
  DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
  RestoreDC(dc, saved);
  if (!text.empty()) {
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, d.textColor ? Ref(*d.textColor) : GetSysColor(COLOR_BTNTEXT));
    RECT t{rc.left + 8, rc.top, rc.right, rc.top + tm.tmHeight};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &t, DT_NOPREFIX | DT_SINGLELINE | DT_LEFT);
  }
  SelectObject(dc, oldFont);
}

void Win32Runtime::PaintLink(ParkControl* c, HDC dc, const RECT& rc) {
  const ControlDef& d = c->def;
  if (d.backColor) FillRect(dc, &rc, BrushFor(*d.backColor));
  std::wstring text = c->hwnd ? WindowText(c->hwnd) : W(d.text);
  // Normal: the text colour; pressed or under the mouse: the second link colour;
  // once opened: the first.
  Color color = d.textColor;
  if ((c->hot || c->pressed) && d.linkColor2) color = d.linkColor2;
  else if (c->visited && d.linkColor1) color = d.linkColor1;
  HGDIOBJ oldFont = SelectObject(dc, c->font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, color ? Ref(*color) : RGB(0, 0, 255));
  RECT box = rc;
  UINT flags = DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER;
  flags |= d.align == HAlign::Centre ? DT_CENTER : d.align == HAlign::Right ? DT_RIGHT : DT_LEFT;
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &box, flags);
  SelectObject(dc, oldFont);
}

void Win32Runtime::DrawOwnerButton(ParkControl* c, const DRAWITEMSTRUCT* d) {
  BufferedPaint buffer(d->hDC, d->rcItem);
  HDC dc = buffer.dc();
  if (c->def.backColor) FillRect(dc, &d->rcItem, BrushFor(*c->def.backColor));
  else PaintBeneath(c, dc);
  if (c->picture) {
    RECT rc = d->rcItem;
    if (d->itemState & ODS_SELECTED) OffsetRect(&rc, 1, 1);
    DrawPicture(dc, *c->picture, c->frame, rc, PictureMode::Centred);
  }
}

LRESULT Win32Runtime::ControlColor(HWND child, HDC dc, UINT msg) {
  ParkControl* c = ControlOf(child);
  if (!c) return 0;
  const ControlDef& d = c->def;
  if (d.textColor) SetTextColor(dc, Ref(*d.textColor));
  if (msg == WM_CTLCOLORSTATIC && (d.kind == ControlKind::RadioButton || d.kind == ControlKind::Button)) {
    SetBkMode(dc, TRANSPARENT);
    if (d.backColor) return reinterpret_cast<LRESULT>(BrushFor(*d.backColor));
    ParkControl* holder = c->container;
    if (holder && holder->def.backColor) return reinterpret_cast<LRESULT>(BrushFor(*holder->def.backColor));
    if (c->window->def.backColor) return reinterpret_cast<LRESULT>(BrushFor(*c->window->def.backColor));
    return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
  }
  if (d.backColor) {
    SetBkColor(dc, Ref(*d.backColor));
    return reinterpret_cast<LRESULT>(BrushFor(*d.backColor));
  }
  if (!d.textColor) return 0;
  SetBkColor(dc, GetSysColor(COLOR_WINDOW));
  return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
}

// --- dragging and notifications shared by windows and group boxes ----------------------
void Win32Runtime::StartSurfaceDrag(ParkWindow* w) {
  ReleaseCapture();
  w->surfaceDrag = true;
  DWORD pos = GetMessagePos();
  SendMessageW(w->hwnd, WM_NCLBUTTONDOWN, HTCAPTION, static_cast<LPARAM>(pos));
  if (!w->closed) w->surfaceDrag = false;
}

// Messages a container (window or group box) gets from its child controls; true when handled.
bool Win32Runtime::ChildNotification(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  switch (msg) {
    case WM_COMMAND: {
      ParkControl* c = ControlOf(reinterpret_cast<HWND>(lp));
      if (!c) return false;
      UINT code = HIWORD(wp);
      if ((c->def.kind == ControlKind::Button || c->def.kind == ControlKind::RadioButton) &&
          (code == BN_CLICKED || code == BN_DOUBLECLICKED)) {
        std::string window = c->window->def.name, name = c->def.name;
        if (c->def.kind == ControlKind::RadioButton) SetChecked(c, true);
        if (FindControl(window, name) == c) Invoke(c->def.events, EventKind::Click);
        result = 0;
        return true;
      }
      if (c->def.kind == ControlKind::ListBox && code == LBN_SELCHANGE) {
        Invoke(c->def.events, EventKind::ItemChosen);
        result = 0;
        return true;
      }
      return false;
    }
    case WM_DRAWITEM: {
      auto* d = reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
      ParkControl* c = ControlOf(d->hwndItem);
      if (!c || !c->ownerDrawn) return false;
      DrawOwnerButton(c, d);
      result = TRUE;
      return true;
    }
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: {
      LRESULT r = ControlColor(reinterpret_cast<HWND>(lp), reinterpret_cast<HDC>(wp), msg);
      if (!r) return false;
      result = r;
      return true;
    }
    default:
      return false;
  }
}

LRESULT Win32Runtime::WindowProc(ParkWindow* w, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  LRESULT result = 0;
  if (ChildNotification(msg, wp, lp, result)) return result;

  switch (msg) {
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      {
        BufferedPaint buffer(dc, ps.rcPaint);
        PaintWindowBackground(w, buffer.dc(), ps.rcPaint);
      }
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_TIMER:
      if (wp == kAnimationTimer) {
        if (w->backPicture && w->backPicture->Animated()) {
          w->backFrame = (w->backFrame + 1) % w->backPicture->frames.size();
          InvalidateRect(hwnd, nullptr, FALSE);
        }
        for (auto& c : w->controls) {
          if (c->picture && c->picture->Animated() && c->hwnd) {
            c->frame = (c->frame + 1) % c->picture->frames.size();
            InvalidateRect(c->hwnd, nullptr, FALSE);
          }
        }
        InvalidateTransparent(w);
        return 0;
      }
      break;
    case WM_SETCURSOR:
      if (reinterpret_cast<HWND>(wp) == hwnd && LOWORD(lp) == HTCLIENT) {
        SetCursor(busy_ ? LoadCursorW(nullptr, IDC_WAIT) : w->cursor ? w->cursor : LoadCursorW(nullptr, IDC_ARROW));
        return TRUE;
      }
      if (busy_) {
        SetCursor(LoadCursorW(nullptr, IDC_WAIT));
        return TRUE;
      }
      break;
    case WM_LBUTTONDOWN:
      if (w->def.dragBySurface) {
        StartSurfaceDrag(w);
        return 0;
      }
      break;
    case WM_NCLBUTTONDOWN:
      if (wp == HTCAPTION && !w->def.movableByTitle && !w->surfaceDrag) {
        // Activate, but do not start a move.
        SetActiveWindow(hwnd);
        return 0;
      }
      break;
    case WM_NCLBUTTONDBLCLK:
      if (wp == HTCAPTION) return 0;  // no maximise by the title bar
      break;
    case WM_SYSCOMMAND:
      if ((wp & 0xFFF0) == SC_MOVE && !w->def.movableByTitle && !w->surfaceDrag) return 0;
      if ((wp & 0xFFF0) == SC_CLOSE) {
        UserCloseRequest(w);
        return 0;
      }
      break;
    case WM_CLOSE:
      UserCloseRequest(w);
      return 0;
    case WM_ACTIVATE:
      if (LOWORD(wp) != WA_INACTIVE && !w->activatedOnce) {
        w->activatedOnce = true;
        LRESULT r = DefWindowProcW(hwnd, msg, wp, lp);
        Invoke(w->def.events, EventKind::FirstActivated);
        return r;
      }
      break;
    case MM_MCINOTIFY:
      if (wp == MCI_NOTIFY_SUCCESSFUL && !w->tuneAlias.empty()) {
        mciSendStringW((L"play " + w->tuneAlias + L" from 0 notify").c_str(), nullptr, 0, hwnd);
      }
      return 0;
    default:
      break;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

LRESULT Win32Runtime::ControlProc(ParkControl* c, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  ParkWindow* w = c->window;
  if (c->def.kind == ControlKind::GroupBox) {
    LRESULT result = 0;
    if (ChildNotification(msg, wp, lp, result)) return result;
  }
  switch (msg) {
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      RECT rc;
      GetClientRect(hwnd, &rc);
      {
        BufferedPaint buffer(dc, rc);
        bool opaque = c->def.backColor || c->def.kind == ControlKind::GroupBox ||
                      (c->def.kind == ControlKind::Label && !c->def.gradient.empty());
        if (!opaque) PaintBeneath(c, buffer.dc());
        PaintControlContent(c, buffer.dc(), rc);
      }
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_SETTEXT: {
      LRESULT r = DefWindowProcW(hwnd, msg, wp, lp);
      InvalidateRect(hwnd, nullptr, FALSE);
      return r;
    }
    case WM_SETCURSOR:
      if (LOWORD(lp) == HTCLIENT) {
        HCURSOR cur = c->cursor;
        if (!cur) cur = LoadCursorW(nullptr, c->def.kind == ControlKind::Hyperlink ? IDC_HAND : IDC_ARROW);
        SetCursor(busy_ ? LoadCursorW(nullptr, IDC_WAIT) : cur);
        return TRUE;
      }
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (c->def.kind == ControlKind::Hyperlink) {
        std::string window = w->def.name, name = c->def.name;
        Invoke(c->def.events, EventKind::LeftButtonDown);
        if (FindControl(window, name) != c) return 0;
        c->pressed = true;
        SetCapture(hwnd);
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
      }
      if (c->def.kind == ControlKind::PictureBox || c->def.kind == ControlKind::Label) {
        bool clickable = HasBinding(c->def.events, EventKind::Click);
        if (w->def.dragBySurface) {
          POINT pt{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
          ClientToScreen(hwnd, &pt);
          if (!clickable || DragDetect(hwnd, pt)) {
            StartSurfaceDrag(w);
            return 0;
          }
          Invoke(c->def.events, EventKind::Click);
          return 0;
        }
        if (clickable) {
          c->pressed = true;
          SetCapture(hwnd);
        }
        return 0;
      }
      break;
    case WM_LBUTTONUP:
      if (c->pressed) {
        c->pressed = false;
        ReleaseCapture();
        POINT pt{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
        RECT rc;
        GetClientRect(hwnd, &rc);
        InvalidateRect(hwnd, nullptr, FALSE);
        if (!PtInRect(&rc, pt)) return 0;
        if (c->def.kind == ControlKind::Hyperlink) {
          std::string address = c->address;
          c->visited = true;
          Invoke(c->def.events, EventKind::Click);
          ShellOpen(address);
        } else {
          Invoke(c->def.events, EventKind::Click);
        }
        return 0;
      }
      break;
    case WM_CAPTURECHANGED:
      c->pressed = false;
      break;
    case WM_MOUSEMOVE:
      if (c->def.kind == ControlKind::Hyperlink && !c->hot) {
        c->hot = true;
        TRACKMOUSEEVENT t{sizeof(t), TME_LEAVE, hwnd, 0};
        TrackMouseEvent(&t);
        InvalidateRect(hwnd, nullptr, FALSE);
      }
      break;
    case WM_MOUSELEAVE:
      c->hot = false;
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

LRESULT Win32Runtime::SubclassProc(ParkControl* c, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_SETCURSOR:
      if (busy_) {
        SetCursor(LoadCursorW(nullptr, IDC_WAIT));
        return TRUE;
      }
      if (LOWORD(lp) == HTCLIENT && c->cursor) {
        SetCursor(c->cursor);
        return TRUE;
      }
      break;
    case WM_NCDESTROY: {
      // The last message: hand the window back to its own procedure.
      WNDPROC base = c->baseProc;
      SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(base));
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
      c->baseProc = nullptr;
      return CallWindowProcW(base, hwnd, msg, wp, lp);
    }
    default:
      break;
  }
  return CallWindowProcW(c->baseProc, hwnd, msg, wp, lp);
}

// --- services --------------------------------------------------------------------------
void Win32Runtime::SetVisualStyle(int value) { visualStyle_ = value; }

void Win32Runtime::MessageBox(const std::string& text, const std::string& caption) {
  HWND owner = nullptr;
  if (ParkWindow* w = WindowOf(GetActiveWindow())) owner = w->hwnd;
  if (!owner) {
    for (auto it = windows_.rbegin(); it != windows_.rend(); ++it)
      if (IsWindowVisible((*it)->hwnd)) {
        owner = (*it)->hwnd;
        break;
      }
  }
  std::wstring wcaption = caption.empty() ? std::wstring(kNeutralCaption) : W(caption);
  ::MessageBoxW(owner, W(text).c_str(), wcaption.c_str(), MB_OK);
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

std::string Win32Runtime::HttpGet(const std::string& url) { return win32::HttpGet(url); }
void Win32Runtime::ShellOpen(const std::string& address) { win32::ShellOpen(address); }
bool Win32Runtime::StartProgram(const std::string& commandLine) { return win32::StartProgram(commandLine); }
std::string Win32Runtime::DesktopFolder() { return win32::DesktopFolder(); }
bool Win32Runtime::CreateShortcut(const std::string& linkPath, const std::string& target) {
  return win32::CreateShortcut(linkPath, target);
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
  for (auto& w : windows_) StopTune(w.get());
  for (auto& t : tuneFiles_) DeleteFileW(t.second.c_str());
  ::ExitProcess(static_cast<UINT>(code));
}

void Win32Runtime::SweepClosed() {
  while (!graveyard_.empty()) {
    std::unique_ptr<ParkWindow> dead = std::move(graveyard_.back());
    graveyard_.pop_back();
    for (auto& c : dead->controls) c->movie.reset();
    if (dead->hwnd) DestroyWindow(dead->hwnd);
    if (dead->bigIcon) DestroyIcon(dead->bigIcon);
    if (dead->smallIcon) DestroyIcon(dead->smallIcon);
  }
}

int Win32Runtime::RunMessageLoop() {
  MSG msg;
  int code = 0;
  for (;;) {
    BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got <= 0) {
      code = got == 0 ? static_cast<int>(msg.wParam) : 0;
      break;
    }
    // Edit boxes swallow Esc; the window has to see it first.
    ParkWindow* escWindow = nullptr;
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) {
      ParkWindow* w = WindowOf(msg.hwnd);
      if (w && w->def.escCloses) escWindow = w;
    }
    if (escWindow) {
      UserCloseRequest(escWindow);
    } else {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    SweepClosed();
  }
  while (!windows_.empty()) DestroyParkWindow(windows_.back().get());
  SweepClosed();
  return code;
}

}  // namespace park::win32
