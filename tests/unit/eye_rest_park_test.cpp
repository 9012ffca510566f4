// The whole park on the headless runtime: panel, lesson, lock and unlock through the real
// window definitions and their bindings.
#include <gtest/gtest.h>

#include "common/text.h"
#include "park_fixture.h"

namespace {

using park::WindowProp;
using Texts = std::vector<std::string>;

// Gives the GBK bytes of a UTF-8 text for the settings file. A text with no GBK form fails the
// current test but still returns whatever out holds.
std::string Gbk(const std::string& utf8) {
  std::string out;
  EXPECT_TRUE(mirako::Utf8ToGbk(utf8, out));
  return out;
}

class ParkRoadTest : public ParkFixture {};

TEST_F(ParkRoadTest, PanelThenLessonThenLockAndUnlock) {
  // The settings give the password and an eye-rest period of one minute.
  WriteFile("fne/peizi.ini", Gbk("[家长密码]\r\n密码=580317\r\n[屏保设置]\r\n保护时长=1\r\n"));
  StartPark();
  EXPECT_EQ(rt->GetText("MainWindow", "时间编辑框1"), "1");

  rt->Click("MainWindow", "家长管理");
  rt->Click("MainWindow", "设定取消按钮");
  EXPECT_EQ(rt->GetControlInt("MainWindow", "家长分组框1", park::ControlProp::Visible), 0);

  rt->Click("MainWindow", "英文儿歌");
  ASSERT_TRUE(rt->IsLoaded("PlayerWindow"));
  // Sixty seconds is one whole period, so the eye-rest timer falls due while the lesson is open.
  rt->AdvanceTime(60000);

  ASSERT_TRUE(rt->IsLoaded("RestLockWindow"));
  EXPECT_FALSE(rt->IsLoaded("PlayerWindow"));
  // Both timers fall due at the minute; which runs first decides the last second.
  const std::string shown = rt->GetText("RestLockWindow", "标签3");
  EXPECT_TRUE(shown == "00:00:59" || shown == "00:01:00") << shown;
  EXPECT_EQ(rt->ProgramStarts(), Texts{"\"" + folder + "\\fne\\reefview.exe\""});
  EXPECT_EQ(rt->GetWindowInt("MainWindow", WindowProp::Visible), 0);
  EXPECT_EQ(rt->GetWindowInt("MainWindow", WindowProp::Enabled), 0);

  // Esc and a click with an empty entry must leave the lock in place. The typed 580318 is refused,
  // and only the set 580317 unlocks.
  rt->PressEsc("RestLockWindow");
  rt->Click("RestLockWindow", "按钮1");
  rt->TypeText("RestLockWindow", "编辑框1", "580318");
  rt->Click("RestLockWindow", "按钮1");
  rt->SetText("RestLockWindow", "编辑框1", "580317");
  rt->Click("RestLockWindow", "按钮1");

  EXPECT_FALSE(rt->IsLoaded("RestLockWindow"));
  EXPECT_EQ(rt->GetWindowInt("MainWindow", WindowProp::Visible), 1);
  EXPECT_EQ(rt->GetWindowInt("MainWindow", WindowProp::Enabled), 1);
  Texts messages;
  for (const auto& m : rt->Messages()) messages.push_back(m.text);
  // The first message comes from the panel steps before the lock; the other two come from the
  // empty entry and the wrong password.
  EXPECT_EQ(messages, (Texts{"请Mirako修改家长密码！", "请输入密码！", "您输入的密码不正确！"}));
  EXPECT_FALSE(rt->MainLoopEnded());
}

}  // namespace
