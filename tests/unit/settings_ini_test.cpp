// The INI rules of the settings file, on the file's bytes (GBK).
#include <gtest/gtest.h>

#include <string>

#include "common/ini_file.h"
#include "common/text.h"

namespace {

// Converts UTF-8 test text into the GBK bytes the settings file stores; a failed conversion is
// reported with its input, and the function still returns whatever out holds.
std::string Gbk(const std::string& utf8) {
  std::string out;
  EXPECT_TRUE(mirako::Utf8ToGbk(utf8, out)) << utf8;
  return out;
}

// Section and key names are built once, in GBK, so every case below compares raw file bytes; the
// two kPwd names give a second section for checking that a lookup or an edit stays inside its own
// section.
const std::string kEyeSection = Gbk("屏保设置");
const std::string kEyeKey = Gbk("保护时长");
const std::string kPwdSection = Gbk("家长密码");
const std::string kPwdKey = Gbk("密码");

// Joins times copies of line; reserve sizes the result up front, so the multi-megabyte fillers
// grow in one allocation, and a count of zero gives an empty string.
std::string Repeat(const std::string& line, size_t times) {
  std::string out;
  out.reserve(line.size() * times);
  for (size_t i = 0; i < times; ++i) out += line;
  return out;
}

// Each row is a whole file and the value IniGet must return for kEyeKey in kEyeSection; an empty
// want covers an empty value and a missing key or section alike, since IniGet answers each with an
// empty string. The last two rows put 150000 lines of 22 bytes (3,300,000 bytes), or 2u << 20 =
// 2,097,152 CR LF pairs, before the key.
TEST(SettingsIni, ReadsValuesWhateverTheLineEndsBomAndBlanks) {
  struct Case {
    const char* name;
    std::string file;
    std::string want;
  } cases[] = {
      {"crlf", "[" + kEyeSection + "]\r\n" + kEyeKey + "=15\r\n", "15"},
      {"lf", "[" + kEyeSection + "]\n" + kEyeKey + "=15\n", "15"},
      {"lone cr", "[" + kEyeSection + "]\r" + kEyeKey + "=15\r", "15"},
      {"no final line end", "[" + kEyeSection + "]\r\n" + kEyeKey + "=15", "15"},
      {"utf-8 bom", "\xEF\xBB\xBF[" + kEyeSection + "]\r\n" + kEyeKey + "=15\r\n", "15"},
      {"blanks around", "  [ " + kEyeSection + " ]  \r\n\t" + kEyeKey + " =  15 \t\r\n", "15"},
      {"empty value", "[" + kEyeSection + "]\r\n" + kEyeKey + "=\r\n", ""},
      {"missing key", "[" + kEyeSection + "]\r\nother=1\r\n", ""},
      {"key in another section", "[" + kPwdSection + "]\r\n" + kEyeKey + "=15\r\n", ""},
      {"missing section", "", ""},
      {"first duplicate key counts", "[" + kEyeSection + "]\r\n" + kEyeKey + "=1\r\n" + kEyeKey + "=2\r\n", "1"},
      {"first duplicate section counts",
       "[" + kEyeSection + "]\r\n" + kEyeKey + "=1\r\n[" + kEyeSection + "]\r\n" + kEyeKey + "=2\r\n", "1"},
      {"only the first section is searched",
       "[" + kEyeSection + "]\r\nx=1\r\n[" + kEyeSection + "]\r\n" + kEyeKey + "=2\r\n", ""},
      {"commented key", "[" + kEyeSection + "]\r\n;" + kEyeKey + "=1\r\n" + kEyeKey + "=3\r\n", "3"},
      {"value keeps inner '=' and quotes", "[" + kEyeSection + "]\r\n" + kEyeKey + "=\"a=b\"\r\n", "\"a=b\""},
      {"invalid gbk bytes are kept as they are", "[" + kEyeSection + "]\r\n" + kEyeKey + "=\x81\xFF\x80\r\n",
       "\x81\xFF\x80"},
      // Megabytes of lines that a search to the end of the file would rescan line after line.
      {"megabytes of lines without '=' or ']' ahead",
       "[" + kEyeSection + "]\r\n" + Repeat("[no close, no equals\r\n", 150000) + kEyeKey + "=15\r\n", "15"},
      {"megabytes of blank lines ahead", "[" + kEyeSection + "]\r\n" + Repeat("\r\n", 2u << 20) + kEyeKey + "=15\r\n",
       "15"},
  };
  for (const auto& c : cases) EXPECT_EQ(mirako::IniGet(c.file, kEyeSection, kEyeKey), c.want) << c.name;
}

// IniSet replaces only the value's own bytes: in " =  5 " just the 5 becomes 120, so the blanks
// around it, the BOM, the x=y line, the comment and the other section come back byte for byte.
TEST(SettingsIni, SetKeepsEveryOtherByte) {
  const std::string tail = "\r\n; a parent's note\r\n[" + kPwdSection + "]\r\n" + kPwdKey + " = 580317  \r\n";
  const std::string file = "\xEF\xBB\xBF[" + kEyeSection + "]\r\n" + kEyeKey + " =  5 \r\nx=y" + tail;

  const std::string out = mirako::IniSet(file, kEyeSection, kEyeKey, "120");
  EXPECT_EQ(out, "\xEF\xBB\xBF[" + kEyeSection + "]\r\n" + kEyeKey + " =  120 \r\nx=y" + tail);
  EXPECT_EQ(mirako::IniGet(out, kPwdSection, kPwdKey), "580317");

  // Setting the value it already has changes nothing at all.
  EXPECT_EQ(mirako::IniSet(file, kPwdSection, kPwdKey, "580317"), file);
  // An empty value is written as such.
  EXPECT_EQ(mirako::IniGet(mirako::IniSet(file, kEyeSection, kEyeKey, ""), kEyeSection, kEyeKey), "");
}

TEST(SettingsIni, SetAddsFileSectionOrKeyInTheFilesOwnLineEnds) {
  // No file yet: CR LF.
  EXPECT_EQ(mirako::IniSet("", kEyeSection, kEyeKey, "10"), "[" + kEyeSection + "]\r\n" + kEyeKey + "=10\r\n");

  // Missing section, LF file without a final line end.
  const std::string lf = "[" + kPwdSection + "]\n" + kPwdKey + "=abc";
  // The expected text starts with "\n" because lf has no final line end, which IniSet adds in the
  // file's own LF style before the new section.
  EXPECT_EQ(mirako::IniSet(lf, kEyeSection, kEyeKey, "10"), lf + "\n[" + kEyeSection + "]\n" + kEyeKey + "=10\n");

  // Missing key: after the section's last entry, before the next section and its blank line.
  const std::string crlf = "[" + kEyeSection + "]\r\nx=1\r\n\r\n[" + kPwdSection + "]\r\n" + kPwdKey + "=abc\r\n";
  // The key lands right after x=1, so the blank line still separates the two sections.
  EXPECT_EQ(mirako::IniSet(crlf, kEyeSection, kEyeKey, "10"),
            "[" + kEyeSection + "]\r\nx=1\r\n" + kEyeKey + "=10\r\n\r\n[" + kPwdSection + "]\r\n" + kPwdKey +
                "=abc\r\n");

  // The first of duplicate sections gets the key.
  const std::string dup = "[" + kEyeSection + "]\r\n[" + kEyeSection + "]\r\n";
  // Only the first of two sections with the same name gets the key, the same one IniGet searches.
  const std::string set = mirako::IniSet(dup, kEyeSection, kEyeKey, "7");
  EXPECT_EQ(set, "[" + kEyeSection + "]\r\n" + kEyeKey + "=7\r\n[" + kEyeSection + "]\r\n");
}

TEST(SettingsIni, RoundTripsThroughASeveralMegabyteFile) {
  std::string big = "[" + kEyeSection + "]\r\n";
  for (int i = 0; i < 200000; ++i) big += "filler" + std::to_string(i) + "=\x81\x40\xFE\xFE junk\r\n";
  big += "[" + kPwdSection + "]\r\n" + kPwdKey + "=old\r\n";
  ASSERT_GT(big.size(), 4u << 20);

  std::string out = mirako::IniSet(big, kPwdSection, kPwdKey, "new");
  // "old" and "new" have the same length, so the size holds and every byte but the final "new\r\n"
  // must match the input.
  EXPECT_EQ(out.size(), big.size());
  EXPECT_EQ(out.compare(0, big.size() - 5, big, 0, big.size() - 5), 0);
  EXPECT_EQ(mirako::IniGet(out, kPwdSection, kPwdKey), "new");

  out = mirako::IniSet(out, kEyeSection, kEyeKey, "30");
  EXPECT_EQ(mirako::IniGet(out, kEyeSection, kEyeKey), "30");
  // The eye key was added to kEyeSection after its 200000 fillers; reading the last filler back
  // checks that its raw high bytes came through both rewrites.
  EXPECT_EQ(mirako::IniGet(out, kEyeSection, "filler199999"), "\x81\x40\xFE\xFE junk");
  EXPECT_EQ(mirako::IniGet(out, kPwdSection, kPwdKey), "new");
}

}  // namespace
