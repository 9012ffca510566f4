#include "park/runtime/win32/tune_player.h"

#include <mmsystem.h>

#include "common/text.h"
#include "park/runtime/win32/resources.h"

namespace park::win32 {

std::wstring TuneFiles::FileFor(const std::string& asset) {
  auto it = files_.find(asset);
  if (it != files_.end()) return it->second;
  const std::string bytes = AssetBytes(asset);
  if (bytes.empty()) return L"";
  wchar_t folder[MAX_PATH + 1] = {};
  if (!GetTempPathW(MAX_PATH, folder)) return L"";
  std::wstring path =
      std::wstring(folder) + L"mirako_" + std::to_wstring(GetCurrentProcessId()) + L"_" + mirako::Utf8ToWide(asset);
  HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY, nullptr);
  if (f == INVALID_HANDLE_VALUE) return L"";
  DWORD written = 0;
  const BOOL ok = WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(f);
  if (!ok || written != bytes.size()) {
    DeleteFileW(path.c_str());
    return L"";
  }
  files_[asset] = path;
  return path;
}

void TuneFiles::DeleteAll() {
  for (auto& f : files_) DeleteFileW(f.second.c_str());
  files_.clear();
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
  mciSendStringW((L"play " + alias_ + L" from 0 notify").c_str(), nullptr, 0, notify);
}

void TunePlayer::Stop() {
  if (alias_.empty()) return;
  const std::wstring alias = alias_;
  alias_.clear();  // first, so the "aborted" notice finds nothing to repeat
  mciSendStringW((L"stop " + alias).c_str(), nullptr, 0, nullptr);
  mciSendStringW((L"close " + alias).c_str(), nullptr, 0, nullptr);
}

void TunePlayer::Notified(WPARAM status, HWND notify) {
  if (status == MCI_NOTIFY_SUCCESSFUL && Playing())
    mciSendStringW((L"play " + alias_ + L" from 0 notify").c_str(), nullptr, 0, notify);
}

}  // namespace park::win32
