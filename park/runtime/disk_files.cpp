/*
 * Adapts the program's own file layer to the runtime's file services: searches are wrapped in a
 * handle, reads pass straight through, and writes become a single success flag.
 */
#include "park/runtime/disk_files.h"

#include "common/file_io.h"

namespace park {

namespace {

class DiskFileSearch : public FileSearchHandle {
 public:
  explicit DiskFileSearch(const std::string& pattern) : search_(pattern) {}
  std::string Next() override { return search_.Next(); }

 private:
  mirako::FileSearch search_;
};

}  // namespace

std::unique_ptr<FileSearchHandle> SearchDisk(const std::string& pattern) {
  return std::make_unique<DiskFileSearch>(pattern);
}

std::optional<std::string> ReadDiskFile(const std::string& path) { return mirako::ReadWholeFile(path); }

bool WriteDiskFile(const std::string& path, const std::string& bytes) {
  // Any WriteResult other than Ok counts as a failure.
  return mirako::WriteFileAtomic(path, bytes) == mirako::WriteResult::Ok;
}

}  // namespace park
