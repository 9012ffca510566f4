// Settings writes through the Win32 file layer, on a folder path beyond MAX_PATH.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "common/file_io.h"
#include "common/text.h"

namespace {

std::wstring Long(const std::string& path) { return L"\\\\?\\" + mirako::Utf8ToWide(path); }

// The file's identity: a file put in place of another has a new one, an overwritten one keeps it.
ULONGLONG FileId(const std::string& path) {
  HANDLE h = ::CreateFileW(Long(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  BY_HANDLE_FILE_INFORMATION info{};
  const bool ok = h != INVALID_HANDLE_VALUE && ::GetFileInformationByHandle(h, &info);
  if (h != INVALID_HANDLE_VALUE) ::CloseHandle(h);
  return ok ? (ULONGLONG{info.nFileIndexHigh} << 32 | info.nFileIndexLow) : 0;
}

int FilesIn(const std::string& folder) {
  WIN32_FIND_DATAW data;
  HANDLE find = ::FindFirstFileW(Long(folder + "\\*").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return -1;
  int n = 0;
  do {
    if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) ++n;
  } while (::FindNextFileW(find, &data));
  ::FindClose(find);
  return n;
}

class LongPath : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH];
    ASSERT_NE(::GetTempPathW(MAX_PATH, temp), 0u);
    root_ = mirako::WideToUtf8(temp) + "mirako-long-" + std::to_string(::GetCurrentProcessId());
    std::string folder = root_;
    ASSERT_TRUE(::CreateDirectoryW(Long(folder).c_str(), nullptr));
    while (mirako::Utf8ToWide(folder).size() < 250) {
      folder += "\\程序文件夹的一个很长的名字";
      ASSERT_TRUE(::CreateDirectoryW(Long(folder).c_str(), nullptr));
    }
    fne_ = folder;
  }
  void TearDown() override {
    // Folders from the deepest up; the test leaves only peizi.ini behind.
    ::DeleteFileW(Long(fne_ + "\\peizi.ini").c_str());
    for (std::string f = fne_; f.size() >= root_.size(); f = f.substr(0, f.rfind('\\')))
      ::RemoveDirectoryW(Long(f).c_str());
  }
  std::string root_, fne_;
};

TEST_F(LongPath, WritesThroughATemporaryFileAndReadsBack) {
  const std::string path = fne_ + "\\peizi.ini";
  ASSERT_GE(mirako::Utf8ToWide(path).size(), size_t{MAX_PATH});
  ASSERT_EQ(mirako::WriteFileAtomic(path, "old\r\n"), mirako::WriteResult::Ok);
  const ULONGLONG before = FileId(path);
  ASSERT_NE(before, 0u);

  ASSERT_EQ(mirako::WriteFileAtomic(path, "[s]\r\nk=new\r\n"), mirako::WriteResult::Ok);
  EXPECT_EQ(mirako::ReadWholeFile(path), std::optional<std::string>("[s]\r\nk=new\r\n"));
  EXPECT_NE(FileId(path), before);  // replaced, not overwritten
  EXPECT_EQ(FilesIn(fne_), 1);
  EXPECT_TRUE(mirako::FileExists(path));
}

}  // namespace
