// The headless runtime's own contract, where the park's tests rely on it.
#include <string>
#include <utility>
#include <vector>

#include "park_fixture.h"
#include "window_builders.h"

using park::Binding;
using park::ControlDef;
using park::ControlKind;
using park::ControlProp;
using park::EventKind;
using park::WindowDef;
using park::WindowProp;

namespace {

using park_test::Control;
using park_test::Timer;
using park_test::Window;

// Fixture shared by the runtime tests below: on top of ParkFixture's runtime, handler table and
// log, it keeps a call list into which Note handlers write "name@tick" entries, so a test can
// check which handler ran and at exactly which tick.
class HeadlessRuntimeTest : public ParkFixture {
 protected:
  // A handler that notes its name and the tick count it ran at.
  void Note(const std::string& name) {
    // The handler captures the name by value and ignores its string argument; it reads the tick
    // count when it runs, not when it is registered.
    handlers.Add(name, [this, name](const std::string&) {
      calls.push_back(name + "@" + std::to_string(rt->TickCount()));
    });
  }
  std::vector<std::string> calls;
};

// Both timers are armed at 1000 and AdvanceTime(95) carries the clock to 1095. tb (period 20)
// fires at 1020, 1040, 1060 and 1080; ta (period 30) fires at 1030, 1060 and 1090.
TEST_F(HeadlessRuntimeTest, TimersFireInDueOrderEachAtItsOwnRhythm) {
  Note("A");
  Note("B");
  rt->SetTickCount(1000);
  rt->LoadWindow(Window("W", {Timer("ta", 30, "A"), Timer("tb", 20, "B")}));
  rt->AdvanceTime(95);
  // At 1060 both are due; the one armed first goes first.
  EXPECT_EQ(calls, (std::vector<std::string>{"B@1020", "A@1030", "B@1040", "A@1060", "B@1060", "B@1080",
                                             "A@1090"}));
  // Counted from 1095, tb's next tick is at 1100, giving 5, and ta's is at 1120, giving 25.
  EXPECT_EQ(rt->NextTimerDueIn("W", "tb"), 5u);
  EXPECT_EQ(rt->NextTimerDueIn("W", "ta"), 25u);
}

// A period of 0 leaves the timer unarmed, and writing a period arms it from the current tick.
// Writing the same period again restarts that count rather than keeping the old due time.
TEST_F(HeadlessRuntimeTest, SettingAPeriodRearmsAndZeroStops) {
  Note("A");
  rt->LoadWindow(Window("W", {Timer("t", 0, "A")}));
  // An unarmed timer reports no due time at all (nullopt), not a wait of zero.
  EXPECT_EQ(rt->NextTimerDueIn("W", "t"), std::nullopt);
  rt->AdvanceTime(50);
  EXPECT_TRUE(calls.empty());

  rt->SetControlInt("W", "t", ControlProp::Period, 40);  // at 50: first tick at 90
  rt->AdvanceTime(30);                                    // 80
  rt->SetControlInt("W", "t", ControlProp::Period, 40);  // re-armed: first tick at 120, not 90
  rt->AdvanceTime(50);                                    // 130
  EXPECT_EQ(calls, (std::vector<std::string>{"A@120"}));
  // Period 0 disarms the timer, so a further 1000 ticks add nothing to the single call.
  rt->SetControlInt("W", "t", ControlProp::Period, 0);
  rt->AdvanceTime(1000);
  EXPECT_EQ(calls.size(), 1u);
  // Property writes are recorded in the log as "SetControlInt <window> <control> <prop> <value>".
  EXPECT_TRUE(LogHas("SetControlInt W t Period 40"));
}

// Stall moves the clock from 0 to 95 without servicing the timer on the way, so the ticks due at
// 10 through 90 are missed. The expectations show they collapse into one call at 95, and the next
// tick stays on the 10-tick grid at 100 rather than 105.
TEST_F(HeadlessRuntimeTest, LateTicksMergeAndKeepTheTimersRhythm) {
  Note("A");
  rt->LoadWindow(Window("W", {Timer("t", 10, "A")}));
  rt->Stall(95);  // nine ticks missed: one tick now, the next at 100
  EXPECT_EQ(calls, (std::vector<std::string>{"A@95"}));
  EXPECT_EQ(rt->NextTimerDueIn("W", "t"), 5u);
  rt->AdvanceTime(15);
  EXPECT_EQ(calls, (std::vector<std::string>{"A@95", "A@100", "A@110"}));
}

// 0xFFFFFFF0 is 4294967280, so the first tick is due at 4294967290. The next, at 4294967300, wraps
// to 4 (4294967300 - 2^32), then comes 14. The clock ends at 4294967280 + 30 mod 2^32 = 14.
TEST_F(HeadlessRuntimeTest, TickCountWrapsAndTimersFollowIt) {
  Note("A");
  rt->SetTickCount(0xFFFFFFF0u);
  rt->LoadWindow(Window("W", {Timer("t", 10, "A")}));
  rt->AdvanceTime(30);
  EXPECT_EQ(calls, (std::vector<std::string>{"A@4294967290", "A@4", "A@14"}));
  EXPECT_EQ(rt->TickCount(), 14u);
}

// Both W timers are due at 50, and tw was armed first, so CloseW runs first. Closing W inside that
// tick drops tb before it fires. V is loaded at 50, so its 25-tick timer fires at 75 and 100, and
// the clock ends at 100.
TEST_F(HeadlessRuntimeTest, HandlersMayCloseAndLoadWindowsDuringTicks) {
  Note("B");
  Note("C");
  handlers.Add("CloseW", [this](const std::string&) {
    calls.push_back("CloseW@" + std::to_string(rt->TickCount()));
    rt->CloseWindow("W");
    rt->LoadWindow(Window("V", {Timer("tv", 25, "C")}));
  });
  // Both due at 50; closing W takes its other timer with it.
  rt->LoadWindow(Window("W", {Timer("tw", 50, "CloseW"), Timer("tb", 50, "B")}));
  rt->AdvanceTime(100);
  EXPECT_EQ(calls, (std::vector<std::string>{"CloseW@50", "C@75", "C@100"}));
  EXPECT_FALSE(rt->IsLoaded("W"));
}

// r1 and r2 sit directly in the window and form one group; g1 and g2 sit in box and form another.
// Being hidden does not take r2 out of its group. Checking a button clears only the others in its
// own group, both when it is set by property and when it is clicked.
TEST_F(HeadlessRuntimeTest, RadioButtonsOfOneContainerFormOneGroup) {
  ControlDef hidden = Control("r2", ControlKind::RadioButton);
  hidden.visible = false;
  hidden.checked = true;
  rt->LoadWindow(Window("W", {Control("r1", ControlKind::RadioButton), hidden,
                              Control("box", ControlKind::GroupBox), Control("g1", ControlKind::RadioButton, "box"),
                              Control("g2", ControlKind::RadioButton, "box")}));
  rt->SetControlInt("W", "g1", ControlProp::Checked, 1);
  rt->SetControlInt("W", "r1", ControlProp::Checked, 1);  // clears the hidden r2, not g1
  EXPECT_EQ(rt->GetControlInt("W", "r1", ControlProp::Checked), 1);
  EXPECT_EQ(rt->GetControlInt("W", "r2", ControlProp::Checked), 0);
  EXPECT_EQ(rt->GetControlInt("W", "g1", ControlProp::Checked), 1);
  rt->Click("W", "g2");  // a click checks it
  EXPECT_EQ(rt->GetControlInt("W", "g1", ControlProp::Checked), 0);
  EXPECT_EQ(rt->GetControlInt("W", "g2", ControlProp::Checked), 1);
  EXPECT_EQ(rt->GetControlInt("W", "r1", ControlProp::Checked), 1);
}

// With two items, indexes 0 and 1 read back as set. Anything outside them, including -1, reads
// back as -1. ListItem past the end gives an empty string. Position is clamped into [rangeMin,
// rangeMax], so 150 gives 99 and -5 gives 0.
TEST_F(HeadlessRuntimeTest, ListIndexOutsideTheItemsGivesMinusOneAndPositionIsClamped) {
  ControlDef bar = Control("bar", ControlKind::ProgressBar);
  bar.rangeMin = 0;
  bar.rangeMax = 99;
  rt->LoadWindow(Window("W", {Control("list", ControlKind::ListBox), bar}));
  rt->ListAdd("W", "list", "a");
  rt->ListAdd("W", "list", "b");
  for (auto [set, got] : std::vector<std::pair<int, int>>{{1, 1}, {0, 0}, {2, -1}, {-2, -1}, {-1, -1}}) {
    rt->SetControlInt("W", "list", ControlProp::ListIndex, set);
    EXPECT_EQ(rt->GetControlInt("W", "list", ControlProp::ListIndex), got) << set;
  }
  EXPECT_EQ(rt->GetControlInt("W", "list", ControlProp::ListCount), 2);
  EXPECT_EQ(rt->ListItem("W", "list", 1), "b");
  EXPECT_EQ(rt->ListItem("W", "list", 2), "");
  for (auto [set, got] : std::vector<std::pair<int, int>>{{50, 50}, {150, 99}, {-5, 0}}) {
    rt->SetControlInt("W", "bar", ControlProp::Position, set);
    EXPECT_EQ(rt->GetControlInt("W", "bar", ControlProp::Position), got) << set;
  }
}

// Operation 3 moves the named control to the front of the stacking order, and the rest keep their
// relative order: a,b,c becomes c,a,b, then b,c,a.
TEST_F(HeadlessRuntimeTest, ControlOperationThreeBringsAControlToTheTop) {
  rt->LoadWindow(Window("W", {Control("a", ControlKind::Label), Control("b", ControlKind::Label),
                              Control("c", ControlKind::Label)}));
  rt->ControlOperation("W", "c", 3);
  EXPECT_EQ(rt->StackingOrder("W"), (std::vector<std::string>{"c", "a", "b"}));
  rt->ControlOperation("W", "b", 3);
  EXPECT_EQ(rt->StackingOrder("W"), (std::vector<std::string>{"b", "c", "a"}));
}

// Created runs while Visible already reads 1. A second LoadWindow of the same definition runs
// neither handler again. Hiding and reshowing the window does not repeat FirstActivated, so
// exactly two calls are recorded.
TEST_F(HeadlessRuntimeTest, LoadRunsCreatedThenShowsThenFirstActivatedOnceAndKeepsOneInstance) {
  handlers.Add("Created", [this](const std::string&) {
    calls.push_back("Created visible=" + std::to_string(rt->GetWindowInt("W", WindowProp::Visible)));
  });
  handlers.Add("Activated", [this](const std::string&) {
    calls.push_back("Activated visible=" + std::to_string(rt->GetWindowInt("W", WindowProp::Visible)));
  });
  WindowDef w = Window("W");
  w.events = {{EventKind::Created, "Created", ""}, {EventKind::FirstActivated, "Activated", ""}};
  rt->LoadWindow(w);
  rt->LoadWindow(w);
  rt->SetWindowInt("W", WindowProp::Visible, 0);
  rt->SetWindowInt("W", WindowProp::Visible, 1);
  EXPECT_EQ(calls, (std::vector<std::string>{"Created visible=1", "Activated visible=1"}));

  // A hidden definition is activated when something shows it.
  calls.clear();
  // A definition with visible = false runs no FirstActivated on load. Setting Visible to 1 later
  // runs it once.
  WindowDef hidden = Window("H");
  hidden.visible = false;
  hidden.events = {{EventKind::FirstActivated, "A", ""}};
  Note("A");
  rt->LoadWindow(hidden);
  EXPECT_TRUE(calls.empty());
  rt->SetWindowInt("H", WindowProp::Visible, 1);
  EXPECT_EQ(calls.size(), 1u);
}

// P has a Closing handler, so a user request only runs that handler, while CloseWindow bypasses
// it. N lacks escCloses, so Esc leaves it open. R has refuseUserClose, so both Esc and a close
// request leave it open. N has no Closing handler, so a request closes it. Closing the endsProgram
// window ends the main loop and unloads every window, R included.
TEST_F(HeadlessRuntimeTest, CloseSemantics) {
  Note("Closing");
  WindowDef withClosing = Window("P");
  withClosing.escCloses = true;
  withClosing.events = {{EventKind::Closing, "Closing", ""}};
  WindowDef noEsc = Window("N");
  WindowDef refusing = Window("R");
  refusing.escCloses = true;
  refusing.refuseUserClose = true;
  WindowDef main = Window("MainWindow");
  main.endsProgram = true;
  for (const auto* def : {&main, &withClosing, &noEsc, &refusing}) rt->LoadWindow(*def);

  rt->RequestClose("P");  // the closing handler answers; it does not close here
  EXPECT_EQ(calls.size(), 1u);
  EXPECT_TRUE(rt->IsLoaded("P"));
  rt->CloseWindow("P");  // by command: no closing handler
  EXPECT_EQ(calls.size(), 1u);
  EXPECT_FALSE(rt->IsLoaded("P"));

  rt->PressEsc("N");
  EXPECT_TRUE(rt->IsLoaded("N"));
  rt->PressEsc("R");
  rt->RequestClose("R");
  EXPECT_TRUE(rt->IsLoaded("R"));
  rt->RequestClose("N");  // no closing handler: it closes
  EXPECT_FALSE(rt->IsLoaded("N"));

  EXPECT_FALSE(rt->MainLoopEnded());
  rt->CloseWindow("MainWindow");
  EXPECT_TRUE(rt->MainLoopEnded());
  EXPECT_TRUE(rt->LoadedWindows().empty());
}

// A click runs the Click handler only if the control, each container it sits in, and the window
// are all visible and enabled. All five early clicks are dropped; the last two reach handlers,
// giving exactly two calls.
TEST_F(HeadlessRuntimeTest, ClicksReachOnlyShownEnabledControlsOfShownEnabledWindows) {
  Note("Clicked");
  auto button = [](const char* name, const char* parent = "") {
    ControlDef c = Control(name, ControlKind::Button, parent);
    c.events = {{EventKind::Click, "Clicked", ""}};
    return c;
  };
  ControlDef hidden = button("hidden");
  hidden.visible = false;
  ControlDef disabled = button("disabled");
  disabled.enabled = false;
  ControlDef box = Control("box", ControlKind::GroupBox);
  box.visible = false;
  rt->LoadWindow(Window("W", {button("b"), hidden, disabled, box, button("inBox", "box")}));

  for (const char* c : {"hidden", "disabled", "inBox"}) rt->Click("W", c);
  EXPECT_TRUE(calls.empty());
  rt->SetWindowInt("W", WindowProp::Enabled, 0);
  rt->Click("W", "b");
  rt->SetWindowInt("W", WindowProp::Enabled, 1);
  rt->SetWindowInt("W", WindowProp::Visible, 0);
  rt->Click("W", "b");
  EXPECT_TRUE(calls.empty());
  rt->SetWindowInt("W", WindowProp::Visible, 1);
  rt->SetControlInt("W", "box", ControlProp::Visible, 1);
  rt->Click("W", "inBox");
  rt->Click("W", "b");
  EXPECT_EQ(calls.size(), 2u);
  // Names are looked up per window: a missing control is a fault, not a silent no-op.
  EXPECT_THROW(rt->Click("W", "nothing"), std::logic_error);
}

// The LeftButtonDown handler runs before the open, so the address it sets is the one opened. A
// hyperlink with no address opens nothing, leaving ShellOpens with the single entry.
TEST_F(HeadlessRuntimeTest, HyperlinkRunsItsButtonDownHandlerThenOpensTheAddressItLeft) {
  handlers.Add("Down", [this](const std::string&) { rt->SetLinkAddress("W", "link", "https://set.example/"); });
  ControlDef link = Control("link", ControlKind::Hyperlink);
  link.events = {{EventKind::LeftButtonDown, "Down", ""}};
  ControlDef plain = Control("plain", ControlKind::Hyperlink);
  rt->LoadWindow(Window("W", {link, plain}));
  rt->Click("W", "plain");  // no address: nothing opens
  rt->Click("W", "link");
  EXPECT_EQ(rt->ShellOpens(), (std::vector<std::string>{"https://set.example/"}));
}

// Each message records the window that was active when it was shown. P, loaded last, is active for
// the first message; once P is closed, MainWindow is active for the second. ExitProcess throws
// ProcessExited carrying the code instead of returning, so FAIL() is reached only if it returns.
TEST_F(HeadlessRuntimeTest, MessagesNameTheActiveWindowAndExitThrows) {
  rt->LoadWindow(Window("MainWindow"));
  rt->LoadWindow(Window("P"));
  rt->ShowMessage("hi", "");
  rt->CloseWindow("P");
  rt->ShowMessage("again", "cap");
  ASSERT_EQ(rt->Messages().size(), 2u);
  EXPECT_EQ(rt->Messages()[0].activeWindow, "P");
  EXPECT_EQ(rt->Messages()[1].activeWindow, "MainWindow");
  EXPECT_EQ(rt->Messages()[1].caption, "cap");
  try {
    rt->ExitProcess(3);
    FAIL();
  } catch (const park::ProcessExited& e) {
    EXPECT_EQ(e.code, 3);
  }
}

// The *.swf pattern matches a.swf and b.SWF regardless of extension case, but not c.txt. The names
// are sorted so the check does not rest on the order Next gives. FailWritesTo makes later
// WriteFileAtomic calls return false and leaves the earlier content readable. HttpGet gives "" for
// an address with no scripted reply, and every request is recorded whether or not it was answered.
TEST_F(HeadlessRuntimeTest, FilesGoThroughTheProgramFolderAndScriptedFailures) {
  WriteFile("fne/a.swf", "x");
  WriteFile("fne/b.SWF", "y");
  WriteFile("fne/c.txt", "z");
  auto search = rt->FindFiles(rt->ProgramFolder() + "\\fne\\*.swf");
  std::vector<std::string> names;
  // Next returns an empty name once the search is exhausted, which ends the loop.
  for (std::string n = search->Next(); !n.empty(); n = search->Next()) names.push_back(n);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"a.swf", "b.SWF"}));

  const std::string ini = rt->ProgramFolder() + "\\fne\\peizi.ini";
  EXPECT_TRUE(rt->WriteFileAtomic(ini, "abc"));
  EXPECT_EQ(rt->ReadFile(ini), std::optional<std::string>("abc"));
  EXPECT_EQ(rt->FileReads(), (std::vector<std::string>{ini}));
  rt->FailWritesTo(ini);
  EXPECT_FALSE(rt->WriteFileAtomic(ini, "def"));
  EXPECT_EQ(rt->ReadFile(ini), std::optional<std::string>("abc"));

  rt->SetHttpReply("http://x/v.txt", "4.0");
  EXPECT_EQ(rt->HttpGet("http://x/v.txt"), "4.0");
  EXPECT_EQ(rt->HttpGet("http://x/other"), "");
  EXPECT_EQ(rt->HttpRequests().size(), 2u);
}

}  // namespace
