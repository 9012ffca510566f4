#include "park/win32/single_instance.h"

#include <cwctype>

#include "common/text.h"
#include "park/runtime/win32/window_procs.h"

namespace park::win32 {

namespace {

// A mutex name may not hold the folder's backslashes: the folder goes in as a hash of its
// letters, case folded as the file system folds them. The Local namespace is the user's session.
std::wstring MutexName(const std::string& programFolder) {
  uint64_t hash = 1469598103934665603ull;  // FNV-1a
  for (wchar_t ch : mirako::Utf8ToWide(programFolder)) {
    hash ^= static_cast<uint64_t>(std::towlower(ch));
    hash *= 1099511628211ull;
  }
  wchar_t name[64];
  swprintf(name, 64, L"Local\\MirakoPark-%016llx", static_cast<unsigned long long>(hash));
  return name;
}

std::wstring ImagePath(DWORD pid) {
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
  if (!process) return L"";
  wchar_t path[MAX_PATH * 4] = {};
  DWORD size = ARRAYSIZE(path);
  const BOOL ok = QueryFullProcessImageNameW(process, 0, path, &size);
  CloseHandle(process);
  return ok ? std::wstring(path, size) : L"";
}

struct Search {
  std::wstring image;  // this program's own file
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
  if (pid == s->self || _wcsicmp(ImagePath(pid).c_str(), s->image.c_str()) != 0) return TRUE;
  s->found = h;
  return FALSE;
}

}  // namespace

SingleInstance::SingleInstance(const std::string& programFolder) {
  mutex_ = CreateMutexW(nullptr, FALSE, MutexName(programFolder).c_str());
  first_ = !(mutex_ && GetLastError() == ERROR_ALREADY_EXISTS);
}

SingleInstance::~SingleInstance() {
  if (mutex_) CloseHandle(mutex_);
}

void SingleInstance::BringRunningForward() {
  Search s;
  s.image = ImagePath(GetCurrentProcessId());
  s.self = GetCurrentProcessId();
  EnumWindows(FirstShownParkWindow, reinterpret_cast<LPARAM>(&s));
  if (!s.found) return;
  DWORD pid = 0;
  GetWindowThreadProcessId(s.found, &pid);
  // This process was started by the user just now, so it may hand the foreground on.
  AllowSetForegroundWindow(pid);
  if (IsIconic(s.found)) ShowWindow(s.found, SW_RESTORE);
  SetForegroundWindow(s.found);
}

}  // namespace park::win32
