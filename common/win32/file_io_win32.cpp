// File helpers on Windows, through the wide API.
#include <windows.h>

#include "common/file_io.h"
#include "common/text.h"

namespace mirako {
namespace {

bool WriteAll(HANDLE h, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    DWORD chunk = static_cast<DWORD>(bytes.size() - done > (1u << 30) ? (1u << 30) : bytes.size() - done);
    DWORD written = 0;
    if (!::WriteFile(h, bytes.data() + done, chunk, &written, nullptr) || written == 0) return false;
    done += written;
  }
  return true;
}

std::wstring FolderOf(const std::wstring& path) {
  size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? L"." : path.substr(0, slash);
}

}  // namespace

std::optional<std::string> ReadWholeFile(const std::string& path, size_t limit) {
  HANDLE h = ::CreateFileW(Utf8ToWide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return std::nullopt;
  std::string out;
  char buf[65536];
  DWORD n = 0;
  bool ok = true;
  while (out.size() < limit) {
    if (!::ReadFile(h, buf, sizeof buf, &n, nullptr)) {
      ok = false;
      break;
    }
    if (n == 0) break;
    out.append(buf, n);
  }
  ::CloseHandle(h);
  if (!ok) return std::nullopt;
  if (out.size() > limit) out.resize(limit);
  return out;
}

WriteResult WriteFileAtomic(const std::string& path, const std::string& bytes) {
  std::wstring target = Utf8ToWide(path);
  std::wstring folder = FolderOf(target);
  DWORD attrs = ::GetFileAttributesW(folder.c_str());
  if (attrs == INVALID_FILE_ATTRIBUTES || !(attrs & FILE_ATTRIBUTE_DIRECTORY)) return WriteResult::Failed;

  wchar_t tmp[MAX_PATH + 16];
  if (folder.size() < MAX_PATH - 14 && ::GetTempFileNameW(folder.c_str(), L"pzi", 0, tmp) != 0) {
    HANDLE h = ::CreateFileW(tmp, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      bool ok = WriteAll(h, bytes) && ::FlushFileBuffers(h);
      ok = ::CloseHandle(h) && ok;
      if (ok && ::MoveFileExW(tmp, target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return WriteResult::Ok;
    }
    ::DeleteFileW(tmp);
    if (h != INVALID_HANDLE_VALUE) return WriteResult::Failed;
  }
  // No file can be created in the folder: overwrite in place, the best that is left.
  HANDLE h = ::CreateFileW(target.c_str(), GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
  if (h == INVALID_HANDLE_VALUE) return WriteResult::Failed;
  bool ok = WriteAll(h, bytes) && ::FlushFileBuffers(h);
  ok = ::CloseHandle(h) && ok;
  return ok ? WriteResult::Ok : WriteResult::Failed;
}

struct FileSearch::State {
  HANDLE find = INVALID_HANDLE_VALUE;
  bool first = true;
  WIN32_FIND_DATAW data{};
};

FileSearch::FileSearch(const std::string& pattern) : state_(new State) {
  state_->find = ::FindFirstFileW(Utf8ToWide(pattern).c_str(), &state_->data);
}

FileSearch::~FileSearch() {
  if (state_->find != INVALID_HANDLE_VALUE) ::FindClose(state_->find);
  delete state_;
}

std::string FileSearch::Next() {
  if (state_->find == INVALID_HANDLE_VALUE) return "";
  for (;;) {
    if (!state_->first && !::FindNextFileW(state_->find, &state_->data)) return "";
    state_->first = false;
    if (!(state_->data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) return WideToUtf8(state_->data.cFileName);
  }
}

bool FileExists(const std::string& path) {
  return ::GetFileAttributesW(Utf8ToWide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace mirako
