// The start window: its start-up steps, size, category buttons, exit and Esc.
#include <string>
#include <utility>
#include <vector>

#include "build_settings.h"
#include "common/text.h"
#include "park/app/handlers.h"
#include "park_fixture.h"

using park::ControlProp;
using park::WindowProp;

namespace {

// Converts UTF-8 source text to GBK with mirako::Utf8ToGbk, so the ini written below holds GBK
// bytes rather than the source file's UTF-8.
std::string Gbk(const std::string& utf8) {
  std::string out;
  mirako::Utf8ToGbk(utf8, out);
  return out;
}

class MainWindowTest : public ParkFixture {};

TEST_F(MainWindowTest, StartUpStepsRunInTheirOrder) {
  WriteFile("fne/peizi.ini", Gbk("[屏保设置]\r\n保护时长=2\r\n"));
  StartPark();
  const std::vector<std::string> steps = {
      "LoadWindow MainWindow",
      "SetWindowInt MainWindow Width 1120",
      "SetWindowInt MainWindow Height 700",
      "SetWindowIcon MainWindow park.ico",
      "SetVisualStyle 1",
      "SetWindowInt MainWindow Top 0",
      "SetControlInt MainWindow 家长分组框1 Visible 0",
      "SetControlInt MainWindow 时钟1 Period 120000",  // eye-rest step
      "SetControlInt MainWindow 时钟2 Period 10",      // usage clock, last
  };
  // at is one past the previous step's log position, and LogIndex searches from it, so each step
  // must come after the one before. A step that is missing gives -1, which fails the check but
  // leaves at unchanged, so the later steps are still checked.
  int at = 0;
  for (const auto& step : steps) {
    int found = LogIndex(step, at);
    EXPECT_GE(found, at) << "missing or out of order: " << step;
    if (found >= 0) at = found + 1;
  }
  // The update check comes first, the shortcut between the size and the icon.
  EXPECT_EQ(rt->HttpRequests(), (std::vector<std::string>{park::settings::kUpdateVersionUrl}));
  // The shortcut entry is found by its prefix, must be unique, and must lie after the height write
  // and before the icon.
  const auto shortcuts = LogWith("CreateShortcut ");
  ASSERT_EQ(shortcuts.size(), 1u);
  const int shortcut = LogIndex(shortcuts[0]);
  EXPECT_GT(shortcut, LogIndex("SetWindowInt MainWindow Height 700"));
  EXPECT_LT(shortcut, LogIndex("SetWindowIcon MainWindow park.ico"));

  EXPECT_EQ(rt->GetControlInt("MainWindow", "家长分组框1", ControlProp::Visible), 0);
  EXPECT_EQ(rt->GetWindowInt("MainWindow", WindowProp::Visible), 1);
  EXPECT_EQ(rt->VisualStyle(), 1);
  EXPECT_EQ(rt->Tune("MainWindow"), "main_tune.mid");
  EXPECT_TRUE(rt->Messages().empty());
}

// A reply of "999" from the version URL makes StartPark throw ProcessExited before any window
// property, shortcut or control property is written.
TEST_F(MainWindowTest, AnnouncedUpdateEndsStartUpBeforeTheWindowIsTouched) {
  rt->SetHttpReply(park::settings::kUpdateVersionUrl, "999");
  EXPECT_THROW(StartPark(), park::ProcessExited);
  EXPECT_TRUE(LogWith("SetWindowInt ").empty());
  EXPECT_TRUE(LogWith("CreateShortcut ").empty());
  EXPECT_TRUE(LogWith("SetControlInt ").empty());
}

// Width 1120 gives height 1120 / 1.6 = 700. Left is (screenWidth - 1120) / 2: 400 on 1920 and -48
// on 1024. With only 1001 granted, the height is 625 (the fraction is dropped), yet left stays
// -48, matching the asked 1120 rather than the granted 1001.
TEST_F(MainWindowTest, WindowIsCentredHorizontallyAtTheTopWithHeightFromTheGrantedWidth) {
  struct Case {
    int screenWidth, screenHeight, widthLimit, width, height, left;
  };
  for (const Case& c : std::vector<Case>{
           {1920, 1080, 0, 1120, 700, 400},
           {1024, 768, 0, 1120, 700, -48},   // wider than the screen: its sides lie beyond it
           {1024, 768, 1001, 1001, 625, -48},  // less width granted: 1001 / 1.6 = 625.6
       }) {
    // Each case needs its screen size and width limit set on a fresh runtime before StartPark
    // runs.
    TearDown();  // a fresh program per case
    SetUp();
    rt->SetScreenSize(c.screenWidth, c.screenHeight);
    if (c.widthLimit) rt->LimitWindowWidth(c.widthLimit);
    StartPark();
    EXPECT_EQ(rt->GetWindowInt("MainWindow", WindowProp::Width), c.width) << c.screenWidth;
    EXPECT_EQ(rt->GetWindowInt("MainWindow", WindowProp::Height), c.height) << c.screenWidth;
    EXPECT_EQ(rt->GetWindowInt("MainWindow", WindowProp::Top), 0);
    EXPECT_EQ(rt->GetWindowInt("MainWindow", WindowProp::Left), c.left) << c.screenWidth;
  }
}

// Each button writes its folder, with leading and trailing backslashes, into
// park::g_categoryFolder, and loads PlayerWindow. The start window is reshown after the player
// closes because clicks reach only shown windows.
TEST_F(MainWindowTest, EachCategoryButtonSetsItsFolderAndOpensThePlayer) {
  const std::vector<std::pair<std::string, std::string>> table = {
      {"更多按钮2", "\\tulex\\自定义\\"}, {"英文儿歌", "\\tulex\\yweg\\"}, {"英语游戏", "\\tulex\\yyyx\\"},
      {"语文游戏", "\\tulex\\ywyx\\"},   {"数学游戏", "\\tulex\\sxyx\\"}, {"涂色拼图", "\\tulex\\tspt\\"},
      {"童话故事", "\\tulex\\thgs\\"},   {"益智游戏", "\\tulex\\yzyx\\"}, {"学拼音", "\\tulex\\xpy\\"},
      {"中文童谣", "\\tulex\\zwty\\"},   {"识字", "\\tulex\\sz\\"},       {"小故事", "\\tulex\\xgs\\"},
      {"中文儿歌", "\\tulex\\zweg\\"},   {"学古诗", "\\tulex\\xgsc\\"},   {"学英语", "\\tulex\\xxyy\\"},
  };
  StartPark();
  for (const auto& [button, folderText] : table) {
    rt->Click("MainWindow", button);
    EXPECT_EQ(park::g_categoryFolder, folderText) << button;
    EXPECT_TRUE(rt->IsLoaded("PlayerWindow")) << button;
    // Back to the start window for the next button.
    rt->CloseWindow("PlayerWindow");
    rt->SetWindowInt("MainWindow", WindowProp::Visible, 1);
    EXPECT_EQ(park::g_categoryFolder, folderText) << "closing the player keeps the folder";
  }
}

TEST_F(MainWindowTest, CustomFolderIsReachedUnderItsChineseName) {
  WriteFile("tulex/自定义/我的课.swf", "FWS");
  StartPark();
  rt->Click("MainWindow", "更多按钮2");
  // The folder text joins the program folder directly, so its leading and trailing backslashes
  // complete the path.
  auto search = rt->FindFiles(rt->ProgramFolder() + park::g_categoryFolder + "*.swf");
  EXPECT_EQ(search->Next(), "我的课.swf");
}

// The stories folder name xgs is a prefix of the poems folder xgsc. After a visit to xgs, the
// poems list must hold only poem, listed without its .swf extension.
TEST_F(MainWindowTest, PoemsFolderListsOnlyItsOwnLessonsAfterTheStoriesFolder) {
  WriteFile("tulex/xgs/story.swf", "FWS");
  WriteFile("tulex/xgsc/poem.swf", "FWS");
  StartPark();
  rt->Click("MainWindow", "小故事");
  rt->RequestClose("PlayerWindow");
  ASSERT_FALSE(rt->IsLoaded("PlayerWindow"));
  rt->Click("MainWindow", "学古诗");
  ASSERT_TRUE(rt->IsLoaded("PlayerWindow"));
  EXPECT_EQ(rt->GetControlInt("PlayerWindow", "播放列表框", ControlProp::ListCount), 1);
  EXPECT_EQ(rt->ListItem("PlayerWindow", "播放列表框", 0), "poem");
}

// ClearLog drops the start-up entries, so the log holds exactly the message box and the close of
// MainWindow, and the close ends the main loop.
TEST_F(MainWindowTest, ExitAsksThenClosesTheProgram) {
  StartPark();
  rt->ClearLog();
  rt->Click("MainWindow", "退出");
  ASSERT_EQ(rt->Messages().size(), 1u);
  EXPECT_EQ(rt->Messages()[0].text, "要离开Mirako吗？");
  EXPECT_EQ(rt->Messages()[0].caption, "");
  EXPECT_EQ(rt->Messages()[0].activeWindow, "MainWindow");
  EXPECT_EQ(rt->Log(), (std::vector<std::string>{"MessageBox 要离开Mirako吗？", "CloseWindow MainWindow"}));
  EXPECT_TRUE(rt->MainLoopEnded());
}

TEST_F(MainWindowTest, EscClosesTheProgramWithoutAMessage) {
  StartPark();
  rt->PressEsc("MainWindow");
  EXPECT_TRUE(rt->MainLoopEnded());
  EXPECT_FALSE(rt->IsLoaded("MainWindow"));
  EXPECT_TRUE(rt->Messages().empty());
}

// A park window that the window system cannot make ends the program with an exit code not 0:
// living on unseen, the park would hold the single-start guard and every later start would end.
TEST_F(MainWindowTest, AStartWindowThatCannotBeMadeEndsTheProgram) {
  // RunPark returns kWindowSystemFailedExit and leaves no window loaded. The streamed text is
  // printed only if an HTTP request was made.
  rt->FailWindowCreation("MainWindow");
  EXPECT_EQ(park::RunPark(*rt), park::model::ModelRuntime::kWindowSystemFailedExit);
  EXPECT_TRUE(rt->MainLoopEnded());
  EXPECT_TRUE(rt->LoadedWindows().empty());
  EXPECT_TRUE(rt->HttpRequests().empty()) << "its Created handler ran";
}

// Failure to make the player ends the main loop. RunMessageLoop then returns the failure code, and
// a later StartPark loads no window.
TEST_F(MainWindowTest, APlayerThatCannotBeMadeEndsTheProgram) {
  StartPark();
  rt->FailWindowCreation("PlayerWindow");
  rt->Click("MainWindow", "学古诗");
  EXPECT_TRUE(rt->MainLoopEnded());
  EXPECT_EQ(rt->RunMessageLoop(), park::model::ModelRuntime::kWindowSystemFailedExit);
  EXPECT_TRUE(rt->LoadedWindows().empty());
  StartPark();
  EXPECT_TRUE(rt->LoadedWindows().empty()) << "a window loads after the end";
}

// These toolbar buttons and picture boxes add no log entry, show no message and load no window.
TEST_F(MainWindowTest, ToolbarButtonsWithoutHandlerChangeNothing) {
  StartPark();
  rt->ClearLog();
  for (const char* b : {"按钮3", "按钮4", "按钮5", "按钮6", "按钮7", "按钮8", "图片框1", "图片框2"})
    rt->Click("MainWindow", b);
  EXPECT_TRUE(rt->Log().empty());
  EXPECT_TRUE(rt->Messages().empty());
  EXPECT_EQ(rt->LoadedWindows(), (std::vector<std::string>{"MainWindow"}));
}

// The definition's control order is checked exactly: controls with no parent in one list, those in
// a panel in the other. Every parented control must belong to 家长分组框1.
TEST_F(MainWindowTest, DefinitionKeepsTheStackingOrderWithTheMapBeneathAll) {
  const auto& def = park::forms::MainWindowDef();
  std::vector<std::string> direct, inPanel;
  for (const auto& c : def.controls) (c.parent.empty() ? direct : inPanel).push_back(c.name);
  EXPECT_EQ(direct, (std::vector<std::string>{
                        "图片框1", "超级链接框2", "按钮8", "按钮7", "按钮6", "按钮5", "按钮4", "按钮3", "更多按钮2",
                        "时间标签1", "时钟2", "超级链接框1", "家长分组框1", "家长管理", "退出", "英文儿歌",
                        "英语游戏", "语文游戏", "数学游戏", "涂色拼图", "童话故事", "益智游戏", "学拼音",
                        "中文童谣", "识字", "小故事", "中文儿歌", "学古诗", "学英语", "图片框2"}));
  EXPECT_EQ(inPanel, (std::vector<std::string>{"标签2", "时间编辑框1", "标签3", "时钟1", "标签4", "编辑框1", "标签5",
                                               "标签6", "编辑框2", "按钮1", "设定保存按钮1", "设定取消按钮"}));
  for (const auto& c : def.controls) {
    if (!c.parent.empty()) {
      EXPECT_EQ(c.parent, "家长分组框1") << c.name;
    }
  }
}

}  // namespace
