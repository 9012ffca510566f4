// The rules of a safe settings write, over the platform's file layer.
#include "common/file_layer.h"

namespace mirako {
namespace {

// The folder takes no new file, but the file itself may be writable. The room for the new
// content is taken before any byte changes, so that a full disk fails with the old content
// whole; should a later step fail all the same, the old content goes back.
WriteResult OverwriteInPlace(const std::string& path, const std::string& bytes, FileLayer& files) {
  std::unique_ptr<LayerFile> file = files.OpenExisting(path);
  if (!file) return WriteResult::Failed;
  std::string old;
  if (!file->ReadAll(old)) {
    file->Close();
    return WriteResult::Failed;
  }
  if (bytes.size() > old.size() && !file->Reserve(bytes.size())) {
    file->SetLength(old.size());
    file->Close();
    return WriteResult::Failed;
  }
  bool ok = file->WriteFromStart(bytes) && (bytes.size() >= old.size() || file->SetLength(bytes.size())) &&
            file->Flush();
  if (!ok) {
    file->WriteFromStart(old);
    file->SetLength(old.size());
    file->Flush();
  }
  ok = file->Close() && ok;
  return ok ? WriteResult::Ok : WriteResult::Failed;
}

}  // namespace

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

WriteResult WriteFileAtomic(const std::string& path, const std::string& bytes, FileLayer& files) {
  if (!files.IsFolder(FolderOf(path))) return WriteResult::Failed;
  std::string tempPath;
  std::unique_ptr<LayerFile> temp = files.CreateTemporary(path, tempPath);
  if (!temp) return OverwriteInPlace(path, bytes, files);
  bool ok = temp->WriteFromStart(bytes) && temp->Flush();
  ok = temp->Close() && ok;
  if (ok && files.Replace(tempPath, path)) return WriteResult::Ok;
  files.Remove(tempPath);
  return WriteResult::Failed;
}

WriteResult WriteFileAtomic(const std::string& path, const std::string& bytes) {
  return WriteFileAtomic(path, bytes, SystemFiles());
}

}  // namespace mirako
