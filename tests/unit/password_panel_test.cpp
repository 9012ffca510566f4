// The parent panel's four handlers: messages, their order, what is written and emptied.
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "common/crypto.h"
#include "park/app/handlers.h"
#include "park/app/parent_password.h"
#include "settings_test_support.h"

namespace {

using park::ControlProp;
using park_test::ParkCase;
using Texts = std::vector<std::string>;

// Message texts the handlers show; the tests compare MessageBox log entries and MessageTexts()
// against these exact strings.
const char* const kReminder = "请Mirako修改家长密码！";
const char* const kWrongOld = "请输入正确的家长密码！";
const char* const kSaveFailed = "设置保存失败，请检查Mirako安装文件夹是否可以写入！";
const char* const kPasswordFailed = "密码保存失败，请检查Mirako安装文件夹是否可以写入！";

// Every test here starts after ParkCase's own setup and then LoadMain, so the panel's boxes and
// visibility are as the main window's definition sets them.
class PanelCase : public ParkCase {
 protected:
  void SetUp() override {
    ParkCase::SetUp();
    LoadMain();
  }
  // Writes a MainWindow box's text directly, as the user would type it before pressing a button.
  void Type(const char* box, const std::string& text) { rt().SetText("MainWindow", box, text); }
  // The log from the first message on, without the reads and busy marks in between.
  Texts StepsFromFirstMessage() {
    // Once the first entry starting with "MessageBox" is seen, the flag stays set; entries before
    // it are dropped, and after it busy marks and WriteFileAtomic entries are skipped so only the
    // visible steps remain.
    Texts out;
    bool seen = false;
    for (const auto& e : rt().Log()) {
      seen = seen || e.rfind("MessageBox", 0) == 0;
      if (seen && e != "BeginBusy" && e != "EndBusy" && e.rfind("WriteFileAtomic", 0) != 0) out.push_back(e);
    }
    return out;
  }
};

TEST_F(PanelCase, ParentButtonTogglesThenRemindsWhileTheFactoryPasswordHolds) {
  WriteIni("[家长密码]\r\n密码=580317\r\n");
  park::OnParentButton(rt());
  park::OnParentButton(rt());
  // Only visibility writes and messages are kept, so reads of the settings file in between do not
  // affect the comparison.
  Texts log;
  for (const auto& e : rt().Log())
    if (e.rfind("SetControlInt", 0) == 0 || e.rfind("MessageBox", 0) == 0) log.push_back(e);
  EXPECT_EQ(log, (Texts{"SetControlInt MainWindow 家长分组框1 Visible 0", std::string("MessageBox ") + kReminder,
                        "SetControlInt MainWindow 家长分组框1 Visible 1", std::string("MessageBox ") + kReminder}));
  EXPECT_TRUE(PanelShown());  // shown by the definition: two clicks bring it back
}

// With no settings file the stored password reads as empty, so no reminder is shown and the box's
// factory text counts as a wrong entry until it is emptied.
TEST_F(PanelCase, MissingFileNoReminderWrongFactoryEntryThenEmptyEntrySaves) {
  rt().SetControlInt("MainWindow", "家长分组框1", ControlProp::Visible, 0);
  park::OnParentButton(rt());
  EXPECT_TRUE(PanelShown());
  EXPECT_TRUE(MessageTexts().empty());

  Type("时间编辑框1", "20");
  Type("编辑框2", "new");
  park::OnSaveSettings(rt());
  EXPECT_EQ(MessageTexts(), Texts{kWrongOld});
  EXPECT_FALSE(IniExists());
  EXPECT_EQ(MainText("编辑框1"), park::settings::kFactoryParentPassword);
  EXPECT_EQ(MainText("编辑框2"), "new");
  EXPECT_TRUE(PanelShown());

  Type("编辑框1", "");
  // Clearing the log here leaves StepsFromFirstMessage only this second save.
  rt().ClearLog();
  park::OnSaveSettings(rt());
  EXPECT_EQ(IniBytes(), park_test::Gbk("[屏保设置]\r\n保护时长=20\r\n"));
  EXPECT_EQ(StepsFromFirstMessage(),
            (Texts{"MessageBox 设置保存成功！", "SetText MainWindow 编辑框2 ", "SetText MainWindow 编辑框1 ",
                   "SetControlInt MainWindow 家长分组框1 Visible 0"}));
  EXPECT_EQ(MainText("时间编辑框1"), "20");
}

TEST_F(PanelCase, SaveWritesThePeriodTextUnchangedAndLeavesTheTimerAlone) {
  WriteIni("[家长密码]\r\n密码=580317\r\n[屏保设置]\r\n保护时长=5\r\n");
  rt().SetControlInt("MainWindow", "时钟1", ControlProp::Period, 300000);
  // The period text is stored exactly as typed, even empty or not a number, and the timer's period
  // of 300000 is never touched.
  for (const std::string period : {"", "0", "999", "abc"}) {
    Type("编辑框1", park::settings::kFactoryParentPassword);
    Type("时间编辑框1", period);
    park::OnSaveSettings(rt());
    EXPECT_EQ(StoredPeriod(), period);
    EXPECT_EQ(StoredPassword(), "580317");
    EXPECT_EQ(MainText("时间编辑框1"), period);
  }
  EXPECT_EQ(rt().GetControlInt("MainWindow", "时钟1", ControlProp::Period), 300000);
  EXPECT_EQ(MessageTexts(), Texts(4, "设置保存成功！"));
}

TEST_F(PanelCase, ChangeNeedsTheOldPasswordAndANewOne) {
  WriteIni("[家长密码]\r\n密码=Old\r\n");
  const std::string before = IniBytes();

  // A lower-case entry fails against "Old", and an empty new password is refused; neither attempt
  // writes the file.
  Type("编辑框1", "old");  // case counts
  Type("编辑框2", "x");
  park::OnChangePassword(rt());
  Type("编辑框1", "Old");
  Type("编辑框2", "");
  park::OnChangePassword(rt());

  EXPECT_EQ(MessageTexts(), (Texts{kWrongOld, "请输入要修改的密码！"}));
  EXPECT_EQ(IniBytes(), before);
  EXPECT_EQ(MainText("编辑框1"), "Old");
  EXPECT_TRUE(PanelShown());
}

// The one test of the whole password road at the real iteration count.
TEST_F(PanelCase, ChangeAwayAndBackToTheFactoryPassword) {
  WriteIni("[家长密码]\r\n密码=580317\r\n[屏保设置]\r\n保护时长=7\r\n");
  Type("时间编辑框1", "7");
  Type("编辑框2", " 宝贝 ");
  rt().ClearLog();
  park::OnChangePassword(rt());
  EXPECT_EQ(StepsFromFirstMessage(),
            (Texts{"MessageBox 密码修改成功！", "SetText MainWindow 编辑框2 ", "SetText MainWindow 编辑框1 "}));
  // The stored value now starts with the hashed form at the real count, and the period key
  // survives the rewrite.
  EXPECT_EQ(StoredPassword().rfind("pbkdf2-sha256$" + std::to_string(park::kPasswordIterations) + "$", 0), 0u);
  EXPECT_EQ(StoredPeriod(), "7");
  EXPECT_EQ(MainText("时间编辑框1"), "7");
  EXPECT_TRUE(PanelShown());

  park::OnParentButton(rt());  // no reminder any more
  EXPECT_EQ(MessageTexts(), Texts{"密码修改成功！"});

  // Changing back to the factory password stores it hashed, yet the reminder returns, so the
  // reminder follows what the password matches rather than its plain form.
  Type("编辑框1", " 宝贝 ");
  Type("编辑框2", park::settings::kFactoryParentPassword);
  park::OnChangePassword(rt());
  park::OnParentButton(rt());
  EXPECT_EQ(MessageTexts(), (Texts{"密码修改成功！", "密码修改成功！", kReminder}));
}

TEST_F(PanelCase, FailedWritesAreReportedAndChangeNothing) {
  WriteIni("[家长密码]\r\n密码=580317\r\n");
  const std::string before = IniBytes();
  // Every write to the settings file fails from here on; each handler must report its own failure
  // and leave the boxes as they were.
  rt().FailWritesTo(IniPath());
  Type("时间编辑框1", "30");
  Type("编辑框2", "new");

  park::OnSaveSettings(rt());
  park::OnChangePassword(rt());

  EXPECT_EQ(MessageTexts(), (Texts{kSaveFailed, kPasswordFailed}));
  EXPECT_EQ(IniBytes(), before);
  EXPECT_EQ(MainText("编辑框1"), park::settings::kFactoryParentPassword);
  EXPECT_EQ(MainText("编辑框2"), "new");
  EXPECT_TRUE(PanelShown());
}

// A file too large to be read whole: its keys read as empty, and it is never written back cut.
TEST_F(PanelCase, AFileTooLargeToReadWholeIsNeverWrittenBack) {
  // Each comment line is 1 + 1021 + 2 = 1024 bytes, and the loop stops at the first size above 64
  // MiB, which is 64 MiB + 1024 bytes; the real keys come after that padding.
  const std::string comment = ";" + std::string(1021, 'x') + "\r\n";
  std::string file;
  file.reserve((65u << 20) + 100);
  while (file.size() <= (64u << 20)) file += comment;
  file += park_test::Gbk("[屏保设置]\r\n保护时长=5\r\n[家长密码]\r\n密码=580317\r\n");
  WriteIniBytes(file);
  Type("编辑框1", "");
  Type("时间编辑框1", "30");
  Type("编辑框2", "new");

  park::OnParentButton(rt());
  park::OnSaveSettings(rt());
  park::OnChangePassword(rt());

  // No reminder appears because the password reads as empty, and both writes are refused rather
  // than writing back a cut file.
  EXPECT_EQ(MessageTexts(), (Texts{kSaveFailed, kPasswordFailed}));
  EXPECT_TRUE(IniBytes() == file);
}

// Stubs with the signatures of the random source and the key derivation that always report
// failure.
bool Refuse(uint8_t*, size_t) { return false; }
bool RefuseDerive(const uint8_t*, size_t, const uint8_t*, size_t, uint32_t, uint8_t*, size_t) { return false; }

TEST_F(PanelCase, FailedRandomSourceOrDerivationWritesNothingAndSaysTryAgain) {
  // Each pair makes exactly one of the two steps fail while the other is the real one.
  const park::PasswordCrypto failing[] = {
      {Refuse, mirako::Pbkdf2HmacSha256},
      {mirako::SecureRandomBytes, RefuseDerive},
  };
  WriteIni("[家长密码]\r\n密码=580317\r\n");
  const std::string before = IniBytes();
  Type("编辑框2", "new");
  for (const auto& crypto : failing) {
    park::UsePasswordCrypto(&crypto);
    rt().ClearLog();
    park::OnChangePassword(rt());
    // The override is cleared right after the call, before any check runs.
    park::UsePasswordCrypto(nullptr);
    EXPECT_EQ(MessageTexts().back(), "密码保存失败，请稍后重试！");
    EXPECT_TRUE(LogWith("WriteFileAtomic").empty());
  }
  EXPECT_EQ(MessageTexts().size(), 2u);
  EXPECT_EQ(IniBytes(), before);
  EXPECT_EQ(MainText("编辑框1"), park::settings::kFactoryParentPassword);
  EXPECT_EQ(MainText("编辑框2"), "new");
}

// The fne folder on a small file system with neither a free inode nor a free block.
class FullDiskCase : public PanelCase {
 protected:
  void SetUp() override {
    PanelCase::SetUp();
    // A 64 KiB tmpfs with three inodes is mounted over fne; mounting needs privileges, so without
    // them the case is skipped instead of failing.
    if (::mount("tmpfs", HostPath("fne").c_str(), "tmpfs", 0, "size=64k,nr_inodes=3") != 0)
      GTEST_SKIP() << "no tmpfs can be mounted here: " << std::strerror(errno);
    mounted_ = true;
  }
  void TearDown() override {
    if (mounted_) ::umount(HostPath("fne").c_str());
    PanelCase::TearDown();
  }
  // Takes the last inode and every free block.
  void FillDisk() const {
    std::ofstream filler(HostPath("fne/filler"), std::ios::binary);
    const std::string block(4096, 'f');
    // Up to 64 writes of 4096 bytes ask for 256 KiB, more than the file system holds; the loop
    // stops at the first failed write, and each flush makes that failure appear at once.
    for (int i = 0; i < 64 && filler.write(block.data(), block.size()); ++i) filler.flush();
  }
  bool mounted_ = false;
};

TEST_F(FullDiskCase, PasswordChangeOnAFullDiskKeepsEveryByte) {
  // A file that a longer password value pushes into a second block, the password last.
  WriteIni("[屏保设置]\r\n保护时长=5\r\n;" + std::string(4000, 'x') + "\r\n[家长密码]\r\n密码=580317\r\n");
  FillDisk();
  const std::string before = IniBytes();
  Type("编辑框2", "new");

  park::OnChangePassword(rt());

  EXPECT_EQ(MessageTexts(), Texts{kPasswordFailed});
  EXPECT_EQ(IniBytes(), before);
  // The old plain password still holds, so the empty entry does not match.
  EXPECT_FALSE(park::ParentPasswordMatches(rt(), ""));
}

TEST_F(PanelCase, MissingFneFolderIsNeverCreated) {
  // Without fne, both handlers fail and neither recreates the folder.
  std::filesystem::remove_all(HostPath("fne"));
  Type("编辑框1", "");
  Type("编辑框2", "new");
  park::OnSaveSettings(rt());
  park::OnChangePassword(rt());
  EXPECT_EQ(MessageTexts(), (Texts{kSaveFailed, kPasswordFailed}));
  EXPECT_FALSE(std::filesystem::exists(HostPath("fne")));
  EXPECT_TRUE(PanelShown());
}

TEST_F(PanelCase, CancelHidesAndKeepsEverything) {
  // Cancel hides the panel without writing; the typed texts stay for the next time it is shown.
  Type("时间编辑框1", "12");
  Type("编辑框2", "abc");
  park::OnCancelSettings(rt());
  EXPECT_FALSE(PanelShown());
  park::OnParentButton(rt());
  EXPECT_TRUE(PanelShown());
  EXPECT_EQ(MainText("时间编辑框1"), "12");
  EXPECT_EQ(MainText("编辑框1"), park::settings::kFactoryParentPassword);
  EXPECT_EQ(MainText("编辑框2"), "abc");
  EXPECT_FALSE(IniExists());
  EXPECT_TRUE(MessageTexts().empty());
}

}  // namespace
