#include "park/runtime/win32/control_factory.h"

#include <commctrl.h>

#include <algorithm>

#include "park/runtime/win32/window_procs.h"

namespace park::win32 {

namespace {

constexpr UINT kFirstControlId = 1000;

// Standard controls are subclassed by replacing their window procedure: under Wine the comctl32
// subclass chain makes every message (each list box item added, say) many times dearer.
LRESULT CALLBACK ParkSubclassProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  auto* nc = reinterpret_cast<NativeControl*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!nc || !nc->baseProc) return DefWindowProcW(hwnd, msg, wp, lp);
  if (nc->window->closed) return CallWindowProcW(nc->baseProc, hwnd, msg, wp, lp);
  return Native(*nc->window)->rt->SubclassProc(*nc, hwnd, msg, wp, lp);
}

struct KindRow {
  ControlKind kind;
  const wchar_t* cls;  // null: our own class
  DWORD style, exStyle;
  // Steps after the window exists.
  void (*after)(NativeControl& nc);
  // The style that depends on the row itself.
  DWORD (*rowStyle)(NativeControl& nc);
};

DWORD ButtonStyle(NativeControl& nc) {
  const ControlDef& d = nc.control->def;
  if (nc.pictureButton) return 0;  // our own class
  return d.kind == ControlKind::RadioButton ? BS_RADIOBUTTON : d.defaultButton ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
}

DWORD EditStyle(NativeControl& nc) {
  const ControlDef& d = nc.control->def;
  DWORD style = 0;
  if (d.align == HAlign::Centre) style |= ES_CENTER;
  if (d.align == HAlign::Right) style |= ES_RIGHT;
  if (d.password) style |= ES_PASSWORD;
  return style;
}

DWORD NoStyle(NativeControl&) { return 0; }

void AfterRadio(NativeControl& nc) {
  if (nc.baseProc) SendMessageW(nc.hwnd, BM_SETCHECK, nc.control->checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

// What a box takes (digits only, its length in characters) is the model's rule, applied as the
// user types and pastes (control_input.cpp), not the window system's.
void AfterEdit(NativeControl& nc) {
  if (nc.control->def.password) SendMessageW(nc.hwnd, EM_SETPASSWORDCHAR, L'*', 0);
}

void AfterProgress(NativeControl& nc) {
  const ControlDef& d = nc.control->def;
  SendMessageW(nc.hwnd, PBM_SETRANGE32, static_cast<WPARAM>(d.rangeMin), static_cast<LPARAM>(d.rangeMax));
  SendMessageW(nc.hwnd, PBM_SETPOS, static_cast<WPARAM>(nc.control->position), 0);
}

void AfterList(NativeControl& nc) {
  // The items added before the list's window was made (by Created, say).
  for (const auto& item : nc.control->items) {
    const std::wstring text = Wide(item);
    CallWindowProcW(nc.baseProc, nc.hwnd, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  }
  if (nc.control->listIndex >= 0) SendMessageW(nc.hwnd, LB_SETCURSEL, static_cast<WPARAM>(nc.control->listIndex), 0);
}

void Nothing(NativeControl&) {}

const KindRow kKinds[] = {
    {ControlKind::PictureBox, nullptr, 0, 0, Nothing, NoStyle},
    {ControlKind::Label, nullptr, 0, 0, Nothing, NoStyle},
    {ControlKind::Hyperlink, nullptr, 0, 0, Nothing, NoStyle},
    {ControlKind::GroupBox, nullptr, WS_CLIPCHILDREN, 0, Nothing, NoStyle},
    {ControlKind::Button, L"BUTTON", 0, 0, Nothing, ButtonStyle},
    {ControlKind::RadioButton, L"BUTTON", 0, 0, AfterRadio, ButtonStyle},
    {ControlKind::EditBox, L"EDIT", ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, AfterEdit, EditStyle},
    {ControlKind::ListBox, L"LISTBOX", LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL, WS_EX_CLIENTEDGE, AfterList, NoStyle},
    {ControlKind::ProgressBar, PROGRESS_CLASSW, 0, 0, AfterProgress, NoStyle},
};

// The common controls are loaded with the first standard control, not with the program: under
// Wine their loading reads the visual theme, which costs as much as a whole window takes to
// show. The start window has none until the parent panel opens.
void LoadCommonControls() {
  static bool loaded = false;
  if (loaded) return;
  loaded = true;
  HMODULE dll = LoadLibraryW(L"comctl32.dll");  // the themed version the manifest selects
  using InitFn = BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*);
  auto init = dll ? reinterpret_cast<InitFn>(reinterpret_cast<void*>(GetProcAddress(dll, "InitCommonControlsEx")))
                  : nullptr;
  const INITCOMMONCONTROLSEX which{sizeof(which), ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS | ICC_WIN95_CLASSES};
  if (init) init(&which);
}

const KindRow* RowFor(ControlKind kind) {
  for (const auto& row : kKinds)
    if (row.kind == kind) return &row;
  return nullptr;
}

void CreateMovie(Win32Runtime& rt, NativeControl& nc, HWND parent) {
  const Rect& r = nc.control->rect;
  const RECT rc{r.left, r.top, r.left + r.width, r.top + r.height};
  nc.movie = CreateMovieHost(parent, rc, rt.TickSource(), [&rt, &nc] { rt.MovieDoubleClicked(nc); });
  if (!nc.movie) return;
  nc.hwnd = nc.movie->Window();
  nc.movie->SetCursor(nc.cursor ? nc.cursor : LoadCursorW(nullptr, IDC_ARROW));
  if (!nc.control->visible) ShowWindow(nc.hwnd, SW_HIDE);
  if (!nc.control->enabled) EnableWindow(nc.hwnd, FALSE);
}

}  // namespace

void CreateNativeControl(Win32Runtime& rt, model::Window& w, model::Control& c, HWND parent, bool drawn) {
  if (c.def.kind == ControlKind::Timer) return;
  auto owned = std::make_unique<NativeControl>();
  NativeControl& nc = *owned;
  c.native = std::move(owned);
  nc.window = &w;
  nc.control = &c;
  GdiCache& cache = rt.Cache();
  nc.picture = cache.PictureFor(c.def.picture);
  nc.cursor = cache.CursorFor(c.def.cursor);
  nc.font = cache.FontFor(c.def.font);
  nc.pictureButton = !c.def.picture.empty() &&
                  (c.def.kind == ControlKind::Button || c.def.kind == ControlKind::RadioButton);
  if (drawn) {
    nc.drawn = true;
    nc.drawnAt = ToRect(c.rect);
    return;
  }
  if (c.def.kind == ControlKind::Movie) {
    CreateMovie(rt, nc, parent);
    if (nc.hwnd) rt.Register(nc);
    return;
  }
  const KindRow* row = RowFor(c.def.kind);
  if (!row) return;
  const DWORD style = WS_CHILD | WS_CLIPSIBLINGS | (c.visible ? WS_VISIBLE : 0) | (c.enabled ? 0 : WS_DISABLED) |
                      (c.def.tabStop ? WS_TABSTOP : 0) | row->style | row->rowStyle(nc);
  HMENU id = reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kFirstControlId + static_cast<UINT>(c.index)));
  // Picture buttons are drawn and clicked by our own class, like pictures.
  const bool standard = row->cls != nullptr && !nc.pictureButton;
  if (standard) LoadCommonControls();
  const Rect& r = c.rect;
  HWND made = CreateWindowExW(row->exStyle, standard ? row->cls : kControlClass, Wide(c.text).c_str(), style, r.left,
                              r.top, r.width, r.height, parent, id, rt.Instance(), standard ? nullptr : &nc);
  if (!made) return;
  nc.hwnd = made;
  SendMessageW(made, WM_SETFONT, reinterpret_cast<WPARAM>(nc.font), FALSE);
  if (standard) {
    SetWindowLongPtrW(made, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&nc));
    nc.baseProc =
        reinterpret_cast<WNDPROC>(SetWindowLongPtrW(made, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ParkSubclassProc)));
  }
  row->after(nc);
  rt.Register(nc);
}

// --- which controls get windows of their own -----------------------------------------------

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
  NativeControl& old = *Native(c);
  HWND host = HostOf(old);
  const RECT was = old.drawnAt;
  const size_t frame = old.frame;
  c.native.reset();
  CreateNativeControl(*this, w, c, host);
  if (host) InvalidateRect(host, &was, FALSE);
  NativeControl* nc = Native(c);
  if (!nc || !nc->hwnd) return;
  nc->frame = frame;
  PlaceInStacking(w, c);
  // The focus it had on the window that drew it goes with it.
  if (w.focus == c.index && GetFocus() == host) SetFocus(nc->hwnd);
}

}  // namespace park::win32
