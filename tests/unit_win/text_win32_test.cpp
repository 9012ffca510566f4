// GBK and UTF-16 conversions through the system's code page 936 tables.
#include <gtest/gtest.h>

#include <string>

#include "common/text.h"

namespace {

// Each case's return must tell whether every character had an exact GBK form; the bytes are
// compared only when it did.
TEST(Gbk, ConvertsExactlyOrReportsTheLoss) {
  struct Case {
    const char* name;
    std::string utf8;
    bool exact;
    std::string gbk;  // when exact
  } cases[] = {
      {"ascii", "580317", true, "580317"},
      {"chinese", "宝贝", true, "\xB1\xA6\xB1\xB4"},
      {"empty", "", true, ""},
      {"full-width digit", "１", true, "\xA3\xB1"},
      // Characters GBK lacks, which the system would otherwise give as look-alikes ("2", "a").
      {"superscript two", "abc²", false, ""},
      {"feminine ordinal", "ª", false, ""},
      {"emoji", "宝贝😀", false, ""},
      {"invalid utf-8", "\xC3(", false, ""},
  };
  for (const auto& c : cases) {
    std::string out;
    // The failing return is what flags the loss, since the system would otherwise give look-alike
    // bytes.
    EXPECT_EQ(mirako::Utf8ToGbk(c.utf8, out), c.exact) << c.name;
    if (c.exact) {
      EXPECT_EQ(out, c.gbk) << c.name;
    }
  }
}

TEST(Gbk, LookAlikesNeverGiveTheSameBytes) {
  std::string plain, lookAlike;
  ASSERT_TRUE(mirako::Utf8ToGbk("abc2", plain));
  // Its return is ignored: whatever it reports, its bytes must not equal those of "abc2".
  mirako::Utf8ToGbk("abc²", lookAlike);
  EXPECT_NE(lookAlike, plain);
}

TEST(Gbk, ReadsBackWhatItWrote) {
  // Each text goes to GBK and back and must come out unchanged.
  for (const std::string text : {"请Mirako修改家长密码！", "保护时长", "a=b ;#"}) {
    std::string gbk;
    ASSERT_TRUE(mirako::Utf8ToGbk(text, gbk)) << text;
    EXPECT_EQ(mirako::GbkToUtf8(gbk), text);
  }
}

// The emoji needs a UTF-16 surrogate pair, so both directions must handle a code point above
// U+FFFF.
TEST(Wide, RoundTripsOutsideTheBasicPlane) {
  const std::string text = "宝贝😀";
  const std::wstring wide = mirako::Utf8ToWide(text);
  EXPECT_EQ(wide, L"宝贝\U0001F600");
  EXPECT_EQ(mirako::WideToUtf8(wide), text);
}

}  // namespace
