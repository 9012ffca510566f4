// Settings writes under failing file operations: whatever fails, the old file keeps every
// byte; in place only when the folder takes no new file, and then only once the room is taken.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/file_layer.h"
#include "common/ini_file.h"
#include "tests/unit/read_limit_cases.h"

namespace {

// What the layer below a write refuses.
struct Faults {
  bool noNewFile = false;       // the folder takes no new file
  bool notWritable = false;     // the existing file cannot be opened for writing
  bool diskFull = false;        // growing a file fails after taking part of the room
  size_t writeStopsAfter = 0;   // when set, the first longer write stops after so many bytes and fails
  bool flushFails = false;      // the first flush fails
  bool replaceFails = false;
  int writesFailingAfterTheStop = 0;  // so many writes after that one fail, writing nothing
  bool setLengthFails = false;        // the first change of length fails
  int killedAfter = 0;          // when set, the program dies after so many file operations
  int steps = 0;                // file operations done so far
  bool stopped = false;         // a write has stopped part way

  // Counts one operation; false once the program is dead, and nothing more reaches the disk.
  bool Alive() { return killedAfter == 0 || steps++ < killedAfter; }
  bool Killed() const { return killedAfter != 0 && steps > killedAfter; }
};

class FaultyFile : public mirako::LayerFile {
 public:
  FaultyFile(std::unique_ptr<mirako::LayerFile> real, Faults& faults) : real_(std::move(real)), faults_(faults) {}
  bool ReadAll(std::string& out) override { return faults_.Alive() && real_->ReadAll(out); }
  bool WriteAt(uint64_t offset, const std::string& bytes) override {
    if (!faults_.Alive()) return false;
    const size_t stop = faults_.writeStopsAfter;
    if (stop != 0 && stop < bytes.size()) {
      faults_.writeStopsAfter = 0;
      faults_.stopped = true;
      real_->WriteAt(offset, bytes.substr(0, stop));
      return false;
    }
    if (faults_.stopped && faults_.writesFailingAfterTheStop > 0) {
      --faults_.writesFailingAfterTheStop;
      return false;
    }
    return real_->WriteAt(offset, bytes);
  }
  bool Reserve(uint64_t size) override {
    if (!faults_.Alive()) return false;
    if (!faults_.diskFull) return real_->Reserve(size);
    real_->SetLength(size - 1);
    return false;
  }
  bool SetLength(uint64_t size) override {
    if (!faults_.Alive()) return false;
    if (!faults_.setLengthFails) return real_->SetLength(size);
    faults_.setLengthFails = false;
    return false;
  }
  bool Flush() override {
    if (!faults_.Alive()) return false;
    if (!faults_.flushFails) return real_->Flush();
    faults_.flushFails = false;
    return false;
  }
  bool Close() override { return faults_.Alive() && real_->Close(); }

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
    return faults_.Alive() && !faults_.replaceFails && real().Replace(from, to);
  }
  void Remove(const std::string& path) override {
    if (faults_.Alive()) real().Remove(path);
  }

  bool Killed() const { return faults_.Killed(); }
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
    std::sort(names.begin(), names.end());
    return names;
  }
  mode_t Mode() const {
    struct stat st {};
    return ::stat(HostPath().c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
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
      {"in place, disk full and the first shortening fails", {true, false, true, 0, false, false, 0, /*setLengthFails=*/true}, longer,
       false, 1},
      {"in place, shorter write stops halfway and the first write of the old bytes fails",
       {true, false, false, 30, false, false, /*writesFailingAfterTheStop=*/1}, shorter, false, 1},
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

// A write in place killed after any of its steps: every value reads as before or as after,
// also where a hand-edited file's last line has no line end.
TEST_F(FileWrite, AnInPlaceWriteCutShortChangesNoValue) {
  const std::string head = "[eye]\r\nperiod=";
  const std::string tail = "\r\n[parent]\r\npassword=580317";
  const std::string five = head + "5" + tail, long_ = head + "120" + tail;
  struct Case {
    const char* name;
    std::string old, bytes;
  } cases[] = {{"growing", five, long_}, {"shrinking", long_, five}};
  const auto values = [](const std::string& file) {
    return mirako::IniGet(file, "eye", "period") + "|" + mirako::IniGet(file, "parent", "password");
  };
  for (const auto& c : cases) {
    for (int steps = 1;; ++steps) {
      Put(c.old);
      Faults faults;
      faults.noNewFile = true;
      faults.killedAfter = steps;
      FaultyFiles files(faults);
      mirako::WriteFileAtomic(Path(), c.bytes, files);
      const std::string now = values(Bytes());
      EXPECT_TRUE(now == values(c.old) || now == values(c.bytes)) << c.name << ", killed after " << steps
                                                                  << " steps: " << now;
      if (!files.Killed()) {
        EXPECT_EQ(Bytes(), c.bytes) << c.name;
        break;
      }
    }
  }
}

// What a killed write left of this one file goes with the next write; nothing else does.
TEST_F(FileWrite, LeftoverTemporaryFilesOfTheFileGoWithTheNextWrite) {
  const std::vector<std::string> others = {"other.ini.tmp-0123abcd", "peizi.ini.tmp-0123abc", "peizi.ini.tmp-0123abcd.bak",
                                           "peizi.ini.tmp-notes", "peizi.ini~", "xpeizi.ini.tmp-0123abcd"};
  for (const bool inPlace : {false, true}) {
    Put("[s]\r\nk=1\r\n");
    for (const std::string& name : others) std::ofstream(folder_ + "/" + name) << "keep";
    for (const char* name : {"peizi.ini.tmp-0123abcd", "peizi.ini.tmp-FFFF0000"})
      std::ofstream(folder_ + "/" + name) << "[s]\r\nk=leftover\r\n";
    FaultyFiles files(Faults{inPlace});
    ASSERT_EQ(mirako::WriteFileAtomic(Path(), "[s]\r\nk=2\r\n", files), mirako::WriteResult::Ok);
    std::vector<std::string> want = others;
    want.push_back("peizi.ini");
    std::sort(want.begin(), want.end());
    EXPECT_EQ(Names(), want) << (inPlace ? "in place" : "through a temporary file");
    for (const std::string& name : others) std::filesystem::remove(folder_ + "/" + name);
  }
}

// The replace keeps the file's mode; a new file gets the mode the umask gives.
TEST_F(FileWrite, TheFileKeepsItsMode) {
  const mode_t mask = ::umask(022);
  EXPECT_EQ(mirako::WriteFileAtomic(Path(), "a"), mirako::WriteResult::Ok);
  EXPECT_EQ(Mode(), 0644u);
  ASSERT_EQ(::chmod(HostPath().c_str(), 0640), 0);
  EXPECT_EQ(mirako::WriteFileAtomic(Path(), "b"), mirako::WriteResult::Ok);
  EXPECT_EQ(Mode(), 0640u);
  ::umask(mask);
}

// A file is read whole or not at all: one beyond the limit is unreadable.
TEST_F(FileWrite, AFileLargerThanTheLimitReadsAsUnreadable) {
  for (const auto& c : read_limit::kCases) {
    const std::string bytes(c.size, 'x');
    Put(bytes);
    const auto read = mirako::ReadWholeFile(Path(), c.limit);
    EXPECT_EQ(read, c.whole ? std::optional<std::string>(bytes) : std::nullopt) << c.size << " of " << c.limit;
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
