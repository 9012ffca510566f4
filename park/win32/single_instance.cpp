#include "park/win32/single_instance.h"

#include <sddl.h>

#include <cstdint>
#include <vector>

#include "common/text.h"
#include "park/runtime/win32/window_procs.h"

namespace park::win32 {

namespace {

// A park that is still starting shows its start window only after its update check, which may
// wait 5 s for the server.
constexpr ULONGLONG kStartWaitMs = 10000;
constexpr DWORD kPollMs = 100;

// The folder as the file system names it, whichever spelling reached it, in upper case; empty
// when it cannot be opened.
std::wstring FolderIdentity(std::wstring folder) {
  // "Y:" alone would name the drive's current folder, not its root.
  if (folder.empty() || folder.back() != L'\\') folder += L'\\';
  HANDLE h = CreateFileW(folder.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return L"";
  std::wstring path;
  // A volume with neither drive letter nor share name has no DOS form; its device name still
  // tells it apart.
  for (DWORD volume : {VOLUME_NAME_DOS, VOLUME_NAME_NT}) {
    const DWORD flags = FILE_NAME_NORMALIZED | volume;
    const DWORD size = GetFinalPathNameByHandleW(h, nullptr, 0, flags);
    if (size == 0) continue;
    path.assign(size, L'\0');
    const DWORD n = GetFinalPathNameByHandleW(h, path.data(), size, flags);
    if (n != 0 && n < size) {
      path.resize(n);
      break;
    }
    path.clear();
  }
  CloseHandle(h);
  // The file system compares names without case in every script, and a share may answer in the
  // caller's case: fold all letters, not only A to Z.
  if (path.empty()) return L"";
  const int n = static_cast<int>(path.size());
  std::wstring upper(path.size(), L'\0');
  if (LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, path.c_str(), n, upper.data(), n, nullptr, nullptr, 0) != n)
    return L"";
  return upper;
}

std::wstring UserSid() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return L"";
  DWORD size = 0;
  GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  std::vector<BYTE> user(size);
  std::wstring text;
  LPWSTR sid = nullptr;
  if (size != 0 && GetTokenInformation(token, TokenUser, user.data(), size, &size) &&
      ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid, &sid)) {
    text = sid;
    LocalFree(sid);
  }
  CloseHandle(token);
  return text;
}

std::wstring ImageFolder(DWORD pid) {
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
  if (!process) return L"";
  std::vector<wchar_t> path(MAX_PATH * 4);
  DWORD size = static_cast<DWORD>(path.size());
  const BOOL ok = QueryFullProcessImageNameW(process, 0, path.data(), &size);
  CloseHandle(process);
  if (!ok) return L"";
  const std::wstring image(path.data(), size);
  return image.substr(0, image.find_last_of(L'\\') + 1);
}

struct Search {
  std::wstring folder;  // FolderIdentity of this program's folder
  DWORD self = 0;
  HWND found = nullptr;
};

// Top-level windows come in stacking order, the topmost first.
BOOL CALLBACK FirstShownParkWindow(HWND h, LPARAM lp) {
  auto* s = reinterpret_cast<Search*>(lp);
  wchar_t cls[64] = {};
  GetClassNameW(h, cls, ARRAYSIZE(cls));
  if (!IsWindowVisible(h) || !IsParkWindowClass(cls)) return TRUE;
  DWORD pid = 0;
  GetWindowThreadProcessId(h, &pid);
  if (pid == s->self) return TRUE;
  const std::wstring folder = FolderIdentity(ImageFolder(pid));
  if (folder.empty() || folder != s->folder) return TRUE;
  s->found = h;
  return FALSE;
}

}  // namespace

std::wstring GuardName(const std::string& programFolder) {
  const std::wstring folder = FolderIdentity(mirako::Utf8ToWide(programFolder));
  // Local is the session: the windows a second start can bring forward are the session's.
  const std::wstring user = UserSid();
  if (folder.empty() || user.empty()) return L"";
  // A name may not hold the folder's backslashes: the folder goes in as a hash.
  uint64_t hash = 1469598103934665603ull;  // FNV-1a
  for (wchar_t ch : folder) {
    hash ^= static_cast<uint64_t>(ch);
    hash *= 1099511628211ull;
  }
  wchar_t tail[24];
  swprintf(tail, ARRAYSIZE(tail), L"-%016llx", static_cast<unsigned long long>(hash));
  return L"Local\\MirakoPark-" + user + tail;
}

SingleInstance::SingleInstance(const std::wstring& guardName) {
  if (guardName.empty()) return;
  SetLastError(ERROR_SUCCESS);
  mutex_ = CreateMutexW(nullptr, FALSE, guardName.c_str());
  // Without a handle the guard exists and this start may not open it (ERROR_ACCESS_DENIED: the
  // park runs elevated), or something is wrong with it; a park may run either way.
  first_ = mutex_ && GetLastError() != ERROR_ALREADY_EXISTS;
  // A second start holding the guard too would keep it alive after the park ends.
  if (!first_ && mutex_) {
    CloseHandle(mutex_);
    mutex_ = nullptr;
  }
}

SingleInstance::~SingleInstance() {
  if (mutex_) CloseHandle(mutex_);
}

void SingleInstance::BringRunningForward(const std::string& programFolder) {
  Search s;
  s.folder = FolderIdentity(mirako::Utf8ToWide(programFolder));
  s.self = GetCurrentProcessId();
  const ULONGLONG start = GetTickCount64();
  for (;;) {
    EnumWindows(FirstShownParkWindow, reinterpret_cast<LPARAM>(&s));
    if (s.found || GetTickCount64() - start >= kStartWaitMs) break;
    Sleep(kPollMs);
  }
  if (!s.found) return;
  DWORD pid = 0;
  GetWindowThreadProcessId(s.found, &pid);
  // This process was started by the user just now, so it may hand the foreground on.
  AllowSetForegroundWindow(pid);
  if (IsIconic(s.found)) ShowWindow(s.found, SW_RESTORE);
  SetForegroundWindow(s.found);
}

}  // namespace park::win32
