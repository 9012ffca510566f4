#include <gtest/gtest.h>

#include <string>

#include "saver/host/command_line.h"

namespace reefview {
namespace {

struct StartCase {
  const char* command_line;
  RunMode plain;          // StartWindowed off
  RunMode with_windowed;  // StartWindowed on
};

const char* Name(RunMode m) {
  return m == RunMode::kEnd ? "end" : m == RunMode::kFullScreen ? "full screen" : "windowed";
}

TEST(SaverCommandLine, StartDecisionTable) {
  const RunMode E = RunMode::kEnd, F = RunMode::kFullScreen, W = RunMode::kWindowed;
  const StartCase cases[] = {
      // What the park sends: the quoted full path and nothing else.
      {"\"C:\\Mirako\\fne\\reefview.exe\"", F, W},
      {"\"C:\\Program Files\\Mirako 3\\fne\\reefview.exe\"", F, W},
      {"  \"C:\\Mirako\\fne\\reefview.exe\"   ", F, W},
      // Unquoted: the path ends at the first blank.
      {"C:\\Mirako\\fne\\reefview.exe", F, W},
      {"C:\\Program Files\\fne\\reefview.exe", E, E},
      {"C:\\Mirako\\fne\\reefview.exe  ", F, W},
      // Capitals do not count as ".exe"; neither does a missing extension.
      {"\"C:\\MIRAKO\\FNE\\REEFVIEW.EXE\"", E, E},
      {"\"C:\\Mirako\\fne\\reefview\"", E, E},
      {"\"C:\\Mirako\\fne\\reefview.scr\"", E, E},
      {"", E, E},
      // Dashes, slashes and blanks inside the quoted path are no switch.
      {"\"C:\\My -x Games\\fne\\reefview.exe\"", F, W},
      {"\"C:\\a/s b\\fne\\reefview.exe\"", F, W},
      {"\"C:/Mirako/fne/reefview.exe\"", F, W},
      // A dash or slash after the path with no letter after it is no switch either.
      {"\"C:\\Mirako\\fne\\reefview.exe\" - / 12", F, W},
      // "/s" runs full screen whatever the setting and the extension.
      {"\"C:\\Mirako\\fne\\reefview.exe\" /s", F, F},
      {"\"C:\\Mirako\\fne\\reefview.exe\" -S", F, F},
      {"\"C:\\Saver\\reefview.scr\" /s", F, F},
      {"reefview.exe /S", F, F},
      // Every other switch ends at once.
      {"\"C:\\Mirako\\fne\\reefview.exe\" -c", E, E},
      {"\"C:\\Mirako\\fne\\reefview.exe\" /c:1234", E, E},
      {"\"C:\\Mirako\\fne\\reefview.exe\" /p 1234", E, E},
      {"\"C:\\Mirako\\fne\\reefview.exe\" /a", E, E},
      {"\"C:\\Mirako\\fne\\reefview.exe\"/c", E, E},
      {"C:\\Mirako\\fne\\reefview.exe -x", E, E},
      // Only the first switch counts.
      {"\"C:\\Mirako\\fne\\reefview.exe\" /c /s", E, E},
      {"\"C:\\Mirako\\fne\\reefview.exe\" /s /c", F, F},
  };
  for (const StartCase& c : cases) {
    EXPECT_EQ(ChooseRunMode(c.command_line, false), c.plain)
        << c.command_line << " -> " << Name(ChooseRunMode(c.command_line, false));
    EXPECT_EQ(ChooseRunMode(c.command_line, true), c.with_windowed)
        << c.command_line << " (StartWindowed) -> " << Name(ChooseRunMode(c.command_line, true));
  }
}

TEST(SaverCommandLine, PathAndSwitchAreSeparated) {
  ParsedCommandLine p = ParseCommandLine("\"C:\\Program Files\\x-y\\reefview.exe\" /P 1234");
  EXPECT_EQ(p.program_path, "C:\\Program Files\\x-y\\reefview.exe");
  EXPECT_EQ(p.switch_letter, 'p');
  // An unclosed quote takes the rest of the line as the path.
  p = ParseCommandLine("\"C:\\Mirako\\fne\\reefview.exe /s");
  EXPECT_EQ(p.program_path, "C:\\Mirako\\fne\\reefview.exe /s");
  EXPECT_EQ(p.switch_letter, 0);
}

TEST(SaverEndRules, WhatEndsWhichMode) {
  for (RunMode m : {RunMode::kFullScreen, RunMode::kWindowed}) {
    for (EndEvent e : {EndEvent::kEscapeKey, EndEvent::kAltX, EndEvent::kAltF4, EndEvent::kSuspend,
                       EndEvent::kWindowClosed}) {
      EXPECT_TRUE(EndsRun(m, e)) << Name(m) << " event " << static_cast<int>(e);
    }
  }
  EXPECT_TRUE(EndsRun(RunMode::kFullScreen, EndEvent::kMiddleButton));
  EXPECT_TRUE(EndsRun(RunMode::kFullScreen, EndEvent::kOtherAppActivated));
  EXPECT_FALSE(EndsRun(RunMode::kWindowed, EndEvent::kMiddleButton));
  EXPECT_FALSE(EndsRun(RunMode::kWindowed, EndEvent::kOtherAppActivated));
}

TEST(SaverEndRules, MoreThanFiveMovesToNewPositions) {
  MouseMoveCounter counter;
  EXPECT_FALSE(counter.OnMouseAt(100, 100));  // where the pointer is when the window appears
  for (int i = 0; i < 10; ++i) EXPECT_FALSE(counter.OnMouseAt(100, 100));  // same place: no move
  for (int i = 1; i <= 5; ++i) EXPECT_FALSE(counter.OnMouseAt(100 + i, 100)) << "move " << i;
  EXPECT_FALSE(counter.OnMouseAt(105, 100));
  EXPECT_TRUE(counter.OnMouseAt(105, 101));  // the sixth move
  EXPECT_EQ(counter.moves(), 6);
}

TEST(SaverFramePacer, HoldsThirtyFramesASecondWithoutDrift) {
  FramePacer pacer(1000);
  uint64_t now = 1000;
  // Each frame drawn a little late: deadlines stay on the start's grid.
  while (now < 11000) {
    now += pacer.WaitMs(now);
    now += 3;  // drawing time
    pacer.FrameDrawn(now);
  }
  EXPECT_NEAR(static_cast<double>(pacer.frames()), 300.0, 1.0);
  EXPECT_EQ(FormatStatsLine(pacer.frames(), 10000), "frames=" + std::to_string(pacer.frames()) +
                                                        " ms=10000 target_fps=30");
}

TEST(SaverFramePacer, LongStallRestartsScheduleInsteadOfBursting) {
  FramePacer pacer(0);
  pacer.FrameDrawn(5000);               // first frame came five seconds late
  EXPECT_GT(pacer.WaitMs(5000), 20u);   // next one a period later, not at once
  EXPECT_LE(pacer.WaitMs(5000), 34u);
}

}  // namespace
}  // namespace reefview
