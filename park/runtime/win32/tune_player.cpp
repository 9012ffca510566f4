#include "park/runtime/win32/tune_player.h"

#include "common/text.h"
#include "park/runtime/win32/resources.h"

namespace park::win32 {

namespace {

constexpr wchar_t kPrefix[] = L"mirako_";

std::wstring TempFolder() {
  wchar_t folder[MAX_PATH + 1] = {};
  const DWORD n = GetTempPathW(MAX_PATH + 1, folder);
  return n == 0 || n > MAX_PATH ? std::wstring() : std::wstring(folder, n);
}

// Lower-case letters, digits and underscores, then one dot and an extension: how the park names
// its assets. A file that differs in case or dots is not one of ours, even where the resource
// lookup would take it.
bool AssetSpelling(const std::wstring& s) {
  const size_t dot = s.find(L'.');
  if (dot == 0 || dot == std::wstring::npos || dot + 1 == s.size() || s.find(L'.', dot + 1) != std::wstring::npos)
    return false;
  for (wchar_t c : s)
    if (!((c >= L'a' && c <= L'z') || (c >= L'0' && c <= L'9') || c == L'_' || c == L'.')) return false;
  return true;
}

}  // namespace

bool IsTuneFileName(const std::wstring& name) {
  const size_t start = std::char_traits<wchar_t>::length(kPrefix);
  if (name.compare(0, start, kPrefix) != 0) return false;
  size_t end = start;
  while (end < name.size() && name[end] >= L'0' && name[end] <= L'9') ++end;
  if (end == start || end - start > 10 || end >= name.size() || name[end] != L'_') return false;
  const std::wstring asset = name.substr(end + 1);
  return AssetSpelling(asset) && AssetExists(mirako::WideToUtf8(asset));
}

std::wstring TuneFiles::FileFor(const std::string& asset) {
  auto it = files_.find(asset);
  if (it != files_.end()) return it->second.path;
  // The leftovers of ended parks go when this park writes its first tune, after the start
  // window's first paint rather than before it.
  if (!swept_) {
    swept_ = true;
    RemoveLeftovers();
  }
  const std::string bytes = AssetBytes(asset);
  const std::wstring folder = TempFolder();
  if (bytes.empty() || folder.empty()) return L"";
  std::wstring path = folder + kPrefix + std::to_wstring(GetCurrentProcessId()) + L"_" + mirako::Utf8ToWide(asset);
  HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY,
                         nullptr);
  if (f == INVALID_HANDLE_VALUE) return L"";
  DWORD written = 0;
  const BOOL ok = WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  // Held before the writer lets go, so that no start of another park can delete it in between.
  // Reading only: MCI opens it for reading and may deny writers.
  HANDLE held = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  CloseHandle(f);
  if (!ok || written != bytes.size() || held == INVALID_HANDLE_VALUE) {
    if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
    DeleteFileW(path.c_str());
    return L"";
  }
  files_[asset] = File{path, held};
  return path;
}

void TuneFiles::DeleteAll() {
  for (auto& [asset, f] : files_) {
    CloseHandle(f.held);
    DeleteFileW(f.path.c_str());
  }
  files_.clear();
}

void TuneFiles::RemoveLeftovers() {
  const std::wstring folder = TempFolder();
  if (folder.empty()) return;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileExW((folder + kPrefix + L"*").c_str(), FindExInfoBasic, &found, FindExSearchNameMatch,
                                   nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && IsTuneFileName(found.cFileName))
      DeleteFileW((folder + found.cFileName).c_str());  // a running park's file refuses: it stays
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

void TunePlayer::Start(TuneFiles& files, const std::string& asset, HWND notify) {
  if (asset.empty() || Playing()) return;
  const std::wstring file = files.FileFor(asset);
  if (file.empty()) return;
  static int counter = 0;
  std::wstring alias = L"mirako_tune" + std::to_wstring(++counter);
  const std::wstring open = L"open \"" + file + L"\" type sequencer alias " + alias;
  if (mciSendStringW(open.c_str(), nullptr, 0, nullptr) != 0) return;
  alias_ = alias;
  device_ = mciGetDeviceIDW(alias_.c_str());
  notify_ = notify;
  mciSendStringW((L"play " + alias_ + L" from 0 notify").c_str(), nullptr, 0, notify);
}

void TunePlayer::Stop() {
  if (alias_.empty()) return;
  const std::wstring alias = alias_;
  alias_.clear();  // first, so the "aborted" notice finds nothing to repeat
  device_ = 0;
  mciSendStringW((L"stop " + alias).c_str(), nullptr, 0, nullptr);
  mciSendStringW((L"close " + alias).c_str(), nullptr, 0, nullptr);
  // MCI gives the next tune the same device id again: a notice of this one still queued (its end,
  // just before the stop) would pass for the next one's. Every notice queued for the window is
  // this player's, and its device is closed now. Posted messages only: nothing runs meanwhile.
  MSG stale;
  while (notify_ && PeekMessageW(&stale, notify_, MM_MCINOTIFY, MM_MCINOTIFY, PM_REMOVE | PM_QS_POSTMESSAGE)) {
  }
  notify_ = nullptr;
}

void TunePlayer::Notified(WPARAM status, LPARAM device, HWND notify) {
  // A notice of a tune closed since (its end came just before Stop) must not restart the next one.
  if (status == MCI_NOTIFY_SUCCESSFUL && Playing() && static_cast<MCIDEVICEID>(device) == device_)
    mciSendStringW((L"play " + alias_ + L" from 0 notify").c_str(), nullptr, 0, notify);
}

}  // namespace park::win32
