// Small file helpers over the platform. Paths are UTF-8; a backslash is a path separator
// on every platform (the park joins its paths with "\").
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace mirako {

// The whole file, or nothing when it cannot be opened or read whole: a file longer than
// `limit` bytes is not read at all.
std::optional<std::string> ReadWholeFile(const std::string& path, size_t limit = 64u << 20);

enum class WriteResult { Ok, Failed };

// Replaces the file's content safely: the bytes go to a temporary file in the same folder,
// which is flushed to disk and then put in place of the old file in one step. Only when the
// folder takes no new file is the file overwritten in place, and then only once the disk has
// given the room for the new content. A failed write leaves every byte of the old file.
// The file keeps its attributes and access rights. Temporary files of this file that a killed
// write left go first. Never creates folders. Tells the caller whether the new content is on disk.
WriteResult WriteFileAtomic(const std::string& path, const std::string& bytes);

// Names (without folder) of the regular files matching a pattern "folder\*.ext" in the
// order the file system gives them. Matching of '*' and '?' ignores ASCII letter case,
// as on Windows.
class FileSearch {
 public:
  explicit FileSearch(const std::string& pattern);
  ~FileSearch();
  FileSearch(const FileSearch&) = delete;
  FileSearch& operator=(const FileSearch&) = delete;
  // Next matching name, or the empty text when there is no more.
  std::string Next();

 private:
  struct State;
  State* state_;
};

bool FileExists(const std::string& path);

}  // namespace mirako
