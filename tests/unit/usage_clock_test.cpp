// The usage clock in virtual time: its texts, the tick-count wrap, late ticks, and that
// the label is written only when its text changes.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "park/app/handlers.h"
#include "park_fixture.h"

namespace {

// Clock reads the usage label on MainWindow; ClockWrites counts the SetText log entries for it,
// which tells a real write apart from a label that merely kept its text.
class UsageClockTest : public ParkFixture {
 protected:
  std::string Clock() { return rt->GetText("MainWindow", "时间标签1"); }
  size_t ClockWrites() { return LogWith("SetText MainWindow 时间标签1 ").size(); }
};

// Each field is padded to two digits and hours grow past two: 360000 s gives 100:00:00, and
// 2147483 s is 596 h, 31 min and 23 s.
TEST(FormatHms, FieldsAndGrowingHours) {
  const std::vector<std::pair<int32_t, std::string>> cases = {
      {0, "00:00:00"},        {9, "00:00:09"},          {10, "00:00:10"},        {59, "00:00:59"},
      {60, "00:01:00"},       {3599, "00:59:59"},       {3600, "01:00:00"},      {36000, "10:00:00"},
      {359999, "99:59:59"},   {360000, "100:00:00"},    {2147483, "596:31:23"},
  };
  for (const auto& [seconds, text] : cases) EXPECT_EQ(park::FormatHms(seconds), text) << seconds;
}

// Elapsed milliseconds are floored to whole seconds, so 9999 ms shows 00:00:09; TearDown and SetUp
// give each row a fresh program, and 2147483647 ms is the largest positive int32.
TEST_F(UsageClockTest, ShowsTheElapsedSecondsOfTheTable) {
  const std::vector<std::pair<uint32_t, std::string>> table = {
      {9999, "00:00:09"},       {10000, "00:00:10"},       {3599999, "00:59:59"},
      {3600000, "01:00:00"},    {36000000, "10:00:00"},    {359999999, "99:59:59"},
      {360000000, "100:00:00"}, {2147483647u, "596:31:23"},
  };
  for (const auto& [elapsed, text] : table) {
    TearDown();  // a fresh program per row
    SetUp();
    rt->SetTickCount(123456);
    StartPark();
    rt->Stall(elapsed);  // one tick, late, at exactly that elapsed time
    EXPECT_EQ(Clock(), text) << elapsed;
  }
}

// The label timer runs every 10 ms, yet 3000 ms bring three writes, not three hundred; before the
// first second the loaded 00:00:00 stays unwritten.
TEST_F(UsageClockTest, FirstSecondKeepsTheStoredTextWithoutWriting) {
  StartPark();
  EXPECT_EQ(rt->NextTimerDueIn("MainWindow", "时钟2"), 10u);
  rt->AdvanceTime(999);
  EXPECT_EQ(Clock(), "00:00:00");
  EXPECT_EQ(ClockWrites(), 0u);
  rt->AdvanceTime(2001);  // 3 s: one write per second, not per tick
  EXPECT_EQ(Clock(), "00:00:03");
  EXPECT_EQ(ClockWrites(), 3u);
}

TEST_F(UsageClockTest, CountsOnAcrossTheTickCountWrap) {
  // Started 4096 ms before the 32-bit wrap, the raw count reads 5000 - 4096 = 904 after 5000 ms,
  // while the clock shows 5 s.
  rt->SetTickCount(0xFFFFFFFFu - 4095);  // 2^32 - 4096
  StartPark();
  rt->AdvanceTime(5000);
  EXPECT_EQ(rt->TickCount(), 904u);
  EXPECT_EQ(Clock(), "00:00:05");
}

TEST_F(UsageClockTest, CountsOnWithoutAJumpWhenTheTickCountTurnsNegative) {
  // Starts 1500 ms before 0x80000000, where the count read as signed turns negative; the label
  // still steps 1, 2, 3.
  rt->SetTickCount(0x80000000u - 1500);
  StartPark();
  rt->AdvanceTime(3000);
  EXPECT_EQ(LogWith("SetText MainWindow 时间标签1 "),
            (std::vector<std::string>{"SetText MainWindow 时间标签1 00:00:01", "SetText MainWindow 时间标签1 00:00:02",
                                      "SetText MainWindow 时间标签1 00:00:03"}));
}

// Each stall lets one tick arrive 40 ms after its 10 ms period; after i stalls the label shows i *
// 50 / 1000 whole seconds, and the 5000 ms bring five writes.
TEST_F(UsageClockTest, LateTicksShowTheExactSecond) {
  StartPark();
  for (int i = 1; i <= 100; ++i) {
    rt->Stall(50);  // each tick arrives 40 ms late
    EXPECT_EQ(Clock(), park::FormatHms(i * 50 / 1000)) << i * 50;
  }
  EXPECT_EQ(Clock(), "00:00:05");
  EXPECT_EQ(ClockWrites(), 5u);
}

// Text set by other code differs from the current second, so the tick at 1510 ms puts 00:00:01
// back.
TEST_F(UsageClockTest, ForeignTextIsReplacedAtTheNextTick) {
  StartPark();
  rt->AdvanceTime(1500);
  rt->SetText("MainWindow", "时间标签1", "hello");
  rt->AdvanceTime(10);
  EXPECT_EQ(Clock(), "00:00:01");
}

// Neither hiding nor disabling MainWindow stops its timer: 2000 + 2000 ms show 00:00:04.
TEST_F(UsageClockTest, KeepsRunningWhileTheStartWindowIsHiddenOrDisabled) {
  StartPark();
  rt->SetWindowInt("MainWindow", park::WindowProp::Visible, 0);
  rt->AdvanceTime(2000);
  rt->SetWindowInt("MainWindow", park::WindowProp::Enabled, 0);
  rt->AdvanceTime(2000);
  EXPECT_EQ(Clock(), "00:00:04");
}

}  // namespace
