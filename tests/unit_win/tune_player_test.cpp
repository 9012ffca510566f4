// The tune files in the temporary folder: which are ours, which a start removes.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "park/runtime/win32/tune_player.h"

namespace {

using park::win32::IsTuneFileName;
using park::win32::TuneFiles;

constexpr char kTune[] = "main_tune.mid";

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

void Touch(const std::wstring& path) {
  HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(f, INVALID_HANDLE_VALUE);
  CloseHandle(f);
}

// A temporary folder of the test's own: GetTempPathW reads TMP first.
class TempFolder : public testing::Test {
 protected:
  void SetUp() override {
    wchar_t base[MAX_PATH + 1];
    ASSERT_NE(GetTempPathW(MAX_PATH + 1, base), 0u);
    GetEnvironmentVariableW(L"TMP", saved_, MAX_PATH);
    folder_ = std::wstring(base) + L"tune_files_" + std::to_wstring(GetCurrentProcessId()) + L"\\";
    ASSERT_TRUE(CreateDirectoryW(folder_.c_str(), nullptr));
    SetEnvironmentVariableW(L"TMP", folder_.c_str());
  }
  void TearDown() override {
    SetEnvironmentVariableW(L"TMP", saved_[0] ? saved_ : nullptr);
    WIN32_FIND_DATAW found;
    HANDLE h = FindFirstFileW((folder_ + L"*").c_str(), &found);
    if (h != INVALID_HANDLE_VALUE) {
      do DeleteFileW((folder_ + found.cFileName).c_str());
      while (FindNextFileW(h, &found));
      FindClose(h);
    }
    RemoveDirectoryW(folder_.c_str());
  }
  std::wstring Own(const std::wstring& tail) const {
    return folder_ + L"mirako_" + std::to_wstring(GetCurrentProcessId()) + L"_" + tail;
  }
  std::wstring folder_;
  wchar_t saved_[MAX_PATH] = {};
};

TEST(TuneFileNames, OnlyTheExactNameOfAnAssetWrittenOutIsOurs) {
  struct Case {
    const wchar_t* name;
    bool ours;
  } cases[] = {
      {L"mirako_1234_main_tune.mid", true},
      {L"mirako_4294967295_main_tune.mid", true},
      {L"mirako__main_tune.mid", false},            // no process id
      {L"mirako_12a4_main_tune.mid", false},
      {L"mirako_12345678901_main_tune.mid", false},  // longer than any process id
      {L"mirako_1234main_tune.mid", false},
      {L"mirako_1234_", false},
      {L"mirako_1234_notes.txt", false},              // not an asset of ours
      {L"mirako_1234_MAIN_TUNE.MID", false},          // the resource, spelt otherwise
      {L"mirako_1234_main.tune.mid", false},
      {L"mirako_1234_main_tune.mid.bak", false},
      {L"Mirako_1234_main_tune.mid", false},
      {L"xmirako_1234_main_tune.mid", false},
      {L"mirako_tune1", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsTuneFileName(c.name), c.ours) << std::string(c.name, c.name + wcslen(c.name));
}

TEST_F(TempFolder, AStartRemovesWhatEndedParksLeftAndNothingElse) {
  const std::wstring leftover = folder_ + L"mirako_1_main_tune.mid";
  const std::wstring reusedId = Own(L"main_tune.mid");  // a park that had this process's id before
  const std::vector<std::wstring> foreign = {folder_ + L"mirako_1_notes.txt", folder_ + L"mirako_x_main_tune.mid",
                                             folder_ + L"mirako_1_MAIN_TUNE.MID.tmp"};
  for (const auto& f : foreign) Touch(f);
  Touch(leftover);
  Touch(reusedId);
  TuneFiles::RemoveLeftovers();
  EXPECT_FALSE(Exists(leftover));
  EXPECT_FALSE(Exists(reusedId));
  for (const auto& f : foreign) EXPECT_TRUE(Exists(f));

  // A running park's file stays, whole, and goes when that park ends.
  TuneFiles running;
  const std::wstring file = running.FileFor(kTune);
  ASSERT_EQ(file, reusedId);
  Touch(leftover);
  TuneFiles::RemoveLeftovers();
  EXPECT_FALSE(Exists(leftover));
  EXPECT_TRUE(Exists(file));
  // As MCI opens it for the next play.
  HANDLE reader = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  EXPECT_GT(GetFileSize(reader, nullptr), 0u);
  CloseHandle(reader);
  running.DeleteAll();
  EXPECT_FALSE(Exists(file));
}

}  // namespace
