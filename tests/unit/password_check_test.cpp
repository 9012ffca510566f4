// The stored parent password: hashed and plain forms, malformed values, and writing it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "common/crypto.h"
#include "common/file_io.h"
#include "park/app/parent_password.h"
#include "settings_test_support.h"

namespace {

using park_test::ParkCase;

std::string Hex(const uint8_t* p, size_t n) {
  static const char d[] = "0123456789abcdef";
  std::string s;
  for (size_t i = 0; i < n; ++i) (s += d[p[i] >> 4]) += d[p[i] & 15];
  return s;
}

TEST(Pbkdf2, MatchesKnownVectors) {
  const std::string pw = "password", salt = "salt";
  struct Case {
    uint32_t iterations;
    const char* digest;
  } cases[] = {
      {1, "120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b"},
      {4096, "c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a"},
  };
  for (const auto& c : cases) {
    uint8_t out[32];
    ASSERT_TRUE(mirako::Pbkdf2HmacSha256(reinterpret_cast<const uint8_t*>(pw.data()), pw.size(),
                                         reinterpret_cast<const uint8_t*>(salt.data()), salt.size(), c.iterations,
                                         out, sizeof out));
    EXPECT_EQ(Hex(out, sizeof out), c.digest) << c.iterations;
  }
}

// Made outside the program (hashlib) with 1000 iterations and the salt 00 01 .. 0f.
const std::string kSalt = "000102030405060708090a0b0c0d0e0f";
const std::string kSecret1 =
    "pbkdf2-sha256$1000$" + kSalt + "$7bfff2957f149131977226d0a7e968e833bd5fdcd056b16d374422175cce8796";
// "宝贝123", hashed over its GBK bytes (its UTF-8 bytes give another digest).
const std::string kBaobei =
    "pbkdf2-sha256$1000$" + kSalt + "$308a6d62015c137cf4640f94747c8a75d6edd2e7afa0fb755d1eeeee0e95c8cd";
const std::string kSecret1Digest = "7bfff2957f149131977226d0a7e968e833bd5fdcd056b16d374422175cce8796";

TEST_F(ParkCase, PasswordMatchesPlainAndHashedValuesExactly) {
  struct Case {
    std::string stored;  // value of 密码 (UTF-8 here, GBK in the file)
    std::string entry;
    bool match;
  } cases[] = {
      {"580317", "580317", true},
      {"580317", " 580317", false},
      {"580317", "580317 ", false},
      {"580317", "", false},
      {"Abc", "abc", false},
      {"Abc", "Abc", true},
      {"宝贝", "宝贝", true},
      {"a$b", "a$b", true},  // a '$' alone does not make the hashed form
      {"", "", true},         // empty stored password: the empty entry matches
      {"", "580317", false},
      {kSecret1, "Secret1", true},
      {kSecret1, "secret1", false},
      {kSecret1, "Secret1 ", false},
      {kSecret1, "", false},
      {kSecret1, kSecret1, false},  // the value is not its own password
      {kBaobei, "宝贝123", true},
      {"pbkdf2-sha256$0001000$" + kSalt + "$" + kSecret1Digest, "Secret1", true},
      // The marker is case-sensitive: this is plain text.
      {"PBKDF2-SHA256$1000$" + kSalt + "$" + kSecret1Digest, "Secret1", false},
      {"PBKDF2-SHA256$1000$" + kSalt + "$" + kSecret1Digest, "PBKDF2-SHA256$1000$" + kSalt + "$" + kSecret1Digest,
       true},
  };
  for (const auto& c : cases) {
    WriteIni("[家长密码]\r\n密码=" + c.stored + "\r\n");
    EXPECT_EQ(park::ParentPasswordMatches(rt(), c.entry), c.match) << "stored '" << c.stored << "' entry '" << c.entry
                                                                   << "'";
  }
}

TEST_F(ParkCase, MalformedHashedValueMatchesNothing) {
  const std::string digest = kSecret1Digest;
  const std::string values[] = {
      "pbkdf2-sha256",
      "pbkdf2-sha256$",
      "pbkdf2-sha256$1000",
      "pbkdf2-sha256$1000$" + kSalt,
      "pbkdf2-sha256$1000$" + kSalt + "$",
      "pbkdf2-sha256$$" + kSalt + "$" + digest,
      "pbkdf2-sha256$0$" + kSalt + "$" + digest,
      "pbkdf2-sha256$10000001$" + kSalt + "$" + digest,          // beyond the sane bound
      "pbkdf2-sha256$99999999999999999999$" + kSalt + "$" + digest,  // would overflow
      "pbkdf2-sha256$-1000$" + kSalt + "$" + digest,
      "pbkdf2-sha256$1e3$" + kSalt + "$" + digest,
      "pbkdf2-sha256$ 1000$" + kSalt + "$" + digest,
      "pbkdf2-sha256$1000$" + kSalt.substr(1) + "$" + digest,
      "pbkdf2-sha256$1000$" + kSalt + "00$" + digest,
      "pbkdf2-sha256$1000$000102030405060708090A0B0C0D0E0F$" + digest,  // upper case
      "pbkdf2-sha256$1000$" + kSalt + "$" + digest.substr(2),
      "pbkdf2-sha256$1000$" + kSalt + "$" + digest + "$",
      "pbkdf2-sha256$1000$" + kSalt + "$" + digest + "$x",
      "pbkdf2-sha256$1000$zz0102030405060708090a0b0c0d0e0f$" + digest,
      // Longer than any well-formed record: a count of more digits than the largest count has.
      "pbkdf2-sha256$000000001000$" + kSalt + "$" + digest,
      "pbkdf2-sha256" + std::string(1 << 20, '$'),
  };
  for (const auto& v : values) {
    WriteIni("[家长密码]\r\n密码=" + v + "\r\n");
    for (const std::string entry : {"Secret1", "", "580317"}) {
      EXPECT_FALSE(park::ParentPasswordMatches(rt(), entry)) << v << " / " << entry;
    }
    EXPECT_FALSE(park::ParentPasswordMatches(rt(), v)) << v;
  }
}

TEST_F(ParkCase, MissingFileSectionOrKeyIsTheEmptyPassword) {
  EXPECT_TRUE(park::ParentPasswordMatches(rt(), ""));
  EXPECT_FALSE(park::ParentPasswordMatches(rt(), "580317"));
  WriteIni("[屏保设置]\r\n保护时长=5\r\n[家长密码]\r\n其他=580317\r\n");
  EXPECT_TRUE(park::ParentPasswordMatches(rt(), ""));
  EXPECT_FALSE(park::ParentPasswordMatches(rt(), "580317"));
}

TEST_F(ParkCase, StoredPasswordIsHashedWithNewSaltAndKeepsTheRestOfTheFile) {
  const std::string head = "; installed\r\n[屏保设置]\r\n保护时长 = 15\r\n\r\n[家长密码]\r\n密码=";
  const std::string tail = "\r\n[其他]\r\nx=宝贝\r\n";
  WriteIni(head + "580317" + tail);

  ASSERT_EQ(park::StoreParentPassword(rt(), "新 Pass"), park::StoreResult::Stored);
  const std::string first = StoredPassword();
  EXPECT_EQ(IniBytes(), park_test::Gbk(head) + first + park_test::Gbk(tail));
  const std::string prefix = "pbkdf2-sha256$" + std::to_string(park::settings::kPasswordIterations) + "$";
  ASSERT_EQ(first.size(), prefix.size() + 32 + 1 + 64);
  EXPECT_EQ(first.rfind(prefix, 0), 0u) << first;
  // Only the '$' before the digest.
  EXPECT_EQ(first.find_first_not_of("0123456789abcdef", prefix.size()), prefix.size() + 32) << first;
  // The derivation runs with the wait cursor up.
  const auto& log = rt().Log();
  ASSERT_FALSE(log.empty());
  EXPECT_NE(std::find(log.begin(), log.end(), "BeginBusy"), log.end());

  EXPECT_TRUE(park::ParentPasswordMatches(rt(), "新 Pass"));
  EXPECT_FALSE(park::ParentPasswordMatches(rt(), "580317"));

  // Same password again: a new salt, so a new value.
  ASSERT_EQ(park::StoreParentPassword(rt(), "新 Pass"), park::StoreResult::Stored);
  EXPECT_NE(StoredPassword().substr(prefix.size(), 32), first.substr(prefix.size(), 32));
}

TEST_F(ParkCase, TextGbkCannotHoldCollidesWithNoOtherPassword) {
  // Hashed as 0xFF and its UTF-8 bytes (made with hashlib, 1000 iterations, salt 00 .. 0f);
  // 0xFF never occurs in GBK.
  WriteIni("[家长密码]\r\n密码=pbkdf2-sha256$1000$" + kSalt +
           "$087bebe60cf8137ba85fd01137d063c896bf261a185cd3bb76c3a53ac150bb0c\r\n");
  EXPECT_TRUE(park::ParentPasswordMatches(rt(), "宝贝😀"));
  for (const std::string other : {"宝贝", "宝贝?", "宝贝??", "宝贝\xEF\xBF\xBD", ""})
    EXPECT_FALSE(park::ParentPasswordMatches(rt(), other)) << other;

  // Against a plain-text value such an entry never matches, whatever the bytes.
  WriteIni("[家长密码]\r\n密码=宝贝?\r\n");
  EXPECT_FALSE(park::ParentPasswordMatches(rt(), "宝贝😀"));
}

TEST_F(ParkCase, StoreFailsWithoutFolderOrWhenTheWriteFails) {
  rt().FailWritesTo(IniPath());
  WriteIni("[家长密码]\r\n密码=580317\r\n");
  EXPECT_EQ(park::StoreParentPassword(rt(), "abc"), park::StoreResult::WriteFailed);
  EXPECT_EQ(StoredPassword(), "580317");

  std::filesystem::remove_all(HostPath("fne"));
  EXPECT_EQ(park::StoreParentPassword(rt(), "abc"), park::StoreResult::WriteFailed);
  EXPECT_FALSE(std::filesystem::exists(HostPath("fne")));  // the program never creates it
}

// The file the build puts into the program folder, made from the build's own settings.
TEST_F(ParkCase, InstalledFileHoldsTheFactoryPasswordAtTheBuildsCount) {
  const auto installed = mirako::ReadWholeFile(MIRAKO_INSTALLED_SETTINGS);
  ASSERT_TRUE(installed) << MIRAKO_INSTALLED_SETTINGS;
  WriteIniBytes(*installed);

  EXPECT_TRUE(park::ParentPasswordMatches(rt(), park::settings::kFactoryParentPassword));
  EXPECT_FALSE(park::ParentPasswordMatches(rt(), ""));
  EXPECT_EQ(StoredPassword().rfind("pbkdf2-sha256$" + std::to_string(park::settings::kPasswordIterations) + "$", 0),
            0u);
  EXPECT_EQ(StoredPeriod(), "");
  EXPECT_NE(installed->find(park_test::Gbk("[屏保设置]\r\n保护时长=\r\n")), std::string::npos);
}

}  // namespace
