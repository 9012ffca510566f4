// Settings writes under failing file operations: whatever fails, the old file keeps every
// byte; in place only when the folder takes no new file, and then only once the room is taken.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/file_layer.h"

namespace {

// What the layer below a write refuses.
struct Faults {
  bool noNewFile = false;       // the folder takes no new file
  bool notWritable = false;     // the existing file cannot be opened for writing
  bool diskFull = false;        // growing a file fails after taking part of the room
  size_t writeStopsAfter = 0;   // when set, the first write stops after so many bytes and fails
  bool flushFails = false;      // the first flush fails
  bool replaceFails = false;
};

class FaultyFile : public mirako::LayerFile {
 public:
  FaultyFile(std::unique_ptr<mirako::LayerFile> real, Faults& faults) : real_(std::move(real)), faults_(faults) {}
  bool ReadAll(std::string& out) override { return real_->ReadAll(out); }
  bool WriteFromStart(const std::string& bytes) override {
    const size_t stop = faults_.writeStopsAfter;
    if (stop == 0 || stop >= bytes.size()) return real_->WriteFromStart(bytes);
    faults_.writeStopsAfter = 0;
    real_->WriteFromStart(bytes.substr(0, stop));
    return false;
  }
  bool Reserve(uint64_t size) override {
    if (!faults_.diskFull) return real_->Reserve(size);
    real_->SetLength(size - 1);
    return false;
  }
  bool SetLength(uint64_t size) override { return real_->SetLength(size); }
  bool Flush() override {
    if (!faults_.flushFails) return real_->Flush();
    faults_.flushFails = false;
    return false;
  }
  bool Close() override { return real_->Close(); }

 private:
  std::unique_ptr<mirako::LayerFile> real_;
  Faults& faults_;
};

class FaultyFiles : public mirako::FileLayer {
 public:
  explicit FaultyFiles(Faults faults) : faults_(faults) {}
  bool IsFolder(const std::string& path) override { return real().IsFolder(path); }
  std::unique_ptr<mirako::LayerFile> CreateTemporary(const std::string& beside, std::string& path) override {
    if (faults_.noNewFile) return nullptr;
    return Wrap(real().CreateTemporary(beside, path));
  }
  std::unique_ptr<mirako::LayerFile> OpenExisting(const std::string& path) override {
    ++inPlaceOpens;
    if (faults_.notWritable) return nullptr;
    return Wrap(real().OpenExisting(path));
  }
  bool Replace(const std::string& from, const std::string& to) override {
    return !faults_.replaceFails && real().Replace(from, to);
  }
  void Remove(const std::string& path) override { real().Remove(path); }

  int inPlaceOpens = 0;

 private:
  static mirako::FileLayer& real() { return mirako::SystemFiles(); }
  std::unique_ptr<mirako::LayerFile> Wrap(std::unique_ptr<mirako::LayerFile> f) {
    if (!f) return nullptr;
    return std::make_unique<FaultyFile>(std::move(f), faults_);
  }
  Faults faults_;
};

class FileWrite : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string templ = (std::filesystem::temp_directory_path() / "file_write_XXXXXX").string();
    ASSERT_NE(mkdtemp(templ.data()), nullptr);
    folder_ = templ;
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::string Path() const { return folder_ + "\\peizi.ini"; }
  std::string HostPath() const { return folder_ + "/peizi.ini"; }
  void Put(const std::string& bytes) const { std::ofstream(HostPath(), std::ios::binary) << bytes; }
  std::string Bytes() const {
    std::ifstream in(HostPath(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder_)) names.push_back(e.path().filename().string());
    return names;
  }

  std::string folder_;
};

// A file a little over one 4 KiB block with the password last, as a cut would hurt most.
std::string Settings(size_t padding, const std::string& password) {
  return "[eye]\r\nperiod=5\r\n;" + std::string(padding, 'x') + "\r\n[parent]\r\npassword=" + password + "\r\n";
}

TEST_F(FileWrite, AFailedWriteLeavesEveryByteAndNoStrayFile) {
  const std::string old = Settings(4000, "580317");
  const std::string longer = Settings(4000, "pbkdf2-sha256$600000$" + std::string(32 + 1 + 64, 'a'));
  const std::string shorter = Settings(10, "1");
  struct Case {
    const char* name;
    Faults faults;
    std::string bytes;
    bool ok;
    int inPlaceOpens;
  } cases[] = {
      {"through a temporary file", {}, longer, true, 0},
      {"in place after taking the room", {/*noNewFile=*/true}, longer, true, 1},
      {"in place, shorter content", {true}, shorter, true, 1},
      {"in place, disk full", {true, false, /*diskFull=*/true}, longer, false, 1},
      {"in place, file not writable", {true, /*notWritable=*/true}, longer, false, 1},
      {"in place, write stops after one block", {true, false, false, /*writeStopsAfter=*/4096}, longer, false, 1},
      {"in place, shorter write stops halfway", {true, false, false, 30}, shorter, false, 1},
      {"in place, flush fails", {true, false, false, 0, /*flushFails=*/true}, longer, false, 1},
      {"temporary file cannot be filled", {false, false, false, 4096}, longer, false, 0},
      {"temporary file cannot be put in place", {false, false, false, 0, false, /*replaceFails=*/true}, longer,
       false, 0},
  };
  for (const auto& c : cases) {
    Put(old);
    FaultyFiles files(c.faults);
    const auto result = mirako::WriteFileAtomic(Path(), c.bytes, files);
    EXPECT_EQ(result == mirako::WriteResult::Ok, c.ok) << c.name;
    EXPECT_EQ(Bytes(), c.ok ? c.bytes : old) << c.name;
    EXPECT_EQ(Names(), std::vector<std::string>{"peizi.ini"}) << c.name;
    EXPECT_EQ(files.inPlaceOpens, c.inPlaceOpens) << c.name;
  }
}

TEST_F(FileWrite, MissingFolderOrFileFailsWithoutCreatingEither) {
  FaultyFiles noNewFile(Faults{true});
  EXPECT_EQ(mirako::WriteFileAtomic(Path(), "x", noNewFile), mirako::WriteResult::Failed);
  EXPECT_TRUE(Names().empty());

  const std::string nowhere = folder_ + "\\fne\\peizi.ini";
  EXPECT_EQ(mirako::WriteFileAtomic(nowhere, "x"), mirako::WriteResult::Failed);
  EXPECT_TRUE(Names().empty());
}

}  // namespace
