// The few file operations a safe settings write is made of. Each platform half supplies
// them (SystemFiles); the write's rules are written once, in file_io.cpp, over this layer,
// so that a test can put a layer in its place that fails on demand.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/file_io.h"

namespace mirako {

// A file opened for reading and writing.
class LayerFile {
 public:
  virtual ~LayerFile() = default;
  // The whole content.
  virtual bool ReadAll(std::string& out) = 0;
  // Writes the bytes at `offset`; the length only grows.
  virtual bool WriteAt(uint64_t offset, const std::string& bytes) = 0;
  // Grows the file to `size`, taking the room on disk now: false when the disk lacks it.
  virtual bool Reserve(uint64_t size) = 0;
  virtual bool SetLength(uint64_t size) = 0;
  virtual bool Flush() = 0;
  virtual bool Close() = 0;
};

class FileLayer {
 public:
  virtual ~FileLayer() = default;
  virtual bool IsFolder(const std::string& path) = 0;
  // A new, empty file in the same folder as `beside`, named after it: `beside` + ".tmp-" and
  // eight hex digits. Null when the folder takes no new file (no room for it, no right to
  // create it).
  virtual std::unique_ptr<LayerFile> CreateTemporary(const std::string& beside, std::string& path) = 0;
  // An existing file; null when it is missing or not writable.
  virtual std::unique_ptr<LayerFile> OpenExisting(const std::string& path) = 0;
  // Puts `from` in place of `to` in one step and makes the change durable. `to` keeps its
  // attributes and access rights; where there is no `to` yet, it gets a new file's.
  virtual bool Replace(const std::string& from, const std::string& to) = 0;
  virtual void Remove(const std::string& path) = 0;
  // Names (without folder) of the regular files matching "folder\pattern" (see FileSearch).
  virtual std::vector<std::string> Names(const std::string& pattern);
};

FileLayer& SystemFiles();

// WriteFileAtomic over a given layer.
WriteResult WriteFileAtomic(const std::string& path, const std::string& bytes, FileLayer& files);

// The folder part of a path, split at the last '\' or '/'; "." when there is none.
std::string FolderOf(const std::string& path);

}  // namespace mirako
