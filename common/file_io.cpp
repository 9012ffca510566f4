// The rules of a safe settings write, over the platform's file layer.
#include "common/file_layer.h"

namespace mirako {
namespace {

// A step that gives the file back its old content may fail for a passing reason; it is tried
// again, since a file left between its old and new content would lose the parent's settings.
constexpr int kGiveBackAttempts = 3;

// Back to the old length, and where the bytes were overwritten, to the old bytes.
void GiveBack(LayerFile& file, const std::string& old, bool bytesChanged) {
  for (int attempt = 0; attempt < kGiveBackAttempts; ++attempt) {
    if (bytesChanged && !file.WriteAt(0, old)) continue;
    if (file.SetLength(old.size()) && file.Flush()) return;
  }
}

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
  // Until the new content is written, the file holds the old one and then the room: a line end
  // first, so that a last line without one (a file edited by hand) gains no byte in its value
  // should the program die in between.
  if (bytes.size() > old.size() && !(file->WriteAt(old.size(), "\n") && file->Reserve(bytes.size()))) {
    GiveBack(*file, old, false);
    file->Close();
    return WriteResult::Failed;
  }
  // Shorter content goes in with the rest of the old length as a line end and blanks, for the
  // same reason, until the file is cut to its new length.
  std::string padded = bytes;
  if (bytes.size() < old.size()) {
    padded += '\n';
    padded.append(old.size() - padded.size(), ' ');
  }
  bool ok = file->WriteAt(0, padded) && (padded.size() == bytes.size() || file->SetLength(bytes.size())) &&
            file->Flush();
  if (!ok) GiveBack(*file, old, true);
  ok = file->Close() && ok;
  return ok ? WriteResult::Ok : WriteResult::Failed;
}

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// A temporary file of `path` that a killed write left: its name, ".tmp-" and eight hex digits
// (ASCII letters in either case, as the file system matches them).
bool IsLeftoverOf(const std::string& name, const std::string& fileName) {
  const std::string prefix = fileName + ".tmp-";
  if (name.size() != prefix.size() + 8) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (LowerAscii(name[i]) != LowerAscii(prefix[i])) return false;
  for (size_t i = prefix.size(); i < name.size(); ++i) {
    const char c = LowerAscii(name[i]);
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

void RemoveLeftovers(const std::string& path, FileLayer& files) {
  const size_t slash = path.find_last_of("\\/");
  const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string fileName = path.substr(folder.size());
  for (const std::string& name : files.Names(path + ".tmp-*"))
    if (IsLeftoverOf(name, fileName)) files.Remove(folder + name);
}

}  // namespace

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

std::vector<std::string> FileLayer::Names(const std::string& pattern) {
  std::vector<std::string> names;
  FileSearch search(pattern);
  for (std::string name = search.Next(); !name.empty(); name = search.Next()) names.push_back(name);
  return names;
}

WriteResult WriteFileAtomic(const std::string& path, const std::string& bytes, FileLayer& files) {
  if (!files.IsFolder(FolderOf(path))) return WriteResult::Failed;
  RemoveLeftovers(path, files);
  std::string tempPath;
  std::unique_ptr<LayerFile> temp = files.CreateTemporary(path, tempPath);
  if (!temp) return OverwriteInPlace(path, bytes, files);
  bool ok = temp->WriteAt(0, bytes) && temp->Flush();
  ok = temp->Close() && ok;
  if (ok && files.Replace(tempPath, path)) return WriteResult::Ok;
  files.Remove(tempPath);
  return WriteResult::Failed;
}

WriteResult WriteFileAtomic(const std::string& path, const std::string& bytes) {
  return WriteFileAtomic(path, bytes, SystemFiles());
}

}  // namespace mirako
