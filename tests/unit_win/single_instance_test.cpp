// The park's guard against a second park: which start runs the park, whatever holds the guard's
// name, and one guard for every spelling of a program folder.
#include <windows.h>

#include <gtest/gtest.h>
#include <sddl.h>

#include <functional>
#include <memory>
#include <string>

#include "common/text.h"
#include "park/win32/single_instance.h"

namespace {

using park::win32::GuardName;
using park::win32::SingleInstance;

std::wstring TestGuardName(const char* what) {
  return L"Local\\MirakoGuardTest-" + std::to_wstring(::GetCurrentProcessId()) + L"-" + mirako::Utf8ToWide(what);
}

// A mutex whose DACL grants nothing: opening it fails as opening an elevated park's guard does
// for a start without elevation.
HANDLE DeniedMutex(const std::wstring& name) {
  SECURITY_DESCRIPTOR sd;
  ACL acl;
  ::InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION);
  ::InitializeAcl(&acl, sizeof acl, ACL_REVISION);
  ::SetSecurityDescriptorDacl(&sd, TRUE, &acl, FALSE);
  SECURITY_ATTRIBUTES sa{sizeof sa, &sd, FALSE};
  return ::CreateMutexW(&sa, FALSE, name.c_str());
}

TEST(StartGuard, OnlyAStartThatMakesTheGuardRunsThePark) {
  struct Case {
    const char* what;
    std::function<HANDLE(const std::wstring&)> hold;  // what holds the name before the start
    DWORD error;                                      // what CreateMutexW then reports
    bool first;
  };
  const Case cases[] = {
      {"nothing", nullptr, ERROR_SUCCESS, true},
      {"running park", [](const std::wstring& n) { return ::CreateMutexW(nullptr, FALSE, n.c_str()); },
       ERROR_ALREADY_EXISTS, false},
      {"elevated park", DeniedMutex, ERROR_ACCESS_DENIED, false},
      {"event", [](const std::wstring& n) { return ::CreateEventW(nullptr, FALSE, FALSE, n.c_str()); },
       ERROR_INVALID_HANDLE, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::wstring name = TestGuardName(c.what);
    HANDLE held = c.hold ? c.hold(name) : nullptr;
    if (c.hold) {
      ASSERT_NE(held, nullptr);
      HANDLE probe = ::CreateMutexW(nullptr, FALSE, name.c_str());
      EXPECT_EQ(::GetLastError(), c.error);
      if (probe) ::CloseHandle(probe);
    }
    EXPECT_EQ(SingleInstance(name).First(), c.first);
    if (held) ::CloseHandle(held);
  }
  // A guard whose name cannot be told cannot show that no park runs.
  EXPECT_FALSE(SingleInstance(L"").First());
}

TEST(StartGuard, ASecondStartDoesNotKeepTheGuardAlive) {
  const std::wstring name = TestGuardName("lifetime");
  auto park = std::make_unique<SingleInstance>(name);
  ASSERT_TRUE(park->First());
  SingleInstance second(name);
  EXPECT_FALSE(second.First());
  park.reset();
  // The park has ended while the second start still waits for its window: the next start runs.
  EXPECT_TRUE(SingleInstance(name).First());
}

class GuardNameOfFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH];
    ASSERT_NE(::GetTempPathW(MAX_PATH, temp), 0u);
    root_ = std::wstring(temp) + L"Mirako guard " + std::to_wstring(::GetCurrentProcessId());
    // Letters that the C library's towlower leaves as they are, and a name too long for 8.3.
    folder_ = root_ + L"\\学习乐园 ＭＩＲＡＫＯ Ωmega";
    ASSERT_TRUE(::CreateDirectoryW(root_.c_str(), nullptr));
    ASSERT_TRUE(::CreateDirectoryW(folder_.c_str(), nullptr));
    ASSERT_TRUE(::CreateDirectoryW((root_ + L"\\other").c_str(), nullptr));
  }
  void TearDown() override {
    ::RemoveDirectoryW(folder_.c_str());
    ::RemoveDirectoryW((root_ + L"\\other").c_str());
    ::RemoveDirectoryW(root_.c_str());
  }
  static std::wstring Name(const std::wstring& folder) { return GuardName(mirako::WideToUtf8(folder)); }
  std::wstring root_, folder_;
};

TEST_F(GuardNameOfFolder, IsOneForEverySpellingOfTheFolder) {
  wchar_t shortPath[MAX_PATH];
  const DWORD n = ::GetShortPathNameW(folder_.c_str(), shortPath, MAX_PATH);
  ASSERT_GT(n, 0u);
  ASSERT_LT(n, MAX_PATH);
  std::wstring slashes = folder_;
  for (wchar_t& ch : slashes)
    if (ch == L'\\') ch = L'/';

  const std::wstring name = Name(folder_);
  ASSERT_FALSE(name.empty());
  const std::wstring spellings[] = {
      shortPath,
      L"\\\\?\\" + folder_,
      root_ + L"\\学习乐园 ｍｉｒａｋｏ ωMEGA",
      folder_ + L"\\",
      slashes,
      root_ + L"\\other\\..\\学习乐园 ＭＩＲＡＫＯ Ωmega",
  };
  ASSERT_NE(std::wstring(shortPath), folder_);
  for (const std::wstring& spelling : spellings) {
    SCOPED_TRACE(mirako::WideToUtf8(spelling));
    EXPECT_EQ(Name(spelling), name);
  }
  EXPECT_NE(Name(root_ + L"\\other"), name);
  EXPECT_EQ(Name(root_ + L"\\missing"), L"");
}

TEST_F(GuardNameOfFolder, NamesTheUser) {
  HANDLE token = nullptr;
  ASSERT_TRUE(::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token));
  alignas(TOKEN_USER) BYTE user[256];
  DWORD size = 0;
  ASSERT_TRUE(::GetTokenInformation(token, TokenUser, user, sizeof user, &size));
  ::CloseHandle(token);
  LPWSTR sid = nullptr;
  ASSERT_TRUE(::ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(user)->User.Sid, &sid));
  const std::wstring text = sid;
  ::LocalFree(sid);
  EXPECT_NE(Name(folder_).find(L"-" + text + L"-"), std::wstring::npos);
}

}  // namespace
