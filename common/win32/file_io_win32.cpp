// File helpers on Windows, through the wide API.
#include <windows.h>

#include "common/file_layer.h"
#include "common/text.h"

namespace mirako {
namespace {

// WriteFile takes a DWORD count, so at most 1 GiB goes per call; a failed or zero-byte write stops
// with false.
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

// The wide API takes a path of MAX_PATH characters or more only in the \\?\ form, which
// must be absolute and holds no '/'.
std::wstring WidePath(const std::string& path) {
  std::wstring w = Utf8ToWide(path);
  // Paths under MAX_PATH (260) or already prefixed pass unchanged; longer ones get backslashes,
  // become absolute and take the prefix, so \\server\share\... becomes \\?\UNC\server\share\....
  if (w.size() < MAX_PATH || w.rfind(L"\\\\?\\", 0) == 0) return w;
  for (wchar_t& c : w)
    if (c == L'/') c = L'\\';
  const DWORD n = ::GetFullPathNameW(w.c_str(), 0, nullptr, nullptr);
  // When the full path cannot be found, the converted path is returned without the prefix.
  if (n == 0) return w;
  std::wstring full(n, L'\0');
  // The first call's count includes the terminating null and the second's does not, so the resize
  // drops it.
  full.resize(::GetFullPathNameW(w.c_str(), n, full.data(), nullptr));
  if (full.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

// Moves the file pointer to `size` and ends the file there, which both shrinks and grows it.
bool SetLengthOf(HANDLE h, uint64_t size) {
  LARGE_INTEGER at;
  at.QuadPart = static_cast<LONGLONG>(size);
  return ::SetFilePointerEx(h, at, nullptr, FILE_BEGIN) && ::SetEndOfFile(h);
}

// Owns one handle; Close marks it invalid before closing, so the destructor does not close it
// again.
class Win32File : public LayerFile {
 public:
  explicit Win32File(HANDLE h) : h_(h) {}
  ~Win32File() override {
    if (h_ != INVALID_HANDLE_VALUE) ::CloseHandle(h_);
  }

  bool ReadAll(std::string& out) override {
    out.clear();
    LARGE_INTEGER zero{};
    // Reading always restarts at offset 0; a successful read of 0 bytes marks end of file.
    if (!::SetFilePointerEx(h_, zero, nullptr, FILE_BEGIN)) return false;
    char buf[65536];
    for (;;) {
      DWORD n = 0;
      if (!::ReadFile(h_, buf, sizeof buf, &n, nullptr)) return false;
      if (n == 0) return true;
      out.append(buf, n);
    }
  }
  bool WriteAt(uint64_t offset, const std::string& bytes) override {
    LARGE_INTEGER at;
    at.QuadPart = static_cast<LONGLONG>(offset);
    return ::SetFilePointerEx(h_, at, nullptr, FILE_BEGIN) && WriteAll(h_, bytes);
  }
  // Setting the end of file allocates the room: a full disk refuses it here.
  bool Reserve(uint64_t size) override {
    LARGE_INTEGER now;
    if (!::GetFileSizeEx(h_, &now)) return false;
    return size <= static_cast<uint64_t>(now.QuadPart) || SetLengthOf(h_, size);
  }
  bool SetLength(uint64_t size) override { return SetLengthOf(h_, size); }
  bool Flush() override { return ::FlushFileBuffers(h_) != 0; }
  bool Close() override {
    HANDLE h = h_;
    h_ = INVALID_HANDLE_VALUE;
    return ::CloseHandle(h) != 0;
  }

 private:
  HANDLE h_;
};

// Share mode 0 keeps any other handle off the file while this one is open; on failure the reason
// stays in GetLastError for the caller.
std::unique_ptr<LayerFile> Open(const std::string& path, DWORD disposition) {
  HANDLE h = ::CreateFileW(WidePath(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, disposition,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return nullptr;
  return std::make_unique<Win32File>(h);
}

class Win32Files : public FileLayer {
 public:
  bool IsFolder(const std::string& path) override {
    const DWORD attrs = ::GetFileAttributesW(WidePath(path).c_str());
    return attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_DIRECTORY);
  }
  // Tries up to 16 names of the form <beside>.tmp-XXXXXXXX from the seed's eight hex digits;
  // CREATE_NEW refuses a taken name, which moves to the next seed, while any other error ends the
  // search with null.
  std::unique_ptr<LayerFile> CreateTemporary(const std::string& beside, std::string& path) override {
    static const char kDigits[] = "0123456789abcdef";
    // Tick count mixed with the process id shifted up 16 bits; each retry steps it with the linear
    // congruential constants 1103515245 and 12345.
    DWORD seed = ::GetTickCount() ^ (::GetCurrentProcessId() << 16);
    for (int attempt = 0; attempt < 16; ++attempt, seed = seed * 1103515245u + 12345u) {
      std::string name = beside + ".tmp-";
      for (int shift = 28; shift >= 0; shift -= 4) name += kDigits[(seed >> shift) & 15];
      if (auto file = Open(name, CREATE_NEW)) {
        path = name;
        return file;
      }
      const DWORD error = ::GetLastError();
      if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) return nullptr;
    }
    return nullptr;
  }
  std::unique_ptr<LayerFile> OpenExisting(const std::string& path) override { return Open(path, OPEN_EXISTING); }
  // ReplaceFileW keeps the old file's attributes and security (a hidden file, rights that an
  // installer gave that one file); MoveFileExW would give it the temporary file's. Wine's
  // ReplaceFileW only renames, so the new file takes the old one's attributes first.
  bool Replace(const std::string& from, const std::string& to) override {
    const std::wstring source = WidePath(from), target = WidePath(to);
    const DWORD flags = MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;
    // A target that does not exist yet is simply moved into place; any other failure to read its
    // attributes returns false.
    const DWORD attrs = ::GetFileAttributesW(target.c_str());
    if (attrs == INVALID_FILE_ATTRIBUTES && ::GetLastError() == ERROR_FILE_NOT_FOUND)
      return ::MoveFileExW(source.c_str(), target.c_str(), flags) != 0;
    const DWORD carried = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                          FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    if (attrs == INVALID_FILE_ATTRIBUTES) return false;
    // Only the hidden, system, archive and not-indexed bits move onto the new file before the
    // swap.
    if ((attrs & carried) != 0 && !::SetFileAttributesW(source.c_str(), attrs & carried)) return false;
    if (::ReplaceFileW(target.c_str(), source.c_str(), nullptr, 0, nullptr, nullptr)) return true;
    // The old file is gone and the new one still has its temporary name: put it in place.
    return ::GetLastError() == ERROR_UNABLE_TO_MOVE_REPLACEMENT &&
           ::MoveFileExW(source.c_str(), target.c_str(), flags) != 0;
  }
  // A failed delete is not reported.
  void Remove(const std::string& path) override { ::DeleteFileW(WidePath(path).c_str()); }
};

}  // namespace

FileLayer& SystemFiles() {
  static Win32Files files;
  return files;
}

// Opens for reading while others may read and write; a file larger than `limit`, or one that grows
// past it while being read, yields nothing.
std::optional<std::string> ReadWholeFile(const std::string& path, size_t limit) {
  HANDLE h = ::CreateFileW(WidePath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return std::nullopt;
  std::string out;
  LARGE_INTEGER size{};
  // A file beyond the limit is not read at all: a part of it would pass for the whole.
  bool ok = ::GetFileSizeEx(h, &size) && static_cast<uint64_t>(size.QuadPart) <= limit;
  if (ok) out.reserve(static_cast<size_t>(size.QuadPart));
  char buf[65536];
  DWORD n = 0;
  while (ok) {
    if (!::ReadFile(h, buf, sizeof buf, &n, nullptr)) ok = false;
    if (!ok || n == 0) break;
    out.append(buf, n);
    ok = out.size() <= limit;  // it grew while being read
  }
  ::CloseHandle(h);
  if (!ok) return std::nullopt;
  return out;
}

struct FileSearch::State {
  HANDLE find = INVALID_HANDLE_VALUE;
  bool first = true;
  WIN32_FIND_DATAW data{};
};

// FindFirstFileW already fetches the first match into `data`; `first` makes Next hand that one out
// before calling FindNextFileW.
FileSearch::FileSearch(const std::string& pattern) : state_(new State) {
  state_->find = ::FindFirstFileW(WidePath(pattern).c_str(), &state_->data);
}

FileSearch::~FileSearch() {
  if (state_->find != INVALID_HANDLE_VALUE) ::FindClose(state_->find);
  delete state_;
}

// Skips folders, "." and ".." among them, and returns "" once the entries run out or when the
// search never opened.
std::string FileSearch::Next() {
  if (state_->find == INVALID_HANDLE_VALUE) return "";
  for (;;) {
    if (!state_->first && !::FindNextFileW(state_->find, &state_->data)) return "";
    state_->first = false;
    if (!(state_->data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) return WideToUtf8(state_->data.cFileName);
  }
}

// True for folders as well as files.
bool FileExists(const std::string& path) {
  return ::GetFileAttributesW(WidePath(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace mirako
