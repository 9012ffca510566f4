// Lesson progress on the bar and the two loop modes.
#include "player_fixture.h"

using park::ControlProp;

class ProgressFixture : public PlayerFixture {
 protected:
  // The scripted runtime is chosen before any lesson is registered or the window opens, and movie
  // points into it, so TickAt can set the frame counts the player reads.
  void OpenScripted() {
    movie = &UseScriptedRuntime().movie;
    Lesson("xgs", "a.swf");
    Lesson("xgs", "b.swf");
    Open("xgs");
  }
  // One tick of 时钟1 with the movie at frame c of t.
  int TickAt(int c, int t) {
    movie->current = c;
    movie->total = t;
    rt->AdvanceTime(10);
    return Prop("进度条1", ControlProp::Position);
  }
  player_test::ScriptedMovie* movie = nullptr;
};

// The position is current / total in double, times 100, cut toward zero: 1/3 gives 33.33 and so
// 33, and 0.57 * 100 comes out just under 57, so 56.
TEST_F(ProgressFixture, PositionIsTheDoubleQuotientTimesHundredTruncated) {
  OpenScripted();
  struct Case {
    int current, total, position;
  };
  const Case cases[] = {
      {29, 100, 28},  // 0.29 * 100.0 is 28.999999999999996
      {99, 100, 99}, {49, 50, 98}, {0, 100, 0}, {57, 100, 56}, {1, 3, 33},
      {7, 0, 0},      // no frames
      {100, 100, 99}, // past the range: the bar keeps its top
  };
  // The cases run in order on one window; the 7/0 case leaves 0 on the bar, so the 99 for 100/100
  // is the bar's top, not a held value.
  for (const Case& c : cases) EXPECT_EQ(TickAt(c.current, c.total), c.position) << c.current << "/" << c.total;
}

// Stopped, a tick neither moves the bar from 40 nor writes Loop; after Play the next tick shows 81
// at once.
TEST_F(ProgressFixture, AMovieNotPlayingLeavesBarModeAndLessonAlone) {
  OpenScripted();
  rt->Click(kPlayer, "单选框2");  // ThisLesson: Loop is written only while playing
  ASSERT_EQ(TickAt(40, 100), 40);
  ASSERT_FALSE(movie->loopWrites.empty());
  rt->Click(kPlayer, "停止");
  movie->loopWrites.clear();
  EXPECT_EQ(TickAt(80, 100), 40);
  EXPECT_TRUE(movie->loopWrites.empty());
  rt->Click(kPlayer, "播放");
  EXPECT_EQ(TickAt(81, 100), 81);
}

// Mode None writes no Loop, ThisLesson writes true on each tick, and AllLessons writes nothing
// again.
TEST_F(ProgressFixture, LoopIsWrittenTrueOnEveryTickInThisLessonOnly) {
  OpenScripted();
  TickAt(10, 100);
  EXPECT_TRUE(movie->loopWrites.empty());  // None
  rt->Click(kPlayer, "单选框2");
  TickAt(11, 100);
  TickAt(12, 100);
  EXPECT_EQ(movie->loopWrites, (std::vector<bool>{true, true}));
  rt->Click(kPlayer, "单选框1");  // AllLessons
  movie->loopWrites.clear();
  TickAt(13, 100);
  EXPECT_TRUE(movie->loopWrites.empty());
}

// Only AllLessons at exactly 99 moves on; from nothing chosen, index -1, the step lands on item 0
// and plays its file.
TEST_F(ProgressFixture, AtNinetyNineOnlyAllLessonsAdvances) {
  OpenScripted();
  TickAt(99, 100);  // None
  EXPECT_EQ(Index(), -1);
  rt->Click(kPlayer, "单选框2");
  TickAt(99, 100);  // ThisLesson
  EXPECT_EQ(Index(), -1);
  rt->Click(kPlayer, "单选框1");
  TickAt(98, 100);
  EXPECT_EQ(Index(), -1);
  rt->ClearLog();
  TickAt(99, 100);
  EXPECT_EQ(Index(), 0);
  EXPECT_EQ(movie->path, ParkPath("\\tulex\\xgs\\" + Items()[0] + ".swf"));
  // The toggles are set as OnLoopAll leaves them before the lesson changes.
  const int hide = LogIndex("SetControlInt PlayerWindow 单选框1 Visible 0");
  const int show = LogIndex("SetControlInt PlayerWindow 单选框2 Visible 1");
  const int step = LogIndex("SetControlInt PlayerWindow 播放列表框 ListIndex 0");
  // Only hide is asserted; the two EXPECT_LT checks then require each later entry to come after
  // the one before it.
  ASSERT_GE(hide, 0);
  EXPECT_LT(hide, show);
  EXPECT_LT(show, step);
}

TEST_F(ProgressFixture, LoopTogglesCheckTheirModeAndBringUpTheOther) {
  OpenScripted();
  EXPECT_TRUE(Shown("单选框2"));
  EXPECT_TRUE(Shown("单选框1"));
  EXPECT_EQ(rt->GetText(kPlayer, "标签1"), "选择循环类型");

  struct Step {
    const char* click;
    bool allChecked, thisChecked, allShown, thisShown;
    const char* caption;
  };
  // Each click checks its own toggle, hides it and shows the other, so only the unchecked mode is
  // offered; the caption names the checked mode.
  const Step steps[] = {
      {"单选框2", false, true, true, false, "循环本课程"},
      {"单选框1", true, false, false, true, "课程全部循环"},
      {"单选框2", false, true, true, false, "循环本课程"},
  };
  for (const Step& s : steps) {
    rt->ClearLog();
    rt->Click(kPlayer, s.click);
    EXPECT_EQ(Checked("单选框1"), s.allChecked) << s.click;
    EXPECT_EQ(Checked("单选框2"), s.thisChecked) << s.click;
    EXPECT_EQ(Shown("单选框1"), s.allShown) << s.click;
    EXPECT_EQ(Shown("单选框2"), s.thisShown) << s.click;
    EXPECT_EQ(rt->GetText(kPlayer, "标签1"), s.caption);
    const std::string other = std::string(s.click) == "单选框1" ? "单选框2" : "单选框1";
    // The four writes come in a fixed order: caption, check, show the other toggle, hide the
    // clicked one.
    EXPECT_EQ(rt->Log(), (std::vector<std::string>{
                             "SetText PlayerWindow 标签1 " + std::string(s.caption),
                             "SetControlInt PlayerWindow " + std::string(s.click) + " Checked 1",
                             "SetControlInt PlayerWindow " + other + " Visible 1",
                             "SetControlInt PlayerWindow " + std::string(s.click) + " Visible 0",
                         }));
  }
  // Stepping and choosing keep the mode.
  rt->Click(kPlayer, "下一个");
  rt->ChooseItem(kPlayer, kList, 1);
  rt->Click(kPlayer, "上一个");
  EXPECT_TRUE(Checked("单选框2"));
  EXPECT_EQ(rt->GetText(kPlayer, "标签1"), "循环本课程");
}

// Real movies on the built-in player: 100 frames at 100 frames a second.
TEST_F(PlayerFixture, AllLessonsFromTheIntroPlaysEveryLessonInTurnAndGoesRound) {
  Lesson("xgs", "a.swf");
  Lesson("xgs", "b.swf");
  Open("xgs");
  const std::vector<std::string> items = Items();
  rt->AdvanceTime(300);
  EXPECT_GT(Prop("进度条1", ControlProp::Position), 0);
  rt->Click(kPlayer, "单选框2");
  rt->Click(kPlayer, "单选框1");
  ASSERT_EQ(Index(), -1);

  // From nothing chosen each end of a movie steps once: 0, then 1, then round to 0 of the two
  // lessons.
  for (int expected : {0, 1, 0}) {
    const std::string before = MoviePath();
    int waited = 0;
    // Waits in 10 ms ticks until the movie path changes, giving up after 3 s, three times a
    // 100-frame lesson at 100 frames a second.
    while (MoviePath() == before && waited < 3000) {
      rt->AdvanceTime(10);
      waited += 10;
    }
    ASSERT_LT(waited, 3000) << "no advance";
    EXPECT_EQ(Index(), expected);
    EXPECT_EQ(MoviePath(), ParkPath("\\tulex\\xgs\\" + items[expected] + ".swf"));
    EXPECT_EQ(Caption(), "宝贝正在学习《" + items[expected] + "》");
    EXPECT_TRUE(Shown("单选框2"));
    EXPECT_FALSE(Shown("单选框1"));
    EXPECT_TRUE(Checked("单选框1"));
    EXPECT_EQ(rt->GetText(kPlayer, "标签1"), "课程全部循环");
  }
}

TEST_F(PlayerFixture, ALessonNeverSampledAtNinetyNineRepeatsInAllLessons) {
  // 49/50 * 100 is exactly 98, so a 50-frame lesson never shows 99 and AllLessons never leaves it.
  Lesson("xgs", "short.swf", 50);  // frame 49 of 50 gives 98
  Lesson("xgs", "z.swf");
  Open("xgs");
  // The list follows the file search order, so the short lesson's index is looked up rather than
  // assumed.
  rt->ChooseItem(kPlayer, kList, Items()[0] == "short" ? 0 : 1);
  const int shortIndex = Index();
  rt->Click(kPlayer, "单选框2");
  rt->Click(kPlayer, "单选框1");
  int highest = 0;
  for (int ms = 0; ms < 2000; ms += 10) {
    rt->AdvanceTime(10);
    highest = std::max(highest, Prop("进度条1", ControlProp::Position));
  }
  EXPECT_EQ(Index(), shortIndex);
  EXPECT_EQ(highest, 98);
}

// The built-in player plays a lesson without frames; its progress is 0 and it is never left.
TEST_F(PlayerFixture, ALessonWithoutFramesHoldsProgressAtZeroInAllLessons) {
  Lesson("xgs", "a.swf");
  Lesson("xgs", "empty.swf", 0);
  Open("xgs");
  rt->AdvanceTime(400);
  // Progress is first made non-zero, so the later 0 shows the empty lesson resetting it rather
  // than the bar never moving.
  ASSERT_GT(Prop("进度条1", ControlProp::Position), 0);
  rt->ChooseItem(kPlayer, kList, Items()[0] == "empty" ? 0 : 1);
  const int emptyIndex = Index();
  rt->Click(kPlayer, "单选框2");
  rt->Click(kPlayer, "单选框1");
  rt->AdvanceTime(2000);
  EXPECT_TRUE(Player()->IsPlaying());
  EXPECT_EQ(Prop("进度条1", ControlProp::Position), 0);
  EXPECT_EQ(Index(), emptyIndex);
}

TEST_F(PlayerFixture, StoppedProgressResumesFromTheMoviesFrame) {
  Lesson("xgs", "a.swf");
  Open("xgs");
  rt->AdvanceTime(400);
  rt->Click(kPlayer, "停止");
  const int held = Prop("进度条1", ControlProp::Position);
  rt->AdvanceTime(300);
  EXPECT_EQ(Prop("进度条1", ControlProp::Position), held);
  rt->Click(kPlayer, "播放");
  rt->AdvanceTime(10);
  const int resumed = Prop("进度条1", ControlProp::Position);
  // The bar holds its value while stopped, and one 10 ms tick after Play takes it from the movie's
  // frame, at most 2 above where it stopped.
  EXPECT_GE(resumed, held);
  EXPECT_LE(resumed, held + 2);
}
