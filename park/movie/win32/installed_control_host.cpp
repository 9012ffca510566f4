// The installed movie control, activated in place in a site of our own and driven late-bound
// through IDispatch by member name. The control's own windows sit inside our site window,
// which is the child the runtime places; double-clicks on them are caught by a mouse hook on
// this thread, since the control raises no double-click event that late binding could reach.
#include <windows.h>
#include <ole2.h>
#include <ocidl.h>
#include <oleauto.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "common/text.h"
#include "park/movie/win32/hosts.h"

namespace park::win32 {
namespace {

// Class id handed to CoCreateInstance in CreateInstalledControlHost; when it cannot be created
// there, no host is made.
const CLSID kMovieControlClsid = {0xD27CDB6E, 0xAE6D, 0x11cf, {0x96, 0xB8, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
const wchar_t kSiteClass[] = L"MirakoMovieSite";
// Posted by OnMouse to the site window and handled in SiteWindowProc; a number in the WM_APP range
// keeps it apart from the system's own messages.
constexpr UINT kDoubleClickMsg = WM_APP + 0x31;

class InstalledControlHost;

// The container side of in-place activation: client site, in-place site and a frame that
// offers no menus or tools.
class Site final : public IOleClientSite, public IOleInPlaceSite, public IOleInPlaceFrame {
 public:
  // The site starts with one reference, which the host keeps in site_ and gives up in Release;
  // window_ is the site window it reports to the control.
  explicit Site(HWND window) : window_(window) {}

  // IUnknown
  STDMETHODIMP QueryInterface(REFIID riid, void** out) override {
    // Each interface id maps to the base whose table serves it. IOleWindow and IOleInPlaceUIWindow
    // are reached through one chosen derived base, since more than one base inherits each of them
    // and a direct cast would be ambiguous.
    if (!out) return E_POINTER;
    *out = nullptr;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IOleClientSite)) {
      *out = static_cast<IOleClientSite*>(this);
    } else if (IsEqualIID(riid, IID_IOleWindow) || IsEqualIID(riid, IID_IOleInPlaceSite)) {
      *out = static_cast<IOleInPlaceSite*>(this);
    } else if (IsEqualIID(riid, IID_IOleInPlaceUIWindow) || IsEqualIID(riid, IID_IOleInPlaceFrame)) {
      *out = static_cast<IOleInPlaceFrame*>(this);
    } else {
      return E_NOINTERFACE;
    }
    // Every successful query hands out a new reference, as COM requires, so the caller's Release
    // balances it.
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return InterlockedIncrement(&refs_); }
  STDMETHODIMP_(ULONG) Release() override {
    const LONG left = InterlockedDecrement(&refs_);
    // All three bases share this one count, so the object is deleted only when the last reference
    // through any of them is released.
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }

  // IOleClientSite
  STDMETHODIMP SaveObject() override { return E_NOTIMPL; }
  STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker** out) override {
    if (out) *out = nullptr;
    return E_NOTIMPL;
  }
  STDMETHODIMP GetContainer(IOleContainer** out) override {
    if (out) *out = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP ShowObject() override { return S_OK; }
  STDMETHODIMP OnShowWindow(BOOL) override { return S_OK; }
  STDMETHODIMP RequestNewObjectLayout() override { return E_NOTIMPL; }

  // IOleWindow (shared by the in-place site and the frame)
  STDMETHODIMP GetWindow(HWND* out) override {
    if (!out) return E_POINTER;
    *out = window_;
    return S_OK;
  }
  STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

  // IOleInPlaceSite
  STDMETHODIMP CanInPlaceActivate() override { return S_OK; }
  STDMETHODIMP OnInPlaceActivate() override { return S_OK; }
  STDMETHODIMP OnUIActivate() override { return S_OK; }
  // Sets the control's window context. The frame pointer is AddRef'd because the control will
  // release it. A null document window means there is no separate one. The position and clip
  // rectangles are both the whole client area, so the control fills the site window. The top-level
  // ancestor stands as the frame window.
  STDMETHODIMP GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** doc, LPRECT pos, LPRECT clip,
                                LPOLEINPLACEFRAMEINFO info) override {
    if (frame) {
      *frame = static_cast<IOleInPlaceFrame*>(this);
      AddRef();
    }
    if (doc) *doc = nullptr;
    RECT client{};
    GetClientRect(window_, &client);
    if (pos) *pos = client;
    if (clip) *clip = client;
    if (info) {
      info->fMDIApp = FALSE;
      // Reports the site's top-level ancestor as the frame window.
      info->hwndFrame = GetAncestor(window_, GA_ROOT);
      info->haccel = nullptr;
      info->cAccelEntries = 0;
    }
    return S_OK;
  }
  STDMETHODIMP Scroll(SIZE) override { return E_NOTIMPL; }
  STDMETHODIMP OnUIDeactivate(BOOL) override { return S_OK; }
  STDMETHODIMP OnInPlaceDeactivate() override { return S_OK; }
  STDMETHODIMP DiscardUndoState() override { return E_NOTIMPL; }
  STDMETHODIMP DeactivateAndUndo() override { return E_NOTIMPL; }
  STDMETHODIMP OnPosRectChange(LPCRECT) override { return S_OK; }

  // IOleInPlaceUIWindow / IOleInPlaceFrame: no menus, tools or status line of ours.
  STDMETHODIMP GetBorder(LPRECT) override { return INPLACE_E_NOTOOLSPACE; }
  STDMETHODIMP RequestBorderSpace(LPCBORDERWIDTHS) override { return INPLACE_E_NOTOOLSPACE; }
  STDMETHODIMP SetBorderSpace(LPCBORDERWIDTHS) override { return S_OK; }
  STDMETHODIMP SetActiveObject(IOleInPlaceActiveObject*, LPCOLESTR) override { return S_OK; }
  STDMETHODIMP InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS) override { return E_NOTIMPL; }
  STDMETHODIMP SetMenu(HMENU, HOLEMENU, HWND) override { return S_OK; }
  STDMETHODIMP RemoveMenus(HMENU) override { return E_NOTIMPL; }
  STDMETHODIMP SetStatusText(LPCOLESTR) override { return S_OK; }
  STDMETHODIMP EnableModeless(BOOL) override { return S_OK; }
  // S_FALSE tells the control the keystroke was not taken as one of our accelerators.
  STDMETHODIMP TranslateAccelerator(LPMSG, WORD) override { return S_FALSE; }

 private:
  // A private destructor means a Site can only be deleted through Release.
  ~Site() = default;
  LONG refs_ = 1;
  HWND window_;
};

// Every living host, for the mouse hook of this thread.
std::vector<InstalledControlHost*> g_hosts;
// Shared by every host: set by the first successful Create and removed by the destructor that
// leaves g_hosts empty.
HHOOK g_mouseHook = nullptr;
LRESULT CALLBACK MouseHookProc(int code, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK SiteWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

class InstalledControlHost final : public MovieHost {
 public:
  explicit InstalledControlHost(std::function<void()> onDoubleClick) : onDoubleClick_(std::move(onDoubleClick)) {}

  // Releases the control before taking this host out of g_hosts and unhooking if it was the last
  // one. The window's user data is cleared before DestroyWindow, so the WM_NCDESTROY that follows
  // does not call back into a host being destroyed.
  ~InstalledControlHost() override {
    Release();
    g_hosts.erase(std::remove(g_hosts.begin(), g_hosts.end(), this), g_hosts.end());
    if (g_hosts.empty() && g_mouseHook) {
      UnhookWindowsHookEx(g_mouseHook);
      g_mouseHook = nullptr;
    }
    if (window_) {
      SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
      DestroyWindow(window_);
    }
  }

  // Takes over `unknown`, the newly created control.
  bool Create(HWND parent, const RECT& rect, IUnknown* unknown) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = SiteWindowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // Black shows wherever the control does not paint over the site window.
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    wc.lpszClassName = kSiteClass;
    RegisterClassExW(&wc);  // fails harmlessly when already registered
    // WS_CLIPCHILDREN keeps the site window's own painting off the control's child windows.
    window_ = CreateWindowExW(0, kSiteClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_TABSTOP, rect.left,
                              rect.top, rect.right - rect.left, rect.bottom - rect.top, parent, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
    if (!window_) {
      // `unknown` is released on every path, here or after the two queries below.
      unknown->Release();
      return false;
    }
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    unknown->QueryInterface(IID_IOleObject, reinterpret_cast<void**>(&object_));
    unknown->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch_));
    unknown->Release();
    // A failure from here on returns false with the window still up; the caller's unique_ptr then
    // runs the destructor, which releases whatever was acquired.
    if (!object_ || !dispatch_) return false;

    site_ = new Site(window_);
    DWORD status = 0;
    // The misc status flags decide whether SetClientSite comes before or after InitNew.
    object_->GetMiscStatus(DVASPECT_CONTENT, &status);
    // Controls that want their site first get it before they are initialised.
    if (status & OLEMISC_SETCLIENTSITEFIRST) object_->SetClientSite(site_);
    IPersistStreamInit* persist = nullptr;
    if (SUCCEEDED(object_->QueryInterface(IID_IPersistStreamInit, reinterpret_cast<void**>(&persist)))) {
      // The control gets a fresh empty state, since no saved state is loaded.
      persist->InitNew();
      persist->Release();
    }
    if (!(status & OLEMISC_SETCLIENTSITEFIRST)) object_->SetClientSite(site_);
    object_->SetHostNames(L"Mirako", nullptr);

    // Applied before in-place activation, so the control starts with these settings.
    ApplyStoredSettings();

    RECT client{};
    GetClientRect(window_, &client);
    if (FAILED(object_->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, site_, 0, window_, &client))) return false;
    // This may stay null; OnSize then leaves the control's rectangles alone.
    object_->QueryInterface(IID_IOleInPlaceObject, reinterpret_cast<void**>(&inPlace_));

    // A host is added only after activation succeeds. The hook is bound to this thread's id with
    // no module, so it sees only this thread's mouse messages.
    g_hosts.push_back(this);
    if (!g_mouseHook) g_mouseHook = SetWindowsHookExW(WH_MOUSE, MouseHookProc, nullptr, GetCurrentThreadId());
    return true;
  }

  // MovieControl
  void SetMovie(const std::string& path) override { Put(L"Movie", Text(mirako::Utf8ToWide(path))); }
  void SetLoop(bool loop) override { Put(L"Loop", Bool(loop)); }
  // GetInt adds both the property-get and method flags, so the flag passed here and for
  // CurrentFrame does not restrict how the control exposes the member.
  int TotalFrames() override { return GetInt(L"TotalFrames", DISPATCH_PROPERTYGET); }
  void Play() override { Invoke(L"Play", DISPATCH_METHOD, nullptr, nullptr); }
  void Stop() override { Invoke(L"Stop", DISPATCH_METHOD, nullptr, nullptr); }
  int CurrentFrame() override { return GetInt(L"CurrentFrame", DISPATCH_METHOD); }
  // Any failure reads as not playing. VariantChangeType converts in place whatever type the
  // control returns into VT_BOOL.
  bool IsPlaying() override {
    VARIANT result;
    VariantInit(&result);
    bool playing = false;
    if (SUCCEEDED(Invoke(L"IsPlaying", DISPATCH_METHOD, nullptr, &result)) &&
        SUCCEEDED(VariantChangeType(&result, &result, 0, VT_BOOL))) {
      playing = result.boolVal != VARIANT_FALSE;
    }
    VariantClear(&result);
    return playing;
  }

  // MovieHost
  HWND Window() const override { return window_; }
  bool IsInstalledControl() const override { return true; }
  void SetCursor(HCURSOR cursor) override { cursor_ = cursor; }

  // Site window
  void OnSize() {
    if (!inPlace_) return;
    RECT client{};
    GetClientRect(window_, &client);
    // Keeps the control filling the site window after a resize.
    inPlace_->SetObjectRects(&client, &client);
  }
  bool OnSetCursor(LPARAM lParam) {
    if (!cursor_ || LOWORD(lParam) != HTCLIENT) return false;
    ::SetCursor(cursor_);
    return true;
  }
  void OnDoubleClickPosted() {
    if (onDoubleClick_) onDoubleClick_();
  }
  // The window went away first: COM objects are released while window_ is still set, then it is
  // cleared so the destructor does not destroy it again.
  void OnWindowGone() {
    Release();
    window_ = nullptr;
  }

  // Mouse hook: a left click on one of the control's windows. Controls whose window class
  // has no double-click style send two button-downs; they are paired here by the system's
  // double-click time and distance.
  bool Owns(HWND hwnd) const { return window_ && hwnd && (hwnd == window_ || IsChild(window_, hwnd)); }
  // Example: a button-down at tick 1000, then another at 1300 with a double-click time of 500,
  // within half the double-click box, gives a double-click. hasFirstClick_ then turns false, so a
  // third click starts a new pair. The unsigned tick difference survives the tick count wrapping.
  void OnMouse(WPARAM msg, POINT pt) {
    bool doubled = msg == WM_LBUTTONDBLCLK;
    if (msg == WM_LBUTTONDOWN) {
      const DWORD now = GetTickCount();
      doubled = hasFirstClick_ && now - firstClickTick_ <= GetDoubleClickTime() &&
                std::abs(pt.x - firstClickPoint_.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
                std::abs(pt.y - firstClickPoint_.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
      hasFirstClick_ = !doubled;
      firstClickTick_ = now;
      firstClickPoint_ = pt;
    } else if (doubled) {
      // A real double-click message also drops any pending first click.
      hasFirstClick_ = false;
    }
    // Raised after the hook returns, so the handler may move and resize windows freely.
    if (doubled) PostMessageW(window_, kDoubleClickMsg, 0, 0);
  }

 private:
  // The VARIANT owns the new BSTR; Put frees it with VariantClear.
  static VARIANT Text(const std::wstring& s) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = SysAllocStringLen(s.data(), static_cast<UINT>(s.size()));
    return v;
  }
  static VARIANT Bool(bool b) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BOOL;
    v.boolVal = b ? VARIANT_TRUE : VARIANT_FALSE;
    return v;
  }

  // Each setting is its own Put, so a member the control does not know fails alone.
  void ApplyStoredSettings() {
    // Each one on its own: a member the control does not know is skipped.
    Put(L"Playing", Bool(true));
    Put(L"Loop", Bool(true));
    Put(L"Quality", Text(L"High"));
    Put(L"Scale", Text(L"ShowAll"));
    Put(L"WMode", Text(L"Window"));
    Put(L"Menu", Bool(true));
    Put(L"AllowFullScreen", Text(L"false"));
  }

  HRESULT Invoke(const wchar_t* name, WORD flags, VARIANT* arg, VARIANT* result) {
    if (!dispatch_) return E_FAIL;
    // DISPIDs are cached by name, failures included as DISPID_UNKNOWN. An unknown member is
    // therefore looked up only once and returns DISP_E_UNKNOWNNAME on later calls.
    auto known = dispids_.find(name);
    if (known == dispids_.end()) {
      DISPID id = DISPID_UNKNOWN;
      LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
      if (FAILED(dispatch_->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id))) id = DISPID_UNKNOWN;
      known = dispids_.emplace(name, id).first;
    }
    if (known->second == DISPID_UNKNOWN) return DISP_E_UNKNOWNNAME;
    // A property put needs its one argument named DISPID_PROPERTYPUT, or the dispatch call rejects
    // it.
    DISPID putId = DISPID_PROPERTYPUT;
    DISPPARAMS params{};
    if (arg) {
      params.rgvarg = arg;
      params.cArgs = 1;
      if (flags & DISPATCH_PROPERTYPUT) {
        params.rgdispidNamedArgs = &putId;
        params.cNamedArgs = 1;
      }
    }
    return dispatch_->Invoke(known->second, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, result, nullptr,
                             nullptr);
  }

  // Takes the VARIANT by value and always clears it, so a BSTR made by Text is freed even when
  // Invoke fails.
  void Put(const wchar_t* name, VARIANT value) {
    Invoke(name, DISPATCH_PROPERTYPUT, &value, nullptr);
    VariantClear(&value);
  }

  // Returns 0 when the call or the conversion to a 32-bit integer fails.
  int GetInt(const wchar_t* name, WORD flags) {
    VARIANT result;
    VariantInit(&result);
    int value = 0;
    if (SUCCEEDED(Invoke(name, flags | DISPATCH_PROPERTYGET | DISPATCH_METHOD, nullptr, &result)) &&
        SUCCEEDED(VariantChangeType(&result, &result, 0, VT_I4))) {
      value = result.lVal;
    }
    VariantClear(&result);
    return value;
  }

  // Deactivates in place, closes the object, detaches our site, then drops the dispatch and our
  // own site reference. Each pointer is nulled, so a second call does nothing.
  void Release() {
    if (inPlace_) {
      inPlace_->InPlaceDeactivate();
      inPlace_->Release();
      inPlace_ = nullptr;
    }
    if (object_) {
      object_->Close(OLECLOSE_NOSAVE);
      object_->SetClientSite(nullptr);
      object_->Release();
      object_ = nullptr;
    }
    if (dispatch_) {
      dispatch_->Release();
      dispatch_ = nullptr;
    }
    if (site_) {
      // Casting to one base picks a single Release; the count is shared by all the bases.
      static_cast<IOleClientSite*>(site_)->Release();
      site_ = nullptr;
    }
  }

  std::function<void()> onDoubleClick_;
  HWND window_ = nullptr;
  HCURSOR cursor_ = nullptr;
  Site* site_ = nullptr;
  IOleObject* object_ = nullptr;
  IDispatch* dispatch_ = nullptr;
  IOleInPlaceObject* inPlace_ = nullptr;
  // Name to DISPID cache filled by Invoke, holding DISPID_UNKNOWN for names the control lacks.
  std::map<std::wstring, DISPID> dispids_;
  // Pending first button-down used by OnMouse to pair two downs into a double-click.
  bool hasFirstClick_ = false;
  DWORD firstClickTick_ = 0;
  POINT firstClickPoint_{};
};

// Only the first host owning the clicked window sees the click. CallNextHookEx runs in every case,
// so the control still gets the message itself.
LRESULT CALLBACK MouseHookProc(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION && (wParam == WM_LBUTTONDOWN || wParam == WM_LBUTTONDBLCLK)) {
    const auto* mouse = reinterpret_cast<const MOUSEHOOKSTRUCT*>(lParam);
    for (InstalledControlHost* host : g_hosts) {
      if (host->Owns(mouse->hwnd)) {
        host->OnMouse(wParam, mouse->pt);
        break;
      }
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

// host is null before Create stores it and after WM_NCDESTROY clears it; those messages go
// straight to DefWindowProcW.
LRESULT CALLBACK SiteWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* host = reinterpret_cast<InstalledControlHost*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (host) {
    switch (msg) {
      case WM_SIZE:
        host->OnSize();
        return 0;
      case WM_SETCURSOR:
        if (host->OnSetCursor(lParam)) return TRUE;
        break;
      case kDoubleClickMsg:
        host->OnDoubleClickPosted();
        return 0;
      case WM_NCDESTROY:
        // Falls through to DefWindowProcW after the host has let go of its COM objects.
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        host->OnWindowGone();
        break;
      default:
        break;
    }
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace

std::unique_ptr<MovieHost> CreateInstalledControlHost(HWND parent, const RECT& rect,
                                                      std::function<void()> onDoubleClick) {
  // In-place activation wants OLE on this thread: the program's platform scope started it.
  // Only a registered class is worth a window: create the control first.
  IUnknown* control = nullptr;
  // Fails when the class is not registered, and the caller gets null; no window is made in that
  // case.
  if (FAILED(CoCreateInstance(kMovieControlClsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                              reinterpret_cast<void**>(&control))) ||
      !control) {
    return nullptr;
  }
  auto host = std::make_unique<InstalledControlHost>(std::move(onDoubleClick));
  // On failure the unique_ptr's destructor releases whatever Create acquired and destroys the site
  // window.
  if (!host->Create(parent, rect, control)) return nullptr;
  return host;
}

}  // namespace park::win32
