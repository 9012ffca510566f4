// A stand-in for the installed movie control, for the end-to-end tests: an in-place
// activatable object under the control's class id whose IDispatch members are the ones the
// park uses. Every call goes as one line to the file named by FAKE_FLASH_LOG.
#include <windows.h>
#include <ole2.h>
#include <ocidl.h>
#include <oleauto.h>

#include <cstdio>
#include <string>

namespace {

// Class id this control is served under. DllGetClassObject refuses any other id, and kClsidText
// must spell the same value because DllRegisterServer builds the registry key from the text form.
const CLSID kClsid = {0xD27CDB6E, 0xAE6D, 0x11cf, {0x96, 0xB8, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
const wchar_t kClsidText[] = L"{D27CDB6E-AE6D-11cf-96B8-444553540000}";
// Registered in DllMain on process attach. DoVerb creates each control's child window from it.
const wchar_t kWindowClass[] = L"FakeMovieControl";
// Frame() counts 100 ms per frame, so a full movie runs ten seconds before it stops or wraps.
constexpr int kFrames = 100;  // every movie has this many, played at 10 per second

HMODULE g_module = nullptr;
// g_objects counts live FakeControl instances and g_locks counts LockServer holds. DllCanUnloadNow
// reports unloadable only when both are zero.
LONG g_objects = 0;
LONG g_locks = 0;

// Reads FAKE_FLASH_LOG on every call, so a test can set it without reloading the module. Nothing
// is logged when the variable is unset or does not fit in MAX_PATH. Each call opens the file,
// appends one UTF-8 line and closes it, and the share flags let the test read the file while the
// control runs.
void Log(const std::wstring& line) {
  wchar_t path[MAX_PATH];
  const DWORD n = GetEnvironmentVariableW(L"FAKE_FLASH_LOG", path, MAX_PATH);
  // GetEnvironmentVariableW returns 0 when the variable is absent and a count of at least MAX_PATH
  // when the buffer is too small.
  if (n == 0 || n >= MAX_PATH) return;
  // The first call only sizes the UTF-8 output and the second fills it. An empty line gives 0
  // bytes, so only the newline is written.
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, line.c_str(), static_cast<int>(line.size()), nullptr, 0,
                                        nullptr, nullptr);
  std::string utf8(static_cast<size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, line.c_str(), static_cast<int>(line.size()), &utf8[0], bytes, nullptr, nullptr);
  utf8 += '\n';
  // OPEN_ALWAYS creates the log on first use, and FILE_APPEND_DATA puts each write at the end.
  HANDLE f = CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(f, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr);
  CloseHandle(f);
}

// Turns a dispatch argument into the text used in the log and by the Movie and Loop puts. Values
// that VariantChangeType cannot turn into a BSTR show as "?".
std::wstring VariantText(const VARIANT& v) {
  VARIANT copy;
  VariantInit(&copy);
  // Booleans are handled before conversion so the text is exactly "true" or "false", which the
  // Loop put compares against.
  if (v.vt == VT_BOOL) return v.boolVal ? L"true" : L"false";
  std::wstring text = L"?";
  if (SUCCEEDED(VariantChangeType(&copy, const_cast<VARIANT*>(&v), 0, VT_BSTR))) {
    text.assign(copy.bstrVal, SysStringLen(copy.bstrVal));
  }
  // Frees the converted BSTR. After a failed conversion copy is still VT_EMPTY, so clearing it
  // does nothing.
  VariantClear(&copy);
  return text;
}

// The ids start at 1 and rise by one. kMembers ties names to them.
enum Member : DISPID {
  kMovie = 1, kLoop, kTotalFrames, kPlay, kStop, kCurrentFrame, kIsPlaying,
  kPlaying, kQuality, kScale, kWMode, kMenu, kAllowFullScreen,
};
// Shared by GetIDsOfNames, which maps a name to an id ignoring case, and by Invoke, which maps the
// id back to the name it logs.
const struct {
  const wchar_t* name;
  DISPID id;
} kMembers[] = {
    {L"Movie", kMovie}, {L"Loop", kLoop}, {L"TotalFrames", kTotalFrames}, {L"Play", kPlay},
    {L"Stop", kStop}, {L"CurrentFrame", kCurrentFrame}, {L"IsPlaying", kIsPlaying},
    {L"Playing", kPlaying}, {L"Quality", kQuality}, {L"Scale", kScale}, {L"WMode", kWMode},
    {L"Menu", kMenu}, {L"AllowFullScreen", kAllowFullScreen},
};

LRESULT CALLBACK ControlWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// One COM object with one reference count behind three interfaces. The container sets the site,
// calls DoVerb to create the child window, then scripts it through IDispatch. Movie, Loop, Play
// and Stop drive a tick-based frame clock that CurrentFrame and IsPlaying read back. The
// destructor is private, so only Release ends the object.
class FakeControl final : public IDispatch, public IOleObject, public IOleInPlaceObject {
 public:
  FakeControl() { InterlockedIncrement(&g_objects); }

  // IUnknown
  STDMETHODIMP QueryInterface(REFIID riid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    // IUnknown and IDispatch both return the IDispatch base, keeping the object's IUnknown
    // identity stable. IOleWindow is answered by IOleInPlaceObject, which derives from it.
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch)) {
      *out = static_cast<IDispatch*>(this);
    } else if (IsEqualIID(riid, IID_IOleObject)) {
      *out = static_cast<IOleObject*>(this);
    } else if (IsEqualIID(riid, IID_IOleWindow) || IsEqualIID(riid, IID_IOleInPlaceObject)) {
      *out = static_cast<IOleInPlaceObject*>(this);
    } else {
      return E_NOINTERFACE;
    }
    // Each successful lookup hands the caller a reference it must release.
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return InterlockedIncrement(&refs_); }
  STDMETHODIMP_(ULONG) Release() override {
    const LONG left = InterlockedDecrement(&refs_);
    // refs_ starts at 1 for the creator, and CreateInstance drops that reference after its
    // QueryInterface.
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }

  // IDispatch
  STDMETHODIMP GetTypeInfoCount(UINT* n) override {
    if (n) *n = 0;
    return S_OK;
  }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo** out) override {
    if (out) *out = nullptr;
    return E_NOTIMPL;
  }
  // Resolves each name on its own. An unknown name gets DISPID_UNKNOWN and an "Unknown <name>" log
  // line, and the call returns DISP_E_UNKNOWNNAME while known names keep their ids. For example,
  // {"movie", "Foo"} yields {1, DISPID_UNKNOWN}.
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
    HRESULT hr = S_OK;
    for (UINT i = 0; i < count; ++i) {
      ids[i] = DISPID_UNKNOWN;
      for (const auto& m : kMembers) {
        if (_wcsicmp(names[i], m.name) == 0) ids[i] = m.id;
      }
      if (ids[i] == DISPID_UNKNOWN) {
        Log(std::wstring(L"Unknown ") + names[i]);
        hr = DISP_E_UNKNOWNNAME;
      }
    }
    return hr;
  }
  // A put with exactly one argument is logged as "<Name> <value>" and accepted, though only Movie
  // and Loop change state. Every other call is logged by name alone and handled as a get or
  // method. Members without a case below return VT_EMPTY.
  STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                      UINT*) override {
    const wchar_t* name = nullptr;
    for (const auto& m : kMembers) {
      if (m.id == id) name = m.name;
    }
    // Ids not in kMembers fail here without any log line.
    if (!name) return DISP_E_MEMBERNOTFOUND;
    if (flags & DISPATCH_PROPERTYPUT) {
      if (!params || params->cArgs != 1) return DISP_E_BADPARAMCOUNT;
      const std::wstring value = VariantText(params->rgvarg[0]);
      Log(std::wstring(name) + L" " + value);
      // Setting Movie restarts playback at frame 0 from the current tick and repaints so the
      // window shows the new name.
      if (id == kMovie) {
        movie_ = value;
        playing_ = true;
        startTick_ = GetTickCount();
        heldFrame_ = 0;
        if (window_) InvalidateRect(window_, nullptr, TRUE);
      } else if (id == kLoop) {
        // Only the exact text "true" turns looping on. Any other value turns it off.
        loop_ = value == L"true";
      }
      return S_OK;
    }
    Log(name);
    VARIANT answer;
    VariantInit(&answer);
    switch (id) {
      case kTotalFrames:
        answer.vt = VT_I4;
        answer.lVal = movie_.empty() ? 0 : kFrames;
        break;
      case kCurrentFrame:
        answer.vt = VT_I4;
        answer.lVal = Frame();
        break;
      case kIsPlaying:
        // Called only for its side effect. Once a non-looping movie has passed its last frame,
        // Frame() clears playing_, so IsPlaying turns false without a Stop.
        Frame();
        answer.vt = VT_BOOL;
        answer.boolVal = playing_ ? VARIANT_TRUE : VARIANT_FALSE;
        break;
      case kPlay:
        if (!playing_ && !movie_.empty()) {
          playing_ = true;
          // Backdates the start so playback resumes at the held frame. With heldFrame_ 35 the
          // start becomes 3500 ms ago, so the next read gives 35.
          startTick_ = GetTickCount() - static_cast<DWORD>(heldFrame_) * 100;
        }
        break;
      case kStop:
        // The frame is captured before playing_ is cleared, because Frame() returns heldFrame_
        // once stopped.
        heldFrame_ = Frame();
        playing_ = false;
        break;
      default:
        break;
    }
    if (result) *result = answer;
    return S_OK;
  }

  // IOleObject: enough for in-place activation by a container.
  STDMETHODIMP SetClientSite(IOleClientSite* site) override {
    Log(site ? L"SetClientSite" : L"SetClientSite null");
    if (site) site->AddRef();
    if (site_) site_->Release();
    site_ = site;
    return S_OK;
  }
  STDMETHODIMP GetClientSite(IOleClientSite** out) override {
    if (!out) return E_POINTER;
    *out = site_;
    if (site_) site_->AddRef();
    return S_OK;
  }
  STDMETHODIMP SetHostNames(LPCOLESTR, LPCOLESTR) override { return S_OK; }
  // Only the window goes. The site stays until SetClientSite(null) or destruction.
  STDMETHODIMP Close(DWORD) override {
    InPlaceDeactivate();
    return S_OK;
  }
  STDMETHODIMP SetMoniker(DWORD, IMoniker*) override { return E_NOTIMPL; }
  STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker** out) override {
    if (out) *out = nullptr;
    return E_NOTIMPL;
  }
  STDMETHODIMP InitFromData(IDataObject*, BOOL, DWORD) override { return E_NOTIMPL; }
  STDMETHODIMP GetClipboardData(DWORD, IDataObject** out) override {
    if (out) *out = nullptr;
    return E_NOTIMPL;
  }
  // Accepts only in-place activate, show and UI activate, and creates the window once; later calls
  // return S_OK unchanged. A site passed here wins over the stored one. If that site offers
  // IOleInPlaceSite, it must agree to activation, is told of it, and its window replaces the given
  // parent.
  STDMETHODIMP DoVerb(LONG verb, LPMSG, IOleClientSite* site, LONG, HWND parent, LPCRECT pos) override {
    Log(L"DoVerb " + std::to_wstring(verb));
    if (verb != OLEIVERB_INPLACEACTIVATE && verb != OLEIVERB_SHOW && verb != OLEIVERB_UIACTIVATE) return E_NOTIMPL;
    if (window_) return S_OK;
    IOleInPlaceSite* inPlace = nullptr;
    IOleClientSite* from = site ? site : site_;
    if (from) from->QueryInterface(IID_IOleInPlaceSite, reinterpret_cast<void**>(&inPlace));
    if (inPlace) {
      if (inPlace->CanInPlaceActivate() != S_OK) {
        inPlace->Release();
        return E_FAIL;
      }
      inPlace->OnInPlaceActivate();
      HWND siteWindow = nullptr;
      if (SUCCEEDED(inPlace->GetWindow(&siteWindow)) && siteWindow) parent = siteWindow;
    }
    // Without a position the window is 100 by 100 at the parent's origin.
    RECT r = pos ? *pos : RECT{0, 0, 100, 100};
    window_ = CreateWindowExW(0, kWindowClass, L"", WS_CHILD | WS_VISIBLE, r.left, r.top, r.right - r.left,
                              r.bottom - r.top, parent, nullptr, g_module, nullptr);
    // Lets ControlWindowProc find this control for WM_PAINT. The pointer holds no reference, so
    // InPlaceDeactivate clears it before destroying the window.
    if (window_) SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    if (inPlace) inPlace->Release();
    return window_ ? S_OK : E_FAIL;
  }
  STDMETHODIMP EnumVerbs(IEnumOLEVERB** out) override {
    if (out) *out = nullptr;
    return E_NOTIMPL;
  }
  STDMETHODIMP Update() override { return S_OK; }
  STDMETHODIMP IsUpToDate() override { return S_OK; }
  STDMETHODIMP GetUserClassID(CLSID* out) override {
    if (!out) return E_POINTER;
    *out = kClsid;
    return S_OK;
  }
  STDMETHODIMP GetUserType(DWORD, LPOLESTR* out) override {
    if (out) *out = nullptr;
    return E_NOTIMPL;
  }
  STDMETHODIMP SetExtent(DWORD, SIZEL*) override { return S_OK; }
  STDMETHODIMP GetExtent(DWORD, SIZEL* size) override {
    if (!size) return E_POINTER;
    // Fixed size in the HIMETRIC units IOleObject extents use. SetExtent ignores whatever size it
    // is given.
    size->cx = size->cy = 10000;
    return S_OK;
  }
  STDMETHODIMP Advise(IAdviseSink*, DWORD* cookie) override {
    if (cookie) *cookie = 0;
    return E_NOTIMPL;
  }
  STDMETHODIMP Unadvise(DWORD) override { return E_NOTIMPL; }
  STDMETHODIMP EnumAdvise(IEnumSTATDATA** out) override {
    if (out) *out = nullptr;
    return E_NOTIMPL;
  }
  STDMETHODIMP GetMiscStatus(DWORD, DWORD* status) override {
    if (!status) return E_POINTER;
    *status = OLEMISC_SETCLIENTSITEFIRST | OLEMISC_ACTIVATEWHENVISIBLE | OLEMISC_INSIDEOUT;
    return S_OK;
  }
  STDMETHODIMP SetColorScheme(LOGPALETTE*) override { return E_NOTIMPL; }

  // IOleWindow / IOleInPlaceObject
  STDMETHODIMP GetWindow(HWND* out) override {
    if (!out) return E_POINTER;
    *out = window_;
    // Before DoVerb or after deactivation this yields a null window and E_FAIL.
    return window_ ? S_OK : E_FAIL;
  }
  STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
  // window_ is reset here, so the destructor can call this again after Close.
  STDMETHODIMP InPlaceDeactivate() override {
    if (window_) {
      SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
      DestroyWindow(window_);
      window_ = nullptr;
    }
    return S_OK;
  }
  STDMETHODIMP UIDeactivate() override { return S_OK; }
  // Logs width by height even when no window exists. A rect from 10,20 to 330,260 logs
  // "SetObjectRects 320x240".
  STDMETHODIMP SetObjectRects(LPCRECT pos, LPCRECT) override {
    if (pos) {
      Log(L"SetObjectRects " + std::to_wstring(pos->right - pos->left) + L"x" +
          std::to_wstring(pos->bottom - pos->top));
      if (window_) MoveWindow(window_, pos->left, pos->top, pos->right - pos->left, pos->bottom - pos->top, TRUE);
    }
    return S_OK;
  }
  STDMETHODIMP ReactivateAndUndo() override { return E_NOTIMPL; }

  // Fills the client area and draws "fake movie control" with the movie name on the next line,
  // centred and word-wrapped. The current frame is not drawn.
  void Paint(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT r;
    GetClientRect(hwnd, &r);
    HBRUSH brush = CreateSolidBrush(RGB(90, 40, 120));
    FillRect(dc, &r, brush);
    DeleteObject(brush);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 255, 255));
    const std::wstring text = L"fake movie control\n" + movie_;
    // DT_NOPREFIX keeps an '&' in a movie name as literal text.
    DrawTextW(dc, text.c_str(), -1, &r, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
    EndPaint(hwnd, &ps);
  }

 private:
  ~FakeControl() {
    // The window is torn down before the site is released.
    InPlaceDeactivate();
    if (site_) site_->Release();
    InterlockedDecrement(&g_objects);
  }

  // Derives the frame from the ticks elapsed since startTick_, 100 ms each. Unsigned subtraction
  // keeps the difference right across a GetTickCount wrap. Examples: 3550 ms gives 35; 12300 ms
  // with loop_ gives 123 % 100 = 23; without loop_ it stops playback, holds 99 and returns it.
  int Frame() {
    if (movie_.empty()) return 0;
    if (!playing_) return heldFrame_;
    const DWORD played = (GetTickCount() - startTick_) / 100;
    if (played < static_cast<DWORD>(kFrames)) return static_cast<int>(played);
    if (loop_) return static_cast<int>(played % kFrames);
    playing_ = false;
    heldFrame_ = kFrames - 1;
    return heldFrame_;
  }

  LONG refs_ = 1;
  IOleClientSite* site_ = nullptr;
  HWND window_ = nullptr;
  std::wstring movie_;
  bool playing_ = false;
  bool loop_ = false;
  // The tick at which frame 0 counts as shown. heldFrame_ is the frame reported while stopped.
  DWORD startTick_ = 0;
  int heldFrame_ = 0;
};

// User data is null between window creation and SetWindowLongPtrW, and again after deactivation.
// In those windows, paints fall through to DefWindowProcW.
LRESULT CALLBACK ControlWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* control = reinterpret_cast<FakeControl*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (control && msg == WM_PAINT) {
    control->Paint(hwnd);
    return 0;
  }
  // A click is logged and still passed to default handling.
  if (msg == WM_LBUTTONDOWN) Log(L"ButtonDown");
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// A single static instance whose AddRef and Release count nothing and never delete it, so it lives
// as long as the module. LockServer feeds g_locks.
class Factory final : public IClassFactory {
 public:
  STDMETHODIMP QueryInterface(REFIID riid, void** out) override {
    if (!out) return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IClassFactory)) {
      *out = static_cast<IClassFactory*>(this);
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  // Creates a control and hands out the requested interface, then drops the creation reference. If
  // the lookup fails, that Release deletes the control and *out stays null.
  STDMETHODIMP CreateInstance(IUnknown* outer, REFIID riid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    Log(L"Create");
    auto* control = new FakeControl();
    const HRESULT hr = control->QueryInterface(riid, out);
    control->Release();
    return hr;
  }
  STDMETHODIMP LockServer(BOOL lock) override {
    if (lock) {
      InterlockedIncrement(&g_locks);
    } else {
      InterlockedDecrement(&g_locks);
    }
    return S_OK;
  }
};
Factory g_factory;

// Creates the key if needed and writes a REG_SZ value, using the default value when name is null.
// The size includes the terminator, so "abc" is 8 bytes.
bool SetKey(const std::wstring& key, const wchar_t* name, const std::wstring& value) {
  HKEY h;
  if (RegCreateKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &h, nullptr) !=
      ERROR_SUCCESS) {
    return false;
  }
  const LONG rc = RegSetValueExW(h, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                 static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(h);
  return rc == ERROR_SUCCESS;
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    g_module = instance;
    // Thread attach and detach notifications are not needed.
    DisableThreadLibraryCalls(instance);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = ControlWindowProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = kWindowClass;
    // No double-click style, so the container has to pair the two clicks itself.
    RegisterClassExW(&wc);
  }
  return TRUE;
}

// Hands out the static factory, and only for kClsid.
extern "C" HRESULT __stdcall DllGetClassObject(REFCLSID clsid, REFIID riid, void** out) {
  if (!IsEqualCLSID(clsid, kClsid)) return CLASS_E_CLASSNOTAVAILABLE;
  return g_factory.QueryInterface(riid, out);
}

// S_FALSE keeps the module loaded while any control lives or a lock is held.
extern "C" HRESULT __stdcall DllCanUnloadNow() { return g_objects == 0 && g_locks == 0 ? S_OK : S_FALSE; }

// Writes the class key's display name, the module path as the InprocServer32 default, and the
// Apartment threading model. The && chain stops at the first failed write.
extern "C" HRESULT __stdcall DllRegisterServer() {
  wchar_t path[MAX_PATH];
  GetModuleFileNameW(g_module, path, MAX_PATH);
  const std::wstring key = std::wstring(L"CLSID\\") + kClsidText;
  const bool ok = SetKey(key, nullptr, L"Fake movie control") && SetKey(key + L"\\InprocServer32", nullptr, path) &&
                  SetKey(key + L"\\InprocServer32", L"ThreadingModel", L"Apartment");
  return ok ? S_OK : E_FAIL;
}

extern "C" HRESULT __stdcall DllUnregisterServer() {
  const std::wstring key = std::wstring(L"CLSID\\") + kClsidText;
  // Removes the class key and all its subkeys. Any failure, including a missing key, gives
  // S_FALSE.
  return RegDeleteTreeW(HKEY_CLASSES_ROOT, key.c_str()) == ERROR_SUCCESS ? S_OK : S_FALSE;
}
