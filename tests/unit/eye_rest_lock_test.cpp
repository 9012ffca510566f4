// The eye-rest period, its timer's rhythm in virtual time, and the lock window.
#include <gtest/gtest.h>

#include "park/app/handlers.h"
#include "park/forms/forms.h"
#include "settings_test_support.h"

namespace {

using park::ControlProp;
using park::WindowProp;
using park_test::ParkCase;
using Texts = std::vector<std::string>;

constexpr uint32_t kMinute = 60000;

class EyeRestCase : public ParkCase {
 protected:
  // The start-up step with a period of `minutes` in the settings file.
  void StartWith(const std::string& minutes) {
    WriteIni("[家长密码]\r\n密码=580317\r\n[屏保设置]\r\n保护时长=" + minutes + "\r\n");
    LoadMain();
    park::ApplyEyeRestPeriod(rt());
  }
  bool Locked() { return rt().IsLoaded("RestLockWindow"); }
  int MainInt(WindowProp p) { return rt().GetWindowInt("MainWindow", p); }
  // A lesson opened: the player hides MainWindow, as its creation handler does.
  void OpenLesson() {
    LoadPlayer();
    rt().SetWindowInt("MainWindow", WindowProp::Visible, 0);
  }
  void Enter(const std::string& text) { rt().SetText("RestLockWindow", "编辑框1", text); }
  std::string ReefviewCommand() const { return "\"" + folder + "\\fne\\reefview.exe\""; }
};

TEST_F(EyeRestCase, PeriodFromTheSettingsFile) {
  struct Case {
    const char* stored;  // nullptr: no file
    int period;
  } cases[] = {
      {nullptr, 0}, {"", 0}, {"0", 0}, {"abc", 0}, {"-5", 0},
      {"36000", 0},  // beyond a 32-bit period: no timer rather than a wrapped one
      {"1", 60000}, {"999", 59940000}, {"2.9", 120000}, {"35791", 2147460000},
  };
  for (const auto& c : cases) {
    if (c.stored) {
      WriteIni("[屏保设置]\r\n保护时长=" + std::string(c.stored) + "\r\n");
    } else {
      std::filesystem::remove(IniPath());
    }
    rt().CloseWindow("MainWindow");
    LoadMain();
    park::ApplyEyeRestPeriod(rt());
    EXPECT_EQ(MainText("时间编辑框1"), c.stored ? c.stored : "") << (c.stored ? c.stored : "no file");
    EXPECT_EQ(rt().GetControlInt("MainWindow", "时钟1", ControlProp::Period), c.period)
        << (c.stored ? c.stored : "no file");
  }
}

TEST_F(EyeRestCase, NoPeriodNeverLocks) {
  StartWith("0");
  OpenLesson();
  rt().AdvanceTime(1000 * kMinute);
  EXPECT_FALSE(Locked());
  EXPECT_TRUE(rt().ProgramStarts().empty());
}

TEST_F(EyeRestCase, TickWithALessonOpenLocksInOrder) {
  StartWith("1");
  OpenLesson();
  rt().SetText("MainWindow", "时间标签1", "00:01:00");
  rt().AdvanceTime(kMinute - 1);
  EXPECT_FALSE(Locked());
  rt().ClearLog();
  rt().AdvanceTime(1);

  ASSERT_TRUE(Locked());
  EXPECT_EQ(rt().Log(), (Texts{"CloseWindow PlayerWindow", "LoadWindow RestLockWindow",
                               "SetText RestLockWindow 标签3 00:01:00", "StartProgram " + ReefviewCommand(),
                               "SetWindowInt MainWindow Enabled 0"}));
  EXPECT_EQ(playerClosings_, 0);  // closed by command: MainWindow stays hidden
  EXPECT_EQ(MainInt(WindowProp::Visible), 0);
  EXPECT_EQ(MainInt(WindowProp::Enabled), 0);
  EXPECT_TRUE(rt().Messages().empty());

  // The usage time was copied once.
  rt().SetText("MainWindow", "时间标签1", "00:05:00");
  EXPECT_EQ(rt().GetText("RestLockWindow", "标签3"), "00:01:00");
}

TEST_F(EyeRestCase, RhythmIsFixedFromStartUp) {
  StartWith("1");
  rt().AdvanceTime(kMinute);  // no lesson: the tick is lost
  EXPECT_FALSE(Locked());
  rt().AdvanceTime(kMinute / 2);
  OpenLesson();
  rt().AdvanceTime(kMinute / 2);  // locks at 2 min, half a period after the lesson opened
  ASSERT_TRUE(Locked());

  rt().AdvanceTime(3 * kMinute + kMinute / 4);  // ticks while locked do nothing
  EXPECT_EQ(LogWith("LoadWindow RestLockWindow").size(), 1u);
  EXPECT_EQ(rt().ProgramStarts().size(), 1u);

  Enter("580317");
  park::OnUnlock(rt());  // at 5.25 min
  ASSERT_FALSE(Locked());
  EXPECT_EQ(MainInt(WindowProp::Visible), 1);
  EXPECT_EQ(MainInt(WindowProp::Enabled), 1);

  OpenLesson();
  EXPECT_EQ(rt().NextTimerDueIn("MainWindow", "时钟1"), std::optional<uint32_t>(3 * kMinute / 4));
  rt().AdvanceTime(3 * kMinute / 4 - 1);
  EXPECT_FALSE(Locked());
  rt().AdvanceTime(1);  // at 6 min, not one period after the unlock
  EXPECT_TRUE(Locked());
  EXPECT_EQ(rt().ProgramStarts(), Texts(2, ReefviewCommand()));
}

TEST_F(EyeRestCase, LockButtonsCheckThePasswordFirstThenTheEmptyEntry) {
  StartWith("1");
  OpenLesson();
  rt().AdvanceTime(kMinute);
  ASSERT_TRUE(Locked());

  for (const std::string entry : {"", "58031", " 580317", "580317 "}) {
    Enter(entry);
    park::OnUnlock(rt());
    park::OnLockExit(rt());
    EXPECT_EQ(rt().GetText("RestLockWindow", "编辑框1"), entry);
  }
  const Texts wrong = {"您输入的密码不正确！", "您输入的密码不正确！"};
  Texts expected = {"请输入密码！", "请输入密码！"};
  for (int i = 0; i < 3; ++i) expected.insert(expected.end(), wrong.begin(), wrong.end());
  EXPECT_EQ(MessageTexts(), expected);
  EXPECT_TRUE(Locked());
  EXPECT_EQ(MainInt(WindowProp::Enabled), 0);
  EXPECT_FALSE(rt().MainLoopEnded());

  // An empty stored password: the empty entry is the right one.
  WriteIni("[家长密码]\r\n密码=\r\n");
  Enter("");
  park::OnUnlock(rt());
  EXPECT_FALSE(Locked());
  EXPECT_EQ(MainInt(WindowProp::Visible), 1);
  EXPECT_EQ(MessageTexts().size(), expected.size());
}

TEST_F(EyeRestCase, ExitWithTheRightPasswordEndsThePark) {
  StartWith("1");
  OpenLesson();
  rt().AdvanceTime(kMinute);
  Enter("580317");
  rt().ClearLog();
  rt().Click("RestLockWindow", "按钮2");
  EXPECT_TRUE(rt().MainLoopEnded());
  EXPECT_EQ(LogWith("CloseWindow").front(), "CloseWindow MainWindow");
  EXPECT_FALSE(Locked());
  EXPECT_TRUE(rt().Messages().empty());
}

TEST_F(EyeRestCase, LockCannotBeClosedExceptByItsButtons) {
  StartWith("1");
  OpenLesson();
  rt().SetStartProgramResult(false);  // reefview missing: the lock works all the same
  rt().AdvanceTime(kMinute);
  ASSERT_TRUE(Locked());
  rt().PressEsc("RestLockWindow");
  rt().RequestClose("RestLockWindow");
  EXPECT_TRUE(Locked());
  EXPECT_TRUE(rt().Messages().empty());

  Enter("580317");
  rt().Click("RestLockWindow", "按钮1");
  EXPECT_FALSE(Locked());
  EXPECT_EQ(MainInt(WindowProp::Enabled), 1);
}

TEST(EyeRestCommandLine, ProgramFolderWithBlanksIsPassedWholeInQuotes) {
  park::HeadlessRuntime rt("C:\\Program Files\\宝贝 乐园");
  park::HandlerTable handlers;
  park::RegisterParkHandlers(handlers, rt);
  rt.SetHandlers(&handlers);
  rt.LoadWindow(park_test::TestMainWindow());
  rt.LoadWindow(park_test::TestPlayerWindow());
  park::OnEyeRestTimer(rt);
  EXPECT_EQ(rt.ProgramStarts(), Texts{"\"C:\\Program Files\\宝贝 乐园\\fne\\reefview.exe\""});
}

}  // namespace
