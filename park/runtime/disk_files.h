// The runtime's file services over the program's own file layer (common/file_io.h): one adapter
// that both runtimes hand the park.
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "park/runtime/runtime.h"

namespace park {

std::unique_ptr<FileSearchHandle> SearchDisk(const std::string& pattern);
std::optional<std::string> ReadDiskFile(const std::string& path);
// True once the new content is on disk; a failed write leaves the old file as it was.
bool WriteDiskFile(const std::string& path, const std::string& bytes);

}  // namespace park
