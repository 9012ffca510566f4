// Settings writes through the Win32 file layer: on a folder path beyond MAX_PATH, onto a file
// with attributes and rights of its own, reads of files beyond the limit.
#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "common/file_io.h"
#include "tests/unit/read_limit_cases.h"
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

// A folder name of this test run's own in the temporary folder; empty when there is none.
std::string TempFolderFor(const char* prefix) {
  wchar_t temp[MAX_PATH];
  if (::GetTempPathW(MAX_PATH, temp) == 0) return "";
  return mirako::WideToUtf8(temp) + prefix + std::to_string(::GetCurrentProcessId());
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
    root_ = TempFolderFor("mirako-long-");
    ASSERT_FALSE(root_.empty());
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

class SettingsFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = TempFolderFor("mirako-fne-");
    ASSERT_FALSE(folder_.empty());
    ASSERT_TRUE(::CreateDirectoryW(mirako::Utf8ToWide(folder_).c_str(), nullptr));
    path_ = folder_ + "\\peizi.ini";
  }
  void TearDown() override {
    ::SetFileAttributesW(W(path_).c_str(), FILE_ATTRIBUTE_NORMAL);
    ::DeleteFileW(W(path_).c_str());
    ::RemoveDirectoryW(W(folder_).c_str());
  }
  static std::wstring W(const std::string& s) { return mirako::Utf8ToWide(s); }
  static std::wstring UserSid() {
    HANDLE token = nullptr;
    std::wstring out;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) return out;
    alignas(TOKEN_USER) unsigned char buf[256];
    DWORD n = 0;
    wchar_t* text = nullptr;
    if (::GetTokenInformation(token, TokenUser, buf, sizeof buf, &n) &&
        ::ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buf)->User.Sid, &text)) {
      out = text;
      ::LocalFree(text);
    }
    ::CloseHandle(token);
    return out;
  }
  // A file's access rights in SDDL, or "" when they cannot be read.
  static std::wstring Rights(const std::string& path) {
    PSECURITY_DESCRIPTOR sd = nullptr;
    if (::GetNamedSecurityInfoW(W(path).c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                                nullptr, nullptr, &sd) != ERROR_SUCCESS)
      return L"";
    wchar_t* text = nullptr;
    std::wstring out;
    if (::ConvertSecurityDescriptorToStringSecurityDescriptorW(sd, SDDL_REVISION_1, DACL_SECURITY_INFORMATION, &text,
                                                               nullptr)) {
      out = text;
      ::LocalFree(text);
    }
    ::LocalFree(sd);
    return out;
  }
  std::string folder_, path_;
};

// A hidden file with rights of its own, as an installer may leave it, keeps both.
TEST_F(SettingsFolder, ReplaceKeepsTheFilesAttributesAndRights) {
  const std::string fresh = path_ + ".fresh";
  ASSERT_EQ(mirako::WriteFileAtomic(fresh, "new\r\n"), mirako::WriteResult::Ok);
  const std::wstring freshRights = Rights(fresh);
  ::DeleteFileW(W(fresh).c_str());

  ASSERT_EQ(mirako::WriteFileAtomic(path_, "old\r\n"), mirako::WriteResult::Ok);
  PSECURITY_DESCRIPTOR sd = nullptr;
  // Only this user and the system: others may not even read it.
  const std::wstring only = L"D:P(A;;FA;;;" + UserSid() + L")(A;;FA;;;SY)";
  ASSERT_TRUE(::ConvertStringSecurityDescriptorToSecurityDescriptorW(only.c_str(), SDDL_REVISION_1, &sd, nullptr));
  BOOL present = FALSE, defaulted = FALSE;
  PACL dacl = nullptr;
  ASSERT_TRUE(::GetSecurityDescriptorDacl(sd, &present, &dacl, &defaulted));
  std::wstring name = W(path_);
  ASSERT_EQ(::SetNamedSecurityInfoW(name.data(), SE_FILE_OBJECT,
                                    DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, nullptr,
                                    nullptr, dacl, nullptr),
            static_cast<DWORD>(ERROR_SUCCESS));
  ::LocalFree(sd);
  ASSERT_TRUE(::SetFileAttributesW(name.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
  // Wine keeps no rights of a file's own (it shows every file a new file's): there only the
  // attributes can be checked.
  const std::wstring rights = Rights(path_);
  const bool rightsKept = rights != freshRights;
  if (!rightsKept) std::printf("the system keeps no rights of a file's own: not checked\n");
  const ULONGLONG before = FileId(path_);

  ASSERT_EQ(mirako::WriteFileAtomic(path_, "[s]\r\nk=new\r\n"), mirako::WriteResult::Ok);
  EXPECT_EQ(mirako::ReadWholeFile(path_), std::optional<std::string>("[s]\r\nk=new\r\n"));
  EXPECT_NE(FileId(path_), before);  // replaced, not overwritten
  const DWORD attrs = ::GetFileAttributesW(name.c_str());
  EXPECT_TRUE(attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_HIDDEN)) << std::hex << attrs;
  if (rightsKept) {
    EXPECT_EQ(Rights(path_), rights) << mirako::WideToUtf8(Rights(path_));
  }
  EXPECT_EQ(FilesIn(folder_), 1);
}

// A file is read whole or not at all.
TEST_F(SettingsFolder, AFileLargerThanTheLimitReadsAsUnreadable) {
  for (const auto& c : read_limit::kCases) {
    const std::string bytes(c.size, 'x');
    ASSERT_EQ(mirako::WriteFileAtomic(path_, bytes), mirako::WriteResult::Ok);
    EXPECT_EQ(mirako::ReadWholeFile(path_, c.limit), c.whole ? std::optional<std::string>(bytes) : std::nullopt)
        << c.size << " of " << c.limit;
  }
}

}  // namespace
