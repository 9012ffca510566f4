/*
 * Checks the shared number and text rules. TruncToInt32 keeps the low 32 bits of the truncated
 * value and gives 0 for NaN, infinities and values beyond the 64-bit range. FloatEqual and
 * FloatLess use a tolerance of 1e-7. TextToNumber reads a leading decimal number after blanks and
 * line ends, and gives 0 when there is none. The GBK conversions report texts that have no GBK
 * form and replace bad GBK bytes. Each table streams its input, so a failure names its case.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "common/numbers.h"
#include "common/text.h"

namespace {

// Worked example: -2147483649 truncates to 0xFFFFFFFF7FFFFFFF, whose low 32 bits are 0x7FFFFFFF,
// or 2147483647.
TEST(NumberRules, TruncationKeepsLow32BitsOfTheTruncatedValue) {
  struct Case {
    double in;
    int32_t out;
  } cases[] = {
      {0.0, 0},
      {1.9999, 1},
      {-1.9999, -1},
      {700.0, 700},
      {1120 / 1.6, 700},
      {2147483647.0, 2147483647},
      {2147483648.0, -2147483647 - 1},  // low 32 bits of 2^31
      {4294967296.0 + 12704.0, 12704},  // 2^32 wraps away
      {-2147483649.0, 2147483647},
      {9.2e18, static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(9200000000000000000LL)))},
      {1e19, 0},  // beyond the 64-bit range
      {-1e19, 0},
      {std::numeric_limits<double>::infinity(), 0},
      {-std::numeric_limits<double>::infinity(), 0},
      {std::nan(""), 0},
  };
  // The streamed c.in identifies which row of the table failed.
  for (const auto& c : cases) EXPECT_EQ(mirako::TruncToInt32(c.in), c.out) << c.in;
}

TEST(NumberRules, ToleranceOfOneTenMillionth) {
  EXPECT_TRUE(mirako::FloatEqual(3.98, 3.98 + 1e-7 * 0.9));
  EXPECT_FALSE(mirako::FloatEqual(3.98, 3.98 + 2e-7));
  EXPECT_FALSE(mirako::FloatLess(3.98, 3.98 + 1e-7 * 0.9));  // larger by no more than 1e-7: not less
  EXPECT_TRUE(mirako::FloatLess(3.98, 3.99));
  EXPECT_FALSE(mirako::FloatLess(3.99, 3.98));
}

// An incomplete exponent is dropped, so "1e" reads as 1. An overflowing "1e309" gives 0, and
// TextToInt truncates toward zero, so "-3.7" gives -3.
TEST(NumberRules, TextToNumberReadsTheLeadingDecimalNumber) {
  struct Case {
    const char* in;
    double out;
  } cases[] = {
      {"", 0},       {"abc", 0},        {"3.99", 3.99},   {" 3.99\r\n", 3.99}, {"\r\n\t 4", 4},
      {"3.99abc", 3.99}, {"-2.5", -2.5}, {"+7", 7},       {".5", 0.5},        {"5.", 5},
      {"1e3", 1000}, {"1e", 1},         {"1e309", 0},     {"nan", 0},         {"inf", 0},
      {"-", 0},      {".", 0},          {"12 34", 12},    {"0x10", 0},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(mirako::TextToNumber(c.in), c.out) << '"' << c.in << '"';
  EXPECT_EQ(mirako::TextToInt("999"), 999);
  EXPECT_EQ(mirako::TextToInt("-3.7"), -3);
  EXPECT_EQ(mirako::TextToInt(""), 0);
}

// Each of the four characters becomes two GBK bytes, eight in all, while ASCII digits keep their
// single bytes.
TEST(TextRules, GbkRoundTripAndByteForm) {
  std::string gbk;
  ASSERT_TRUE(mirako::Utf8ToGbk("家长密码", gbk));
  EXPECT_EQ(gbk, "\xBC\xD2\xB3\xA4\xC3\xDC\xC2\xEB");
  EXPECT_EQ(mirako::GbkToUtf8(gbk), "家长密码");
  ASSERT_TRUE(mirako::Utf8ToGbk("580317", gbk));
  EXPECT_EQ(gbk, "580317");
}

TEST(TextRules, TextsWithoutAGbkFormAreReported) {
  std::string gbk;
  EXPECT_FALSE(mirako::Utf8ToGbk("pw\xF0\x9F\x98\x80", gbk));  // an emoji has no GBK form
  EXPECT_FALSE(mirako::Utf8ToGbk("\xFF\xFE", gbk));            // not UTF-8 at all
}

TEST(TextRules, InvalidGbkBecomesReplacementCharacters) {
  // The invalid byte 0xFF becomes U+FFFD, bytes EF BF BD, and its neighbours pass through
  // unchanged.
  EXPECT_EQ(mirako::GbkToUtf8("a\xFF" "b"), "a\xEF\xBF\xBD" "b");
}

}  // namespace
