// File helpers on POSIX systems: the park's backslash paths map onto '/'.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "common/file_io.h"

namespace mirako {
namespace {

std::string HostPath(const std::string& path) {
  std::string p = path;
  for (char& c : p)
    if (c == '\\') c = '/';
  return p;
}

bool WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool WildMatch(const char* p, const char* s) {
  if (*p == '\0') return *s == '\0';
  if (*p == '*') return WildMatch(p + 1, s) || (*s != '\0' && WildMatch(p, s + 1));
  if (*s == '\0') return false;
  if (*p == '?' || Lower(*p) == Lower(*s)) return WildMatch(p + 1, s + 1);
  return false;
}

}  // namespace

std::optional<std::string> ReadWholeFile(const std::string& path, size_t limit) {
  FILE* f = std::fopen(HostPath(path).c_str(), "rb");
  if (!f) return std::nullopt;
  std::string out;
  char buf[65536];
  size_t n;
  while (out.size() < limit && (n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
  bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) return std::nullopt;
  if (out.size() > limit) out.resize(limit);
  return out;
}

WriteResult WriteFileAtomic(const std::string& path, const std::string& bytes) {
  std::string target = HostPath(path);
  size_t slash = target.rfind('/');
  std::string folder = slash == std::string::npos ? "." : target.substr(0, slash);
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return WriteResult::Failed;

  std::string tmp = target + ".tmp-XXXXXX";
  int fd = ::mkstemp(tmp.data());
  if (fd >= 0) {
    bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (ok && ::rename(tmp.c_str(), target.c_str()) == 0) {
      int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
      if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
      }
      return WriteResult::Ok;
    }
    ::unlink(tmp.c_str());
    return WriteResult::Failed;
  }
  // No file can be created in the folder: overwrite in place, the best that is left.
  fd = ::open(target.c_str(), O_WRONLY | O_TRUNC);
  if (fd < 0) return WriteResult::Failed;
  bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  return ok ? WriteResult::Ok : WriteResult::Failed;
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

bool FileExists(const std::string& path) {
  struct stat st {};
  return ::stat(HostPath(path).c_str(), &st) == 0;
}

}  // namespace mirako
