// Outside-world services: HTTP, shell, processes, shortcuts, folders, as plain functions, and the
// runtime's services over them: files, the HTTP prefetch, the shortcut thread, busy, exit.
#include "park/runtime/win32/system_services.h"

#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <winhttp.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "common/text.h"
#include "park/runtime/disk_files.h"
#include "park/runtime/win32/win32_runtime.h"

namespace park::win32 {
namespace {

constexpr int kTimeoutMs = 3000;  // each connect, send and receive
constexpr std::chrono::milliseconds kDeadline{5000};  // the whole fetch
constexpr size_t kBodyCap = 64 * 1024;

// Closes a WinHTTP handle when leaving the scope.
struct InternetHandle {
  HINTERNET h = nullptr;
  explicit InternetHandle(HINTERNET handle) : h(handle) {}
  ~InternetHandle() {
    if (h) WinHttpCloseHandle(h);
  }
  InternetHandle(const InternetHandle&) = delete;
  InternetHandle& operator=(const InternetHandle&) = delete;
};

bool StartsWithNoCase(const std::wstring& s, const wchar_t* prefix) {
  size_t n = wcslen(prefix);
  return s.size() >= n && _wcsnicmp(s.c_str(), prefix, n) == 0;
}

bool IsWebAddress(const std::wstring& w) {
  return StartsWithNoCase(w, L"http://") || StartsWithNoCase(w, L"https://");
}

// Runs on a thread of its own; checks the deadline between reads, since a server that
// trickles bytes keeps every per-operation time-out from firing.
std::string Fetch(const std::wstring& wurl, const std::wstring& agent, std::chrono::steady_clock::time_point deadline) {
  URL_COMPONENTS parts{};
  parts.dwStructSize = sizeof(parts);
  wchar_t host[256] = {};
  wchar_t path[2048] = {};
  parts.lpszHostName = host;
  parts.dwHostNameLength = ARRAYSIZE(host);
  parts.lpszUrlPath = path;
  parts.dwUrlPathLength = ARRAYSIZE(path);
  wchar_t extra[2048] = {};
  parts.lpszExtraInfo = extra;
  parts.dwExtraInfoLength = ARRAYSIZE(extra);
  if (!WinHttpCrackUrl(wurl.c_str(), 0, 0, &parts)) return "";
  const bool secure = parts.nScheme == INTERNET_SCHEME_HTTPS;

  InternetHandle session(WinHttpOpen(agent.c_str(), WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME,
                                     WINHTTP_NO_PROXY_BYPASS, 0));
  if (!session.h) return "";
  // Older systems offer only TLS 1.0 by default, which servers refuse now. A system that
  // does not know TLS 1.3 rejects the whole set, so TLS 1.2 alone is asked for then.
  DWORD protocols = WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_2 | WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_3;
  if (!WinHttpSetOption(session.h, WINHTTP_OPTION_SECURE_PROTOCOLS, &protocols, sizeof(protocols))) {
    protocols = WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_2;
    WinHttpSetOption(session.h, WINHTTP_OPTION_SECURE_PROTOCOLS, &protocols, sizeof(protocols));
  }
  WinHttpSetTimeouts(session.h, kTimeoutMs, kTimeoutMs, kTimeoutMs, kTimeoutMs);
  InternetHandle connection(WinHttpConnect(session.h, host, parts.nPort, 0));
  if (!connection.h) return "";
  std::wstring object = std::wstring(path) + extra;
  if (object.empty()) object = L"/";
  InternetHandle request(WinHttpOpenRequest(connection.h, L"GET", object.c_str(), nullptr, WINHTTP_NO_REFERER,
                                            WINHTTP_DEFAULT_ACCEPT_TYPES, secure ? WINHTTP_FLAG_SECURE : 0));
  if (!request.h) return "";
  // The session time-outs do not bound a silent server everywhere; this one does.
  DWORD timeout = kTimeoutMs;
  WinHttpSetOption(request.h, WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &timeout, sizeof(timeout));
  WinHttpSetOption(request.h, WINHTTP_OPTION_RECEIVE_TIMEOUT, &timeout, sizeof(timeout));
  // A redirect could lead anywhere; the park only trusts the address it was given.
  DWORD policy = WINHTTP_OPTION_REDIRECT_POLICY_NEVER;
  WinHttpSetOption(request.h, WINHTTP_OPTION_REDIRECT_POLICY, &policy, sizeof(policy));

  if (!WinHttpSendRequest(request.h, WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0, 0, 0)) return "";
  if (!WinHttpReceiveResponse(request.h, nullptr)) return "";
  DWORD status = 0, size = sizeof(status);
  if (!WinHttpQueryHeaders(request.h, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER, WINHTTP_HEADER_NAME_BY_INDEX,
                           &status, &size, WINHTTP_NO_HEADER_INDEX))
    return "";
  if (status < 200 || status >= 300) return "";

  std::string body;
  char buffer[8192];
  while (body.size() < kBodyCap) {
    if (std::chrono::steady_clock::now() >= deadline) return "";
    DWORD want = static_cast<DWORD>(std::min(sizeof(buffer), kBodyCap - body.size()));
    DWORD got = 0;
    if (!WinHttpReadData(request.h, buffer, want, &got)) return "";
    if (got == 0) break;
    body.append(buffer, got);
  }
  return body;
}

}  // namespace

// What the fetching thread hands back; shared, because a fetch past the deadline is left
// to finish on its own after the caller has gone on.
struct PendingFetch {
  std::chrono::steady_clock::time_point deadline;
  std::mutex lock;
  std::condition_variable finished;
  bool done = false;
  std::string body;
};

std::shared_ptr<PendingFetch> BeginHttpGet(const std::string& url, const std::string& userAgent) {
  auto result = std::make_shared<PendingFetch>();
  // The start waits for this fetch, so no server may hold it longer than the deadline,
  // whatever WinHTTP waits for inside one call (a header that arrives byte by byte).
  result->deadline = std::chrono::steady_clock::now() + kDeadline;
  const std::wstring wurl = mirako::Utf8ToWide(url);
  if (url.empty() || !IsWebAddress(wurl)) {
    result->done = true;
    return result;
  }
  try {
    const std::wstring agent = mirako::Utf8ToWide(userAgent);
    std::thread([result, wurl, agent] {
      std::string body = Fetch(wurl, agent, result->deadline);
      std::lock_guard<std::mutex> hold(result->lock);
      result->body = std::move(body);
      result->done = true;
      result->finished.notify_one();
    }).detach();
  } catch (const std::system_error&) {
    result->done = true;
  }
  return result;
}

std::string AwaitHttpGet(PendingFetch& fetch) {
  std::unique_lock<std::mutex> hold(fetch.lock);
  if (!fetch.finished.wait_until(hold, fetch.deadline, [&] { return fetch.done; })) return "";
  return std::move(fetch.body);
}

std::string HttpGet(const std::string& url, const std::string& userAgent) {
  return AwaitHttpGet(*BeginHttpGet(url, userAgent));
}

void ShellOpen(const std::string& address) {
  std::wstring w = mirako::Utf8ToWide(address);
  if (!IsWebAddress(w)) return;
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof(info);
  // The update check ends the process right after this call: the hand-over must be done by then.
  info.fMask = SEE_MASK_NOASYNC;
  info.lpVerb = L"open";
  info.lpFile = w.c_str();
  info.nShow = SW_SHOWNORMAL;
  ShellExecuteExW(&info);
}

bool StartProgram(const std::string& commandLine) {
  std::wstring cmd = mirako::Utf8ToWide(commandLine);
  if (cmd.empty()) return false;
  std::vector<wchar_t> buffer(cmd.begin(), cmd.end());
  buffer.push_back(L'\0');
  STARTUPINFOW si{};
  si.cb = sizeof(si);
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(nullptr, buffer.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return false;
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return true;
}

std::string DesktopFolder() {
  wchar_t path[MAX_PATH] = {};
  if (FAILED(SHGetFolderPathW(nullptr, CSIDL_DESKTOPDIRECTORY, nullptr, SHGFP_TYPE_CURRENT, path))) return "";
  return mirako::WideToUtf8(path) + "\\";
}

bool CreateShortcut(const std::string& linkPath, const std::string& target) {
  IShellLinkW* link = nullptr;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                              reinterpret_cast<void**>(&link))))
    return false;
  std::wstring wtarget = mirako::Utf8ToWide(target);
  link->SetPath(wtarget.c_str());  // nothing else: every other value stays at its default
  bool ok = false;
  IPersistFile* file = nullptr;
  if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
    ok = SUCCEEDED(file->Save(mirako::Utf8ToWide(linkPath).c_str(), TRUE));
    file->Release();
  }
  link->Release();
  return ok;
}

std::string ProgramFolder() {
  std::vector<wchar_t> path(MAX_PATH);
  for (;;) {
    DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return "";
    if (n < path.size()) {
      std::wstring w(path.data(), n);
      size_t slash = w.find_last_of(L'\\');
      if (slash != std::wstring::npos) w.resize(slash);
      return mirako::WideToUtf8(w);
    }
    path.resize(path.size() * 2);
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
  const std::wstring shown = Wide(caption.empty() ? MessageCaption() : caption);
  ::MessageBoxW(owner, Wide(text).c_str(), shown.c_str(), MB_OK);
}

uint32_t Win32Runtime::TickCount() { return GetTickCount(); }
std::string Win32Runtime::ProgramFolder() { return win32::ProgramFolder(); }
int Win32Runtime::ScreenWidth() { return GetSystemMetrics(SM_CXSCREEN); }
int Win32Runtime::ScreenHeight() { return GetSystemMetrics(SM_CYSCREEN); }

std::unique_ptr<FileSearchHandle> Win32Runtime::FindFiles(const std::string& pattern) { return SearchDisk(pattern); }
std::optional<std::string> Win32Runtime::ReadFile(const std::string& path) { return ReadDiskFile(path); }
bool Win32Runtime::WriteFileAtomic(const std::string& path, const std::string& bytes) {
  return WriteDiskFile(path, bytes);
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

void Win32Runtime::ReleaseTunes() {
  for (const auto& w : Windows())
    if (NativeWindow* nw = Native(*w)) nw->tune.Stop();
  tuneFiles_.DeleteAll();
}

void Win32Runtime::ExitProcess(int code) {
  StartShortcutWriter();
  if (shortcutWriter_.joinable()) shortcutWriter_.join();
  ReleaseTunes();
  ::ExitProcess(static_cast<UINT>(code));
}

}  // namespace park::win32
