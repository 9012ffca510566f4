// The update check, the desktop shortcut and the two links with handlers.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <random>

#include "build_settings.h"
#include "park/app/handlers.h"
#include "park/forms/forms.h"
#include "park_fixture.h"

namespace {

using Texts = std::vector<std::string>;
using park::settings::kUpdateInstallerUrl;
using park::settings::kUpdateVersionUrl;

class UpdateCase : public ParkFixture {
 protected:
  // True when the check announced an update (and ended the process with code 0).
  bool Announces(const std::string& body) {
    park::HeadlessRuntime local(folder);
    local.SetHttpReply(kUpdateVersionUrl, body);
    return RunCheck(local);
  }
  static bool RunCheck(park::HeadlessRuntime& r) {
    try {
      park::CheckForUpdate(r);
    } catch (const park::ProcessExited& e) {
      EXPECT_EQ(e.code, 0);
      EXPECT_EQ(r.Log(), (Texts{"MessageBox 软件有更新 提示", std::string("ShellOpen ") + kUpdateInstallerUrl,
                                "ExitProcess 0"}));
      return true;
    }
    EXPECT_TRUE(r.Log().empty());
    return false;
  }
};

TEST_F(UpdateCase, AnnouncesOnlyAVersionLargerByMoreThanTheTolerance) {
  ASSERT_DOUBLE_EQ(park::settings::kRunningVersion, 3.98);
  struct Case {
    std::string body;
    bool announced;
  } cases[] = {
      {"3.99", true},
      {"4", true},
      {"3.9800002", true},
      {"3.98", false},
      {"3.98000009", false},  // larger by less than 1e-7
      {"3.97", false},
      {"0", false},
      {"", false},
      {"abc", false},
      {" 3.99\r\n", true},   // blanks and line breaks before the number are skipped
      {"\r\n\t3.99 beta", true},  // what follows the number is ignored
      {"v3.99", false},
      {"1e309", false},  // not finite: no number
      {"-1e309", false},
      {"nan", false},
      {"inf", false},
      {"\xA3\xB4.99", false},  // full-width digit in GBK
      {"\xEF\xBB\xBF" "9.99", true},  // a UTF-8 byte-order mark before the number
      {"\xEF\xBB\xBF" "3.98\r\n", false},
  };
  for (const auto& c : cases) EXPECT_EQ(Announces(c.body), c.announced) << "'" << c.body << "'";
}

TEST_F(UpdateCase, FailedFetchAndMegabytesOfJunkAnnounceNothing) {
  park::HeadlessRuntime offline(folder);  // no reply scripted: the fetch fails
  EXPECT_FALSE(RunCheck(offline));
  EXPECT_EQ(offline.HttpRequests(), Texts{kUpdateVersionUrl});

  std::mt19937 gen(7);
  std::string junk(3u << 20, '\0');
  for (char& ch : junk) ch = static_cast<char>(gen());
  junk[0] = 'x';
  EXPECT_FALSE(Announces(junk));
  EXPECT_TRUE(Announces("9.5" + junk.substr(0, 4096)));
}

TEST_F(UpdateCase, AnnouncedUpdateEndsStartUpBeforeSettingsOrClock) {
  MakeDir("fne");
  WriteFile("fne/peizi.ini", "[x]\r\n");
  rt->SetHttpReply(kUpdateVersionUrl, "3.99");
  try {
    StartPark();
    FAIL() << "start-up went on";
  } catch (const park::ProcessExited& e) {
    EXPECT_EQ(e.code, 0);
  }
  EXPECT_TRUE(rt->FileReads().empty());
  EXPECT_TRUE(rt->Shortcuts().empty());
  EXPECT_TRUE(LogWith("SetControlInt MainWindow 时钟2").empty());
  EXPECT_TRUE(LogWith("SetControlInt MainWindow 时钟1").empty());
  EXPECT_EQ(rt->ShellOpens(), Texts{kUpdateInstallerUrl});
}

// The fixed test path is absolute on Windows; on this host it resolves from the current
// folder, so each test works from its own.
class ShortcutCase : public ParkFixture {
 protected:
  void SetUp() override {
    ParkFixture::SetUp();
    oldCwd_ = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    rt->SetDesktopFolder("C:\\Users\\宝贝\\Desktop\\");
  }
  void TearDown() override {
    std::filesystem::current_path(oldCwd_);
    ParkFixture::TearDown();
  }
  std::filesystem::path oldCwd_;
};

TEST_F(ShortcutCase, CreatedWhenTheFixedPathHasNone) {
  // A folder of that name, or another file in it, is no shortcut.
  std::filesystem::create_directories("C:/Documents and Settings/All Users/桌面/Mirako.lnk.d");
  std::ofstream("C:/Documents and Settings/All Users/桌面/Other.lnk") << "x";
  park::EnsureDesktopShortcut(*rt);
  EXPECT_EQ(rt->Shortcuts(), (std::vector<std::pair<std::string, std::string>>{
                                 {"C:\\Users\\宝贝\\Desktop\\Mirako.lnk", folder + "\\Mirako.exe"}}));
  EXPECT_TRUE(rt->Messages().empty());
}

TEST_F(ShortcutCase, NotCreatedWhenTheFixedPathHasOne) {
  std::filesystem::create_directories("C:/Documents and Settings/All Users/桌面");
  std::ofstream("C:/Documents and Settings/All Users/桌面/Mirako.lnk") << "link";
  park::EnsureDesktopShortcut(*rt);
  EXPECT_TRUE(rt->Shortcuts().empty());
}

TEST_F(ShortcutCase, NoneWhenTheShellGivesNoDesktopFolder) {
  rt->SetDesktopFolder("");
  park::EnsureDesktopShortcut(*rt);
  EXPECT_TRUE(rt->Shortcuts().empty());
}

TEST_F(ParkFixture, LinksGetTheirAddressBeforeTheClickOpensIt) {
  rt->LoadWindow(park::forms::NoLessonsWindowDef());
  ASSERT_EQ(rt->GetLinkAddress("NoLessonsWindow", "超级链接框1"), "");
  rt->Click("NoLessonsWindow", "超级链接框1");
  EXPECT_EQ(rt->ShellOpens(), Texts{park::settings::kDownloadPageUrl});


  StartPark();
  rt->LoadWindow(park::forms::PlayerWindowDef());
  rt->ClearLog();
  rt->Click("PlayerWindow", "超级链接框1");
  EXPECT_EQ(rt->Log(), (Texts{std::string("SetLinkAddress PlayerWindow 超级链接框1 ") + park::settings::kProductSiteUrl,
                              std::string("ShellOpen ") + park::settings::kProductSiteUrl}));
}

}  // namespace
