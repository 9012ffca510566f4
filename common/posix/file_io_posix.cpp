// File helpers on POSIX systems: the park's backslash paths map onto '/'.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "common/file_layer.h"

namespace mirako {
namespace {

// Only backslashes change and nothing else is rewritten, so "data\park.ini" becomes
// "data/park.ini".
std::string HostPath(const std::string& path) {
  std::string p = path;
  for (char& c : p)
    if (c == '\\') c = '/';
  return p;
}

// Loops because write may accept fewer bytes than asked; a zero or negative return, an interrupted
// call included, ends the write as failed.
bool WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// Owns one descriptor: the destructor closes it unless Close already did, and Close sets fd_ to -1
// first so it is not closed twice.
class PosixFile : public LayerFile {
 public:
  explicit PosixFile(int fd) : fd_(fd) {}
  ~PosixFile() override {
    if (fd_ >= 0) ::close(fd_);
  }

  bool ReadAll(std::string& out) override {
    out.clear();
    // Reading restarts at offset 0 wherever earlier writes left the position; EINTR retries the
    // read, and a read of 0 bytes is end of file and success.
    if (::lseek(fd_, 0, SEEK_SET) != 0) return false;
    char buf[65536];
    for (;;) {
      const ssize_t n = ::read(fd_, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return false;
      if (n == 0) return true;
      out.append(buf, static_cast<size_t>(n));
    }
  }
  bool WriteAt(uint64_t offset, const std::string& bytes) override {
    const off_t at = static_cast<off_t>(offset);
    // Both steps must succeed: a seek that lands elsewhere or a write that stops short returns
    // false.
    return ::lseek(fd_, at, SEEK_SET) == at && WriteAll(fd_, bytes);
  }
  // Only grows: a size at or below the current length returns true without touching the file.
  bool Reserve(uint64_t size) override {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return false;
    const uint64_t now = static_cast<uint64_t>(st.st_size);
    // Growing with ftruncate would leave a hole that a full disk cannot fill later.
    return size <= now || ::posix_fallocate(fd_, static_cast<off_t>(now), static_cast<off_t>(size - now)) == 0;
  }
  bool SetLength(uint64_t size) override { return ::ftruncate(fd_, static_cast<off_t>(size)) == 0; }
  // fsync covers this file's data; the folder entry is synced separately by Replace.
  bool Flush() override { return ::fsync(fd_) == 0; }
  // Reports the result of close, which can carry a delayed write error; the descriptor counts as
  // closed even when close fails.
  bool Close() override {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

class PosixFiles : public FileLayer {
 public:
  bool IsFolder(const std::string& path) override {
    struct stat st {};
    return ::stat(HostPath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  }
  // Tries up to 16 names of the form <beside>.tmp-XXXXXXXX, the eight hex digits being the seed's
  // 32 bits from the top nibble down; a taken name (EEXIST) moves to the next seed, any other open
  // failure gives up with null.
  std::unique_ptr<LayerFile> CreateTemporary(const std::string& beside, std::string& path) override {
    static const char kDigits[] = "0123456789abcdef";
    const std::string target = HostPath(beside);
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    // Clock nanoseconds mixed with the process id shifted up 16 bits, so processes started
    // together are likely to try different names.
    uint32_t seed = static_cast<uint32_t>(now.tv_nsec) ^ (static_cast<uint32_t>(::getpid()) << 16);
    // Each retry steps the seed with the linear congruential constants 1103515245 and 12345,
    // wrapping modulo 2^32.
    for (int attempt = 0; attempt < 16; ++attempt, seed = seed * 1103515245u + 12345u) {
      std::string name = target + ".tmp-";
      for (int shift = 28; shift >= 0; shift -= 4) name += kDigits[(seed >> shift) & 15];
      // A new file's mode is what the umask leaves of 0666; over an existing file, that file's.
      const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd < 0 && errno == EEXIST) continue;
      if (fd < 0) return nullptr;
      struct stat st {};
      // The temporary takes the permission bits of the file it will replace; when that fails it is
      // closed and unlinked and null is returned.
      if (::stat(target.c_str(), &st) == 0 && ::fchmod(fd, st.st_mode & 07777) != 0) {
        ::close(fd);
        ::unlink(name.c_str());
        return nullptr;
      }
      // The caller keeps this path to pass later to Replace or Remove.
      path = name;
      return std::make_unique<PosixFile>(fd);
    }
    return nullptr;
  }
  std::unique_ptr<LayerFile> OpenExisting(const std::string& path) override {
    const int fd = ::open(HostPath(path).c_str(), O_RDWR);
    if (fd < 0) return nullptr;
    return std::make_unique<PosixFile>(fd);
  }
  // rename swaps the target in one step; the folder is then synced so the new entry survives a
  // crash, though a failure of that sync is not reported.
  bool Replace(const std::string& from, const std::string& to) override {
    const std::string target = HostPath(to);
    if (::rename(HostPath(from).c_str(), target.c_str()) != 0) return false;
    const int dfd = ::open(HostPath(FolderOf(target)).c_str(), O_RDONLY | O_DIRECTORY);
    if (dfd >= 0) {
      ::fsync(dfd);
      ::close(dfd);
    }
    return true;
  }
  void Remove(const std::string& path) override { ::unlink(HostPath(path).c_str()); }
};

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Recursive match: '*' first tries matching nothing, then eats one character; '?' matches any one;
// ASCII letters compare without case, so "*.INI" matches "park.ini".
bool WildMatch(const char* p, const char* s) {
  if (*p == '\0') return *s == '\0';
  if (*p == '*') return WildMatch(p + 1, s) || (*s != '\0' && WildMatch(p, s + 1));
  if (*s == '\0') return false;
  if (*p == '?' || Lower(*p) == Lower(*s)) return WildMatch(p + 1, s + 1);
  return false;
}

}  // namespace

// One shared instance, built on first use.
FileLayer& SystemFiles() {
  static PosixFiles files;
  return files;
}

// Returns nothing when the file cannot be opened, cannot be sized, exceeds `limit` bytes or hits a
// read error.
std::optional<std::string> ReadWholeFile(const std::string& path, size_t limit) {
  FILE* f = std::fopen(HostPath(path).c_str(), "rb");
  if (!f) return std::nullopt;
  std::string out;
  struct stat st {};
  // A file beyond the limit is not read at all: a part of it would pass for the whole.
  bool failed = ::fstat(::fileno(f), &st) != 0 || static_cast<uint64_t>(st.st_size) > limit;
  // Only regular files report a size worth reserving; other kinds grow the string as bytes arrive.
  if (!failed && S_ISREG(st.st_mode)) out.reserve(static_cast<size_t>(st.st_size));
  char buf[65536];
  size_t n;
  while (!failed && (n = std::fread(buf, 1, sizeof buf, f)) > 0) {
    out.append(buf, n);
    failed = out.size() > limit;  // it grew while being read
  }
  failed = failed || std::ferror(f) != 0;
  std::fclose(f);
  if (failed) return std::nullopt;
  return out;
}

struct FileSearch::State {
  DIR* dir = nullptr;
  std::string folder, pattern;
};

FileSearch::FileSearch(const std::string& pattern) : state_(new State) {
  std::string p = HostPath(pattern);
  size_t slash = p.rfind('/');
  state_->folder = slash == std::string::npos ? "." : p.substr(0, slash);
  state_->pattern = slash == std::string::npos ? p : p.substr(slash + 1);
  state_->dir = ::opendir(state_->folder.c_str());
}

FileSearch::~FileSearch() {
  if (state_->dir) ::closedir(state_->dir);
  delete state_;
}

// Returns the next matching regular file name in readdir order, or "" when the folder is
// exhausted; entries that vanish or are not regular files, such as "." and "..", are skipped.
std::string FileSearch::Next() {
  if (!state_->dir) return "";
  while (dirent* e = ::readdir(state_->dir)) {
    if (!WildMatch(state_->pattern.c_str(), e->d_name)) continue;
    struct stat st {};
    std::string full = state_->folder + "/" + e->d_name;
    if (::stat(full.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    return e->d_name;
  }
  return "";
}

// True for anything that exists, folders included.
bool FileExists(const std::string& path) {
  struct stat st {};
  return ::stat(HostPath(path).c_str(), &st) == 0;
}

}  // namespace mirako
