// The window rules that both runtimes share: the schedule on the extended tick count, and the
// outcomes that the headless and the real runtime once each decided their own way.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "park/runtime/model/timer_schedule.h"
#include "park_fixture.h"
#include "window_builders.h"

using park::ControlDef;
using park::ControlKind;
using park::ControlProp;
using park::EventKind;
using park::WindowDef;
using park::WindowProp;
using park::model::TickClock;
using park_test::Control;
using park_test::Timer;
using park_test::Window;
using park::model::TimerSchedule;

namespace {

// --- the schedule, fed with the 32-bit tick count as the system gives it -------------------

struct ScheduleCase {
  const char* what;
  uint32_t armedAt;                 // tick count when the period was set
  // Milliseconds; as the last two cases show, zero or a negative value never fires.
  int period;
  std::vector<uint64_t> looks;      // extended ms after arming at which the runtime looks
  std::vector<uint64_t> expected;   // the looks at which a tick fires
};

// Lets gtest label each parameter by its what text instead of dumping its bytes.
void PrintTo(const ScheduleCase& c, std::ostream* os) { *os << c.what; }

class ScheduleTable : public ::testing::TestWithParam<ScheduleCase> {};

// Arms a schedule at the extended time of armedAt, then at each look feeds the same TickClock the
// truncated 32-bit count, as the system would give it, and records the looks where DueBy holds;
// Take is called only then, so each fire moves the schedule on.
TEST_P(ScheduleTable, TicksFollowTheRhythmAcrossTheWrap) {
  const ScheduleCase& tc = GetParam();
  TickClock clock;
  TimerSchedule t;
  t.period = tc.period;
  const uint64_t base = clock.Extend(tc.armedAt);
  t.Arm(base, true, 1);
  std::vector<uint64_t> fired;
  for (uint64_t look : tc.looks) {
    // The runtime only ever sees the low 32 bits.
    const uint64_t now = clock.Extend(static_cast<uint32_t>(tc.armedAt + look));
    // The extension must undo every wrap; otherwise now would fall back by 2^32 and the schedule
    // would see time reverse.
    ASSERT_EQ(now, base + look) << tc.what;
    if (t.DueBy(now)) {
      t.Take(now);
      fired.push_back(look);
    }
  }
  EXPECT_EQ(fired, tc.expected) << tc.what;
}

// 2^32 ms, about 49.7 days: the span after which the raw tick count wraps to zero.
constexpr uint64_t k2p32 = uint64_t{1} << 32;
constexpr uint64_t kDay = 86'400'000;

// Armed 16 ms before the wrap, the first case fires at 10, 20 and 30 but not 25; in the second,
// k2p32 ends in 6, so k2p32 - 6 and k2p32 + 4 lie on the 10 ms grid while k2p32 and k2p32 + 10 do
// not; the late case fires once at 95 for the nine missed ticks and is back on the grid at 100.
// Names are built from the index because gtest accepts only letters, digits and underscores in
// them.
INSTANTIATE_TEST_SUITE_P(
    Schedule, ScheduleTable,
    ::testing::Values(
        ScheduleCase{"10 ms across the tick-count wrap", 0xFFFFFFF0u, 10, {10, 20, 25, 30}, {10, 20, 30}},
        // The runtime looks at least once a day; after 2^32 ms the rhythm still holds.
        ScheduleCase{"10 ms past 2^32 ms of running",
                     1000,
                     10,
                     {kDay, 2 * kDay, 49 * kDay, k2p32 - 6, k2p32, k2p32 + 4, k2p32 + 10, k2p32 + 14},
                     {kDay, 2 * kDay, 49 * kDay, k2p32 - 6, k2p32 + 4, k2p32 + 14}},
        ScheduleCase{"eye-rest minutes across the wrap", 0xFFFF0000u, 60000, {59999, 60000, 119999, 120000},
                     {60000, 120000}},
        ScheduleCase{"late ticks merge into one and keep the rhythm", 5, 10, {95, 99, 100, 110}, {95, 100, 110}},
        ScheduleCase{"a period of 0 never ticks", 0, 0, {0, 10, k2p32 / 2}, {}},
        ScheduleCase{"a negative period never ticks", 0, -5, {5, 10, 1000}, {}}),
    [](const ::testing::TestParamInfo<ScheduleCase>& info) { return "case" + std::to_string(info.index); });

// Extend never goes back, so 3 after 0xFFFFFFFF counts as one wrap on, 2^32 + 3; Restart pairs raw
// 50 with 7 * 2^32 + 50, after which raw 60 extends to a time 10 ms later.
TEST(TickClock, NeverGoesBackAndARestartKeepsTheGivenTime) {
  TickClock clock;
  EXPECT_EQ(clock.Extend(100), 100u);
  EXPECT_EQ(clock.Extend(0xFFFFFFFFu), 0xFFFFFFFFu);
  EXPECT_EQ(clock.Extend(3), k2p32 + 3);
  clock.Restart(50, 7 * k2p32 + 50);
  EXPECT_EQ(clock.Extend(60), 7 * k2p32 + 60);
}

// --- decided rules, on the model through the headless runtime ------------------------------

class WindowRules : public ParkFixture {
 protected:
  // Registers a handler under name that appends that name to calls, so calls records which
  // handlers ran and in what order.
  void Count(const std::string& name) {
    handlers.Add(name, [this, name](const std::string&) { calls.push_back(name); });
  }
  std::vector<std::string> calls;
};

// With a 10 ms timer, 25 ms give ticks at 10 and 20; while disabled none come, and enabling at 125
// starts a fresh period there, due at 135 rather than on the old grid at 130.
TEST_F(WindowRules, ATimerDisabledStopsAndEnabledAgainStartsItsRhythmAfresh) {
  Count("T");
  rt->LoadWindow(Window("W", {Timer("t", 10, "T")}));
  rt->AdvanceTime(25);
  rt->SetControlInt("W", "t", ControlProp::Enabled, 0);
  rt->AdvanceTime(100);
  EXPECT_EQ(calls.size(), 2u);
  rt->SetControlInt("W", "t", ControlProp::Enabled, 1);  // at 125: next tick at 135
  EXPECT_EQ(rt->NextTimerDueIn("W", "t"), 10u);
  rt->AdvanceTime(10);
  EXPECT_EQ(calls.size(), 3u);
}

// The runtime keeps -5 as written, but a period below one is never due, so no handler runs and no
// next tick exists.
TEST_F(WindowRules, ANegativePeriodReadsBackAsWrittenAndGivesNoTicks) {
  Count("T");
  rt->LoadWindow(Window("W", {Timer("t", 0, "T")}));
  rt->SetControlInt("W", "t", ControlProp::Period, -5);
  rt->AdvanceTime(1000);
  EXPECT_EQ(rt->GetControlInt("W", "t", ControlProp::Period), -5);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(rt->NextTimerDueIn("W", "t"), std::nullopt);
}

// What Created sees and writes: the window is placed but not shown; its Visible property is
// what it will show with, and a Created that hides its own window keeps it hidden.
TEST_F(WindowRules, CreatedSeesTheVisiblePropertyAndMayHideItsOwnWindow) {
  // Records what Visible reads while Created runs, then hides the window from inside that handler.
  handlers.Add("Hide", [this](const std::string&) {
    calls.push_back("visible=" + std::to_string(rt->GetWindowInt("W", WindowProp::Visible)));
    rt->SetWindowInt("W", WindowProp::Visible, 0);
  });
  Count("Activated");
  WindowDef w = Window("W");
  w.events = {{EventKind::Created, "Hide", ""}, {EventKind::FirstActivated, "Activated", ""}};
  rt->LoadWindow(w);
  EXPECT_EQ(calls, (std::vector<std::string>{"visible=1"}));
  EXPECT_EQ(rt->GetWindowInt("W", WindowProp::Visible), 0);
  rt->SetWindowInt("W", WindowProp::Visible, 1);
  // FirstActivated waits until the window is really shown, here by the later Visible write of 1.
  EXPECT_EQ(calls, (std::vector<std::string>{"visible=1", "Activated"}));
}

// LoadedWindows lists the front window last: loading Notice again moves it behind Player in the
// list without running Created a second time.
TEST_F(WindowRules, ALoadOfALoadedWindowBringsItToTheFrontWithoutASecondCreated) {
  Count("Created");
  WindowDef notice = Window("Notice");
  notice.events = {{EventKind::Created, "Created", ""}};
  rt->LoadWindow(notice);
  rt->LoadWindow(Window("Player"));
  EXPECT_EQ(rt->LoadedWindows(), (std::vector<std::string>{"Notice", "Player"}));
  rt->LoadWindow(notice);
  EXPECT_EQ(rt->LoadedWindows(), (std::vector<std::string>{"Player", "Notice"}));
  EXPECT_EQ(calls, (std::vector<std::string>{"Created"}));
}

// Closing the window named MainWindow leaves the loop running; closing Hub, the flagged one, ends
// it and unloads the windows that remain.
TEST_F(WindowRules, OnlyTheWindowFlaggedSoEndsTheProgram) {
  WindowDef hub = Window("Hub");
  hub.endsProgram = true;
  rt->LoadWindow(hub);
  rt->LoadWindow(Window("MainWindow"));  // the name alone means nothing
  rt->LoadWindow(Window("Other"));
  rt->CloseWindow("MainWindow");
  EXPECT_FALSE(rt->MainLoopEnded());
  rt->CloseWindow("Hub");
  EXPECT_TRUE(rt->MainLoopEnded());
  EXPECT_TRUE(rt->LoadedWindows().empty());
}

// Negative sizes are clamped when written, so -40 and -1 both read back as 0.
TEST_F(WindowRules, SizesBelowZeroAreKeptAsZero) {
  rt->LoadWindow(Window("W", {Control("p", ControlKind::PictureBox)}));
  rt->SetControlInt("W", "p", ControlProp::Width, -40);
  rt->SetWindowInt("W", WindowProp::Height, -1);
  EXPECT_EQ(rt->GetControlInt("W", "p", ControlProp::Width), 0);
  EXPECT_EQ(rt->GetWindowInt("W", WindowProp::Height), 0);
}

// The focus order: shown, enabled tab stops in the listed order, a group box's own in its
// place; stacking changes nothing; Tab wraps, Shift+Tab goes back.
TEST_F(WindowRules, TabMovesThroughTheShownEnabledTabStopsInListedOrder) {
  // Edit boxes with tabStop set, optionally inside the named group box.
  auto stop = [](const char* name, const char* parent = "") {
    ControlDef c = Control(name, ControlKind::EditBox, parent);
    c.tabStop = true;
    return c;
  };
  ControlDef noStop = Control("label", ControlKind::Label);
  ControlDef hidden = stop("hidden");
  hidden.visible = false;
  ControlDef off = stop("off", "group");
  off.enabled = false;
  rt->LoadWindow(Window("W", {stop("a"), Control("group", ControlKind::GroupBox), noStop, stop("b"), hidden,
                              stop("g1", "group"), off, stop("g2", "group")}));
  rt->ControlOperation("W", "b", 3);
  std::vector<std::string> seen;
  for (int i = 0; i < 5; ++i) {
    rt->PressTab("W");
    seen.push_back(rt->Focused("W"));
  }
  // The order a, g1, g2, b puts the group's children in the group's list slot, right after a,
  // though they are listed after b; label has no tab stop, hidden is not shown, off is disabled,
  // and Tab from b wraps to a.
  EXPECT_EQ(seen, (std::vector<std::string>{"a", "g1", "g2", "b", "a"}));
  // Shift+Tab from a steps back across the wrap to b.
  rt->PressTab("W", true);
  EXPECT_EQ(rt->Focused("W"), "b");

  // A hidden group box takes its controls out of the order.
  rt->SetControlInt("W", "group", ControlProp::Visible, 0);
  // Focus puts the focus on a directly, so the next Tab shows the shortened order.
  rt->Focus("W", "a");
  rt->PressTab("W");
  EXPECT_EQ(rt->Focused("W"), "b");
}

// --- presses of the park's own controls, and what ends them ------------------------------

enum class Meanwhile { Nothing, TabMovesFocus, FocusLeavesWindow, MouseLost, Disabled, Hidden, WindowHidden };

struct PressCase {
  const char* what;
  const char* control;
  Meanwhile meanwhile;
  // Whether the mouse button is let go over the control; false lets it go elsewhere.
  bool releaseInside;
  std::vector<std::string> expected;  // handlers run and addresses opened, in order
};

void PrintTo(const PressCase& c, std::ostream* os) { *os << c.what; }

class PressTable : public WindowRules, public ::testing::WithParamInterface<PressCase> {
 protected:
  // Loads one window with a picture button, an edit box, a link with an address, a clickable
  // picture and a drag-only picture, and counts the four handlers by name.
  void SetUp() override {
    WindowRules::SetUp();
    for (const char* name : {"btn", "pic", "down", "linkClick"}) Count(name);
    auto pictureButton = [](const char* name) {
      ControlDef c = Control(name, ControlKind::Button);
      c.picture = "p.jpg";
      c.tabStop = true;
      c.events = {{EventKind::Click, name, ""}};
      return c;
    };
    ControlDef edit = Control("edit", ControlKind::EditBox);
    edit.tabStop = true;
    ControlDef link = Control("link", ControlKind::Hyperlink);
    link.address = "http://x/";
    link.events = {{EventKind::LeftButtonDown, "down", ""}, {EventKind::Click, "linkClick", ""}};
    ControlDef pic = Control("pic", ControlKind::PictureBox);
    pic.events = {{EventKind::Click, "pic", ""}};
    ControlDef map = Control("map", ControlKind::PictureBox);
    map.dragsWindow = true;
    rt->LoadWindow(Window("W", {pictureButton("btn"), edit, link, pic, map}));
  }
  // Handler calls come first, then each address the shell was asked to open, prefixed with "open",
  // so a link's expected list ends with its address.
  std::vector<std::string> Seen() {
    std::vector<std::string> seen = calls;
    for (const auto& a : rt->ShellOpens()) seen.push_back("open " + a);
    return seen;
  }
};

// Every case starts with a held press drawn pressed; any interruption, even one undone at once
// such as disabling and enabling again, ends the press, so the later release clicks nothing. A
// link's LeftButtonDown handler runs at the press itself, which is why "down" appears in every
// link row.
TEST_P(PressTable, APressClicksOnlyWhenLetGoOverItsControlWithNothingBetween) {
  const PressCase& tc = GetParam();
  const park::model::PressStart start = rt->PressMouse("W", tc.control);
  EXPECT_EQ(start, park::model::PressStart::Held);
  EXPECT_TRUE(rt->ShowsPressed("W", tc.control));
  switch (tc.meanwhile) {
    case Meanwhile::Nothing: break;
    case Meanwhile::TabMovesFocus: rt->PressTab("W"); break;
    case Meanwhile::FocusLeavesWindow: rt->FocusAnotherWindow("W"); break;
    case Meanwhile::MouseLost: rt->LoseMouse(); break;
    case Meanwhile::Disabled:
      rt->SetControlInt("W", tc.control, ControlProp::Enabled, 0);
      rt->SetControlInt("W", tc.control, ControlProp::Enabled, 1);
      break;
    case Meanwhile::Hidden:
      rt->SetControlInt("W", tc.control, ControlProp::Visible, 0);
      rt->SetControlInt("W", tc.control, ControlProp::Visible, 1);
      break;
    case Meanwhile::WindowHidden:
      rt->SetWindowInt("W", WindowProp::Visible, 0);
      rt->SetWindowInt("W", WindowProp::Visible, 1);
      break;
  }
  // Only an undisturbed press is still drawn pressed just before the release.
  EXPECT_EQ(rt->ShowsPressed("W", tc.control), tc.meanwhile == Meanwhile::Nothing);
  rt->ReleaseMouse(tc.releaseInside);
  EXPECT_FALSE(rt->ShowsPressed("W", tc.control));
  EXPECT_EQ(Seen(), tc.expected);
}

using V = std::vector<std::string>;
INSTANTIATE_TEST_SUITE_P(
    KindsAndInterruptions, PressTable,
    ::testing::Values(
        PressCase{"picture button let go inside", "btn", Meanwhile::Nothing, true, V{"btn"}},
        PressCase{"picture button let go outside", "btn", Meanwhile::Nothing, false, V{}},
        PressCase{"picture button, Tab moved the focus", "btn", Meanwhile::TabMovesFocus, true, V{}},
        PressCase{"picture button, focus left the window", "btn", Meanwhile::FocusLeavesWindow, true, V{}},
        PressCase{"picture button, mouse lost", "btn", Meanwhile::MouseLost, true, V{}},
        PressCase{"picture button disabled and enabled again", "btn", Meanwhile::Disabled, true, V{}},
        PressCase{"picture button hidden and shown again", "btn", Meanwhile::Hidden, true, V{}},
        PressCase{"picture button, its window hidden and shown", "btn", Meanwhile::WindowHidden, true, V{}},
        PressCase{"link let go inside", "link", Meanwhile::Nothing, true, V{"down", "linkClick", "open http://x/"}},
        PressCase{"link let go outside", "link", Meanwhile::Nothing, false, V{"down"}},
        PressCase{"link, Tab moved the focus", "link", Meanwhile::TabMovesFocus, true, V{"down"}},
        PressCase{"link, mouse lost", "link", Meanwhile::MouseLost, true, V{"down"}},
        PressCase{"link disabled and enabled again", "link", Meanwhile::Disabled, true, V{"down"}},
        PressCase{"clickable picture let go inside", "pic", Meanwhile::Nothing, true, V{"pic"}},
        PressCase{"clickable picture let go outside", "pic", Meanwhile::Nothing, false, V{}},
        PressCase{"clickable picture, focus left the window", "pic", Meanwhile::FocusLeavesWindow, true, V{}},
        PressCase{"clickable picture hidden and shown again", "pic", Meanwhile::Hidden, true, V{}}));

// A disabled picture button answers None and takes no focus; a dragsWindow picture without Click
// answers Drag, a label None, and one with both DragOrClick, whose release with no drag in between
// runs Click once.
TEST_F(WindowRules, WhatAPressStartsByKindAndAPressOnADisabledControlDoesNothing) {
  Count("btn");
  ControlDef btn = Control("btn", ControlKind::Button);
  btn.picture = "p.jpg";
  btn.tabStop = true;
  btn.enabled = false;
  btn.events = {{EventKind::Click, "btn", ""}};
  ControlDef map = Control("map", ControlKind::PictureBox);
  map.dragsWindow = true;
  ControlDef dragClick = Control("dragClick", ControlKind::PictureBox);
  dragClick.dragsWindow = true;
  dragClick.events = {{EventKind::Click, "btn", ""}};
  rt->LoadWindow(Window("W", {btn, map, dragClick, Control("label", ControlKind::Label)}));
  using park::model::PressStart;
  EXPECT_EQ(rt->PressMouse("W", "btn"), PressStart::None);
  rt->ReleaseMouse();
  EXPECT_EQ(rt->Focused("W"), "");
  EXPECT_EQ(rt->PressMouse("W", "map"), PressStart::Drag);
  EXPECT_EQ(rt->PressMouse("W", "label"), PressStart::None);
  EXPECT_EQ(rt->PressMouse("W", "dragClick"), PressStart::DragOrClick);
  rt->ReleaseMouse();  // no drag started: a click
  EXPECT_EQ(calls, (std::vector<std::string>{"btn"}));
}

// The mouse moved off a pressed control and back: pressed only while over it.
TEST_F(WindowRules, APressedControlLooksPressedOnlyWhileTheMouseIsOverIt) {
  // Moving off clears the pressed look and moving back over the button restores it, so the press
  // itself outlives the move.
  ControlDef btn = Control("btn", ControlKind::Button);
  btn.picture = "p.jpg";
  rt->LoadWindow(Window("W", {btn}));
  rt->PressMouse("W", "btn");
  rt->MoveMouse(false);
  EXPECT_FALSE(rt->ShowsPressed("W", "btn"));
  rt->MoveMouse(true);
  EXPECT_TRUE(rt->ShowsPressed("W", "btn"));
}

// The space bar works the picture button with the focus, the way the window system's buttons
// work: its press ends when the focus moves, and a release then clicks nothing.
TEST_F(WindowRules, TheSpaceBarPressEndsWithTheFocusAndAMousePressOfAnother) {
  // Picture buttons that are tab stops, each counted under its own name.
  auto pictureButton = [this](const char* name) {
    Count(name);
    ControlDef c = Control(name, ControlKind::Button);
    c.picture = "p.jpg";
    c.tabStop = true;
    c.events = {{EventKind::Click, name, ""}};
    return c;
  };
  rt->LoadWindow(Window("W", {pictureButton("a"), pictureButton("b")}));
  rt->PressTab("W");
  ASSERT_EQ(rt->Focused("W"), "a");
  rt->PressSpace("W");
  // A repeated key-down while held starts no second press, so one release gives one click.
  rt->PressSpace("W");  // the key repeats
  EXPECT_TRUE(rt->ShowsPressed("W", "a"));
  rt->ReleaseSpace("W");
  EXPECT_EQ(calls, (std::vector<std::string>{"a"}));

  // Held, then Tab: nothing is clicked, and nothing stays drawn pressed.
  rt->PressSpace("W");
  // Tab moves the focus to b and ends the press on a; the release then reaches neither button.
  rt->PressTab("W");
  EXPECT_EQ(rt->Focused("W"), "b");
  rt->ReleaseSpace("W");
  EXPECT_EQ(calls, (std::vector<std::string>{"a"}));
  EXPECT_FALSE(rt->ShowsPressed("W", "a"));
  EXPECT_FALSE(rt->ShowsPressed("W", "b"));

  // Held on b, then a mouse click on a: a clicks once, b not at all.
  rt->PressSpace("W");
  // The mouse click on a runs a and takes the focus, which ends the space press on b.
  rt->Click("W", "a");
  EXPECT_EQ(rt->Focused("W"), "a");
  rt->ReleaseSpace("W");
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "a"}));
}

// --- what an edit box takes, typed or pasted ----------------------------------------------------

struct InputCase {
  const char* what;
  bool digitsThree;  // the period box: digits only, 3 characters; otherwise at most 4 of anything
  // Text left of the insertion point; after is the text right of it, with any selection already
  // taken out, as "over a selection" shows with 1 and 3 around the typed 9.
  const char* before;
  const char* after;
  const char* insert;
  park::model::InputKind kind;
  // The part of insert the box accepts, or nullopt when it refuses the input.
  std::optional<std::string> taken;
};

void PrintTo(const InputCase& c, std::ostream* os) { *os << c.what; }

class InputTable : public ::testing::TestWithParam<InputCase> {};

// A typed entry is taken whole or refused; a paste with a wrong character is refused whole, while
// one that is too long keeps what fits (2345 after 1 gives 23), and only its first line counts.
// Length is counted in characters, so a Chinese character or one beyond 16 bits counts once.
TEST_P(InputTable, TheBoxTakesWhatItsRulesAllowAndRefusesTheRestWhole) {
  const InputCase& tc = GetParam();
  ControlDef box = Control("box", ControlKind::EditBox);
  box.digitsOnly = tc.digitsThree;
  box.maxLength = tc.digitsThree ? 3 : 4;
  EXPECT_EQ(park::model::AcceptedInput(box, tc.before, tc.after, tc.insert, tc.kind), tc.taken);
}

using park::model::InputKind;
INSTANTIATE_TEST_SUITE_P(
    TypedAndPasted, InputTable,
    ::testing::Values(
        InputCase{"a digit typed", true, "1", "", "7", InputKind::Typed, "7"},
        InputCase{"a letter typed", true, "12", "", "a", InputKind::Typed, std::nullopt},
        InputCase{"a fourth digit typed", true, "123", "", "4", InputKind::Typed, std::nullopt},
        InputCase{"a digit typed over a selection", true, "1", "3", "9", InputKind::Typed, "9"},
        InputCase{"digits pasted", true, "", "", "42", InputKind::Pasted, "42"},
        InputCase{"a paste with letters", true, "", "", "12ab345", InputKind::Pasted, std::nullopt},
        InputCase{"a paste beyond the length keeps what fits", true, "1", "", "2345", InputKind::Pasted, "23"},
        InputCase{"a paste into a full box", true, "12", "3", "4", InputKind::Pasted, std::nullopt},
        InputCase{"a paste of two lines takes the first", true, "", "", "7\r\n8", InputKind::Pasted, "7"},
        InputCase{"a Chinese character counts once", false, "宝贝眼", "", "睛", InputKind::Typed, "睛"},
        InputCase{"a character beyond 16 bits counts once", false, "abc", "", "🐟", InputKind::Typed,
                  "🐟"},
        InputCase{"a fifth character typed", false, "宝贝眼睛", "", "x", InputKind::Typed, std::nullopt},
        InputCase{"Chinese pasted beyond the length", false, "宝", "", "贝眼睛保护", InputKind::Pasted, "贝眼睛"}));

// A paste that the period box refuses never reaches the settings file.
TEST_F(ParkFixture, APasteWithLettersLeavesThePeriodBoxAsItWas) {
  StartPark();
  rt->Click("MainWindow", "家长管理");  // the panel shows
  rt->TypeText("MainWindow", "时间编辑框1", "5");
  // Paste reports false for a refused paste, and the box keeps 5.
  EXPECT_FALSE(rt->Paste("MainWindow", "时间编辑框1", "12ab345"));
  EXPECT_EQ(rt->GetText("MainWindow", "时间编辑框1"), "5");
  rt->TypeText("MainWindow", "时间编辑框1", "12ab345");
  // Typed one character at a time, the letters are dropped one by one, and the three-character
  // limit then refuses the 4 and the 5.
  EXPECT_EQ(rt->GetText("MainWindow", "时间编辑框1"), "123");
}

// --- which lightweight controls need a window of their own -----------------------------------

struct Row {
  const char* name;
  ControlKind kind;
  int container;  // index of the group box, -1: the window
  // Copied to the model control as given; the touching row reads it as x, y, width, height.
  park::Rect rect;
  // Sets a picture on the definition, which turns a Button row into a picture button.
  bool picture = false;
};

// The rows are listed top first, as a definition lists them; stacking follows the list.
park::model::Window Built(const std::vector<Row>& rows) {
  // Each row becomes a model control whose index is its list position; container and rect are
  // copied, and stacking takes the indexes in list order, top first.
  park::model::Window w;
  for (const Row& r : rows) {
    park::model::Control c;
    c.def = Control(r.name, r.kind);
    if (r.picture) c.def.picture = "p.jpg";
    c.index = static_cast<int>(w.controls.size());
    c.container = r.container;
    c.rect = r.rect;
    w.stacking.push_back(c.index);
    w.controls.push_back(std::move(c));
  }
  return w;
}

// Names, in list order, of the controls that NeedsWindow marks; had flags, by index, the controls
// that already have a window.
std::vector<std::string> Windowed(const park::model::Window& w, const std::vector<bool>& had = {}) {
  std::vector<std::string> names;
  const std::vector<bool> needs = park::model::NeedsWindow(w, had);
  for (const auto& c : w.controls)
    if (needs[static_cast<size_t>(c.index)]) names.push_back(c.def.name);
  return names;
}

// Picture over edit lies above edit and overlaps it, so it gets a window, and over edit then
// overlaps that one and gets a window too. Beside overlaps nothing, touching shares only the edge
// at y = 40, in the box sits in group (index 5), a container of its own, and picture button lies
// under edit; group, edit and plain button get one whatever lies under them, and timer none.
TEST(NeedsWindow, ALightweightControlGetsOneOnlyOverAWindowOfItsContainer) {
  using K = ControlKind;
  const park::model::Window w = Built({
      {"over edit", K::Label, -1, {10, 10, 20, 20}},           // over "picture over edit": cascades
      {"picture over edit", K::PictureBox, -1, {0, 0, 40, 40}},
      {"beside", K::Hyperlink, -1, {200, 0, 40, 40}},
      {"touching", K::PictureBox, -1, {0, 40, 40, 10}},        // shares only an edge with the edit
      {"in the box", K::Label, 5, {0, 0, 100, 100}},           // another container
      {"group", K::GroupBox, -1, {300, 300, 100, 100}},
      {"edit", K::EditBox, -1, {0, 0, 50, 40}},
      {"timer", K::Timer, -1, {0, 0, 0, 0}},
      {"picture button", K::Button, -1, {0, 0, 300, 300}, true},  // under the edit
      {"plain button", K::Button, -1, {600, 0, 10, 10}},
  });
  EXPECT_EQ(Windowed(w), (std::vector<std::string>{"over edit", "picture over edit", "group", "edit", "plain button"}));
  // One that has a window keeps it.
  std::vector<bool> had(w.controls.size(), false);
  // Beside, index 2, had a window before, so it keeps one though it overlaps nothing.
  had[2] = true;
  EXPECT_EQ(Windowed(w, had),
            (std::vector<std::string>{"over edit", "picture over edit", "beside", "group", "edit", "plain button"}));
}

}  // namespace
