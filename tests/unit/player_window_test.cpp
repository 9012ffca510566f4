// The lesson player window: opening, playlist, choosing and stepping, play and stop,
// the no-lessons notice and closing.
#include <algorithm>
#include <set>

#include "common/file_io.h"
#include "player_fixture.h"

using park::ControlProp;
using park::WindowProp;
using player_test::kWelcome;

namespace {

// The names that the file search gives for the folder's lessons, in its own order.
std::vector<std::string> SearchOrder(const std::string& folderPath) {
  // Reads names until the search returns an empty one and cuts the last four characters, the .swf,
  // from each, giving the order the player's list is expected to follow.
  std::vector<std::string> items;
  mirako::FileSearch search(folderPath + "*.swf");
  for (std::string n = search.Next(); !n.empty(); n = search.Next()) items.push_back(n.substr(0, n.size() - 4));
  return items;
}

}  // namespace

// Opening takes the start window out of play before the player shows anything: visual style, main
// tune cleared, main window hidden, then the player's caption, its list and last its layout.
TEST_F(PlayerFixture, OpeningSilencesAndHidesTheStartWindowThenPlaysTheIntroAndListsLessons) {
  Lesson("xgs", "a.swf");
  LoadMainStandIn();
  ASSERT_EQ(rt->Tune("MainWindow"), "main_tune.mid");
  rt->ClearLog();
  Open("xgs");

  const int style = LogIndex("SetVisualStyle 1");
  const int tune = LogIndex("SetBackgroundTune MainWindow ");
  const int hide = LogIndex("SetWindowInt MainWindow Visible 0");
  const int caption = LogIndex("SetCaption PlayerWindow " + kWelcome);
  const int listed = LogIndex("ListAdd PlayerWindow 播放列表框 a");
  const int layout = LogIndex("SetWindowInt PlayerWindow Centred 1");
  ASSERT_GE(style, 0);
  EXPECT_LT(style, tune);
  EXPECT_LT(tune, hide);
  EXPECT_LT(hide, caption);
  EXPECT_LT(caption, listed);
  EXPECT_LT(listed, layout);

  EXPECT_EQ(rt->Tune("MainWindow"), "");
  EXPECT_EQ(rt->GetWindowInt("MainWindow", WindowProp::Visible), 0);
  EXPECT_EQ(Caption(), kWelcome);
  // The intro plays with no lesson chosen, index -1, and both Play and Stop are shown.
  EXPECT_EQ(MoviePath(), ParkPath("\\fne\\flash2778.swf"));
  EXPECT_TRUE(Player()->IsPlaying());
  EXPECT_EQ(Index(), -1);
  EXPECT_TRUE(Shown("停止"));
  EXPECT_TRUE(Shown("播放"));
  EXPECT_FALSE(rt->IsLoaded("NoLessonsWindow"));
}

TEST_F(PlayerFixture, PlaylistHoldsEachLessonOnceInFileSearchOrderUnsorted) {
  struct Case {
    std::vector<std::string> files;
    std::set<std::string> items;
  };
  // Non-.swf files stay out, only one .swf is cut from a.swf.swf, and blanks, brackets and Chinese
  // are kept as they stand.
  const std::vector<Case> cases = {
      {{"b.swf", "a.swf", "notes.txt"}, {"b", "a"}},
      {{"a.swf", "a.swf.swf"}, {"a", "a.swf"}},
      {{"第 1 课 (儿歌).swf", "v1.2 [new].swf"}, {"第 1 课 (儿歌)", "v1.2 [new]"}},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    // Each case gets its own category folder and the player is closed after it, so no lessons
    // carry over.
    const std::string category = "c" + std::to_string(i);
    for (const auto& f : cases[i].files) Lesson(category, f);
    Open(category);
    const std::vector<std::string> items = Items();
    // The list must follow the search's order; the set and size checks add that each lesson
    // appears once and nothing else does.
    EXPECT_EQ(items, SearchOrder(ParkPath("\\tulex\\" + category + "\\"))) << i;
    EXPECT_EQ(std::set<std::string>(items.begin(), items.end()), cases[i].items) << i;
    EXPECT_EQ(items.size(), cases[i].items.size()) << i;
    rt->CloseWindow(kPlayer);
  }
}

TEST_F(PlayerFixture, OnlyNamesEndingInSwfBecomeItemsWhateverTheSearchReturns) {
  // A search on Windows also matches through short 8.3 names and ignores letter case.
  player_test::ScriptedRuntime& s = UseScriptedRuntime();
  // The suffix check ignores case, so A.SWF and c.Swf list as A and c; .swf alone lists as an
  // empty item; swfx and a bare swf are dropped.
  s.fileNames = std::vector<std::string>{"b.swf", "longname.swfx", "A.SWF", "c.Swf", ".swf", "swf"};
  Open("xgs");
  EXPECT_EQ(s.patterns.back(), ParkPath("\\tulex\\xgs\\*.swf"));
  EXPECT_EQ(s.movieAtSearch, ParkPath("\\fne\\flash2778.swf"));  // the intro starts before the list fills
  EXPECT_EQ(Items(), (std::vector<std::string>{"b", "A", "c", ""}));
}

TEST_F(PlayerFixture, ChoosingAnItemPlaysItsLessonAndNamesIt) {
  Lesson("xgs", "a.swf");
  Lesson("xgs", "故事.swf");
  Open("xgs");
  const std::vector<std::string> items = Items();
  for (int i = 0; i < static_cast<int>(items.size()); ++i) {
    rt->ChooseItem(kPlayer, kList, i);
    EXPECT_EQ(MoviePath(), ParkPath("\\tulex\\xgs\\" + items[i] + ".swf"));
    EXPECT_EQ(Caption(), "宝贝正在学习《" + items[i] + "》");
    EXPECT_TRUE(Player()->IsPlaying());
    EXPECT_EQ(Player()->TotalFrames(), 100);  // the lesson file was found and read
  }
}

// Each broken file still lists and plays under its own name; in AllLessons none reaches 99 in 500
// ms, so the choice stays.
TEST_F(PlayerFixture, BrokenLessonFilesStillListAndNameTheirItems) {
  const std::string good = MakeSwf(100, 100.0, 0x123456);
  WriteFile("tulex/bad/empty.swf", "");
  // The first 15 bytes of a valid movie, cut short.
  WriteFile("tulex/bad/cut.swf", good.substr(0, 15));
  WriteFile("tulex/bad/text.swf", "not a movie at all");
  WriteFile("tulex/bad/none.swf", MakeSwf(0, 12.0, 0));
  // 65535 frames at 24 a second: 500 ms covers about 12 of them, far below 99 percent.
  WriteFile("tulex/bad/long.swf", MakeSwf(65535, 24.0, 0));
  Open("bad");
  ASSERT_EQ(Items().size(), 5u);
  rt->Click(kPlayer, "单选框2");
  rt->Click(kPlayer, "单选框1");
  for (int i = 0; i < 5; ++i) {
    const std::string item = Items()[i];
    rt->ChooseItem(kPlayer, kList, i);
    rt->AdvanceTime(500);
    EXPECT_EQ(Index(), i) << item;  // none of them reaches 99 and moves on
    EXPECT_EQ(Caption(), "宝贝正在学习《" + item + "》");
    EXPECT_EQ(MoviePath(), ParkPath("\\tulex\\bad\\" + item + ".swf"));
  }
}

TEST_F(PlayerFixture, NextAndPreviousStepThroughTheListAndGoRoundAtItsEnds) {
  for (const char* f : {"a.swf", "b.swf", "c.swf"}) Lesson("xgs", f);
  Open("xgs");
  const std::vector<std::string> items = Items();
  ASSERT_EQ(items.size(), 3u);
  // True when the movie playing is the file of the item now chosen.
  auto playing = [&] { return MoviePath() == ParkPath("\\tulex\\xgs\\" + items[Index()] + ".swf"); };

  rt->Click(kPlayer, "下一个");  // nothing chosen yet: the first
  EXPECT_EQ(Index(), 0);
  EXPECT_TRUE(playing());
  EXPECT_EQ(Caption(), "宝贝正在学习《" + items[0] + "》");
  rt->Click(kPlayer, "下一个");
  EXPECT_EQ(Index(), 1);
  EXPECT_TRUE(playing());
  rt->Click(kPlayer, "下一个");
  rt->Click(kPlayer, "下一个");  // past the last: the first again
  EXPECT_EQ(Index(), 0);
  EXPECT_TRUE(playing());
  rt->Click(kPlayer, "上一个");  // before the first: the last
  EXPECT_EQ(Index(), 2);
  EXPECT_TRUE(playing());
  rt->Click(kPlayer, "上一个");
  EXPECT_EQ(Index(), 1);
  EXPECT_EQ(Caption(), "宝贝正在学习《" + items[1] + "》");
}

TEST_F(PlayerFixture, PreviousWithNothingChosenPlaysTheLast) {
  Lesson("xgs", "a.swf");
  Lesson("xgs", "b.swf");
  Open("xgs");
  rt->Click(kPlayer, "上一个");
  EXPECT_EQ(Index(), 1);
  EXPECT_EQ(MoviePath(), ParkPath("\\tulex\\xgs\\" + Items()[1] + ".swf"));
}

// An empty and a missing folder both give one notice, leave the player open on the intro, and make
// stepping do nothing.
TEST_F(PlayerFixture, EmptyOrMissingFolderShowsTheNoticeOnceAndKeepsTheIntro) {
  for (bool exists : {true, false}) {
    SCOPED_TRACE(exists ? "empty folder" : "missing folder");
    if (exists) MakeDir("tulex/empty");
    Open(exists ? "empty" : "missing");
    EXPECT_TRUE(rt->IsLoaded("NoLessonsWindow"));
    EXPECT_EQ(LogWith("LoadWindow NoLessonsWindow").size(), 1u);
    const park::WindowDef& notice = park::forms::NoLessonsWindowDef();
    // The notice is centred on the 1920x1080 screen: one 400 wide would have its left at 760.
    EXPECT_EQ(rt->GetWindowInt("NoLessonsWindow", WindowProp::Left), (1920 - notice.rect.width) / 2);
    EXPECT_EQ(rt->GetWindowInt("NoLessonsWindow", WindowProp::Top), (1080 - notice.rect.height) / 2);
    EXPECT_TRUE(rt->IsLoaded(kPlayer));

    // Stepping an empty list changes nothing.
    rt->Click(kPlayer, "下一个");
    rt->Click(kPlayer, "上一个");
    EXPECT_EQ(Index(), -1);
    EXPECT_EQ(Caption(), kWelcome);
    EXPECT_EQ(MoviePath(), ParkPath("\\fne\\flash2778.swf"));
    rt->AdvanceTime(200);
    EXPECT_TRUE(Player()->IsPlaying());
    // Stepping and 200 ms of play do not load the notice a second time.
    EXPECT_EQ(LogWith("LoadWindow NoLessonsWindow").size(), 1u);

    // The notice is the user's to close; it outlives the player.
    rt->PressEsc(kPlayer);
    EXPECT_TRUE(rt->IsLoaded("NoLessonsWindow"));
    rt->PressEsc("NoLessonsWindow");
    EXPECT_FALSE(rt->IsLoaded("NoLessonsWindow"));
    rt->ClearLog();
  }
}

// A choice while stopped starts the new movie but leaves the buttons as Stop left them, Play
// shown; clicking Play brings Stop back.
TEST_F(PlayerFixture, StopThenPlayAndAChoiceWhileStoppedKeepsPlayInView) {
  Lesson("xgs", "a.swf");
  Lesson("xgs", "b.swf");
  Open("xgs");
  rt->AdvanceTime(100);
  rt->Click(kPlayer, "停止");
  EXPECT_FALSE(Player()->IsPlaying());
  EXPECT_TRUE(Shown("播放"));
  EXPECT_FALSE(Shown("停止"));

  rt->ChooseItem(kPlayer, kList, 1);
  EXPECT_EQ(MoviePath(), ParkPath("\\tulex\\xgs\\" + Items()[1] + ".swf"));
  EXPECT_TRUE(Player()->IsPlaying());  // a new movie starts by itself
  EXPECT_TRUE(Shown("播放"));
  EXPECT_FALSE(Shown("停止"));

  rt->Click(kPlayer, "播放");
  EXPECT_TRUE(Player()->IsPlaying());
  EXPECT_TRUE(Shown("停止"));
  EXPECT_FALSE(Shown("播放"));
}

// Esc and the close box both unload the player, show the start window again without restarting its
// tune, and leave the main loop running.
TEST_F(PlayerFixture, UserCloseBringsTheStartWindowBackWithoutItsTune) {
  Lesson("xgs", "a.swf");
  for (bool esc : {true, false}) {
    SCOPED_TRACE(esc ? "Esc" : "close box");
    Open("xgs");
    ASSERT_EQ(rt->GetWindowInt("MainWindow", WindowProp::Visible), 0);
    if (esc)
      rt->PressEsc(kPlayer);
    else
      rt->RequestClose(kPlayer);
    EXPECT_FALSE(rt->IsLoaded(kPlayer));
    EXPECT_EQ(rt->GetWindowInt("MainWindow", WindowProp::Visible), 1);
    EXPECT_EQ(rt->Tune("MainWindow"), "");
    EXPECT_FALSE(rt->MainLoopEnded());
  }
}

// Closing with a lesson chosen, ThisLesson checked and the movie stopped must not carry into the
// next category.
TEST_F(PlayerFixture, SecondCategoryStartsAfreshWithOnlyItsLessons) {
  Lesson("xgs", "a.swf");
  Lesson("xgs", "b.swf");
  Lesson("sz", "字.swf");
  Open("xgs");
  rt->ChooseItem(kPlayer, kList, 1);
  rt->Click(kPlayer, "单选框2");
  rt->Click(kPlayer, "停止");
  rt->PressEsc(kPlayer);

  // The new window starts as the first did: only its own lesson, nothing chosen, intro playing,
  // neither toggle checked and Stop shown.
  Open("sz");
  EXPECT_EQ(Items(), std::vector<std::string>{"字"});
  EXPECT_EQ(Index(), -1);
  EXPECT_EQ(Caption(), kWelcome);
  EXPECT_EQ(MoviePath(), ParkPath("\\fne\\flash2778.swf"));
  EXPECT_EQ(rt->GetText(kPlayer, "标签1"), "选择循环类型");
  EXPECT_FALSE(Checked("单选框1"));
  EXPECT_FALSE(Checked("单选框2"));
  EXPECT_TRUE(Shown("单选框2"));
  EXPECT_TRUE(Shown("停止"));
  EXPECT_FALSE(rt->IsLoaded("NoLessonsWindow"));
}

// Each parameter is a function returning one window's definition, so each definition is fetched
// inside its own test.
class WindowDefinitions : public ::testing::TestWithParam<const park::WindowDef* (*)()> {};

TEST_P(WindowDefinitions, EveryBoundHandlerIsRegisteredAndEveryParentIsAGroupBoxOfTheWindow) {
  park::HandlerTable table;
  // The runtime's root need not exist; it is only handed to RegisterParkHandlers to fill the
  // table.
  park::HeadlessRuntime rt("/nonexistent");
  park::RegisterParkHandlers(table, rt);
  const park::WindowDef* def = GetParam()();
  for (const auto& b : def->events) EXPECT_TRUE(table.Has(b.handler)) << def->name << " " << b.handler;
  std::set<std::string> names;
  for (const auto& c : def->controls) {
    // set::insert reports false in .second for a name already seen, which flags a repeated control
    // name.
    EXPECT_TRUE(names.insert(c.name).second) << def->name << " repeats " << c.name;
    for (const auto& b : c.events) EXPECT_TRUE(table.Has(b.handler)) << c.name << " " << b.handler;
    // Controls without a parent sit on the window itself and need no group box.
    if (c.parent.empty()) continue;
    auto parent = std::find_if(def->controls.begin(), def->controls.end(),
                               [&](const park::ControlDef& p) { return p.name == c.parent; });
    // ASSERT stops the test before parent, an end iterator here, would be read.
    ASSERT_NE(parent, def->controls.end()) << c.name;
    EXPECT_EQ(parent->kind, park::ControlKind::GroupBox) << c.name;
  }
}

INSTANTIATE_TEST_SUITE_P(AllFour, WindowDefinitions,
                         ::testing::Values([] { return &park::forms::MainWindowDef(); },
                                           [] { return &park::forms::PlayerWindowDef(); },
                                           [] { return &park::forms::NoLessonsWindowDef(); },
                                           [] { return &park::forms::RestLockWindowDef(); }));
