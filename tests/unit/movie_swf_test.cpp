// Reading the movie header: signatures, compression, frame size, rate, count, colour,
// and files that are not whole movies.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "common/file_io.h"
#include "park/movie/builtin_player.h"
#include "swf_fixture.h"

namespace {

using park::ParseSwf;
using park::SwfInfo;

TEST(MovieSwf, PlainAndCompressedGiveTheSameHeader) {
  for (bool compressed : {false, true}) {
    SCOPED_TRACE(compressed ? "CWS" : "FWS");
    const SwfInfo info = ParseSwf(MakeSwf(120, 24.5, 0x3366CC, compressed, 640, 480));
    EXPECT_TRUE(info.valid);
    EXPECT_EQ(info.frameCount, 120);
    EXPECT_DOUBLE_EQ(info.frameRate, 24.5);
    EXPECT_EQ(info.frameWidthTwips, 640 * 20);
    EXPECT_EQ(info.frameHeightTwips, 480 * 20);
    EXPECT_TRUE(info.hasBackground);
    EXPECT_EQ(info.backgroundRgb, 0x3366CCu);
  }
}

TEST(MovieSwf, FrameCountsAtTheEdgesOfTheField) {
  for (int frames : {0, 1, 65535}) {
    for (bool compressed : {false, true}) {
      SCOPED_TRACE(testing::Message() << frames << (compressed ? " CWS" : " FWS"));
      const SwfInfo info = ParseSwf(MakeSwf(frames, 12, 0xFFFFFF, compressed));
      EXPECT_TRUE(info.valid);
      EXPECT_EQ(info.frameCount, frames);
    }
  }
}

// A header that claims many frames over a body that has none is still believed: the
// count comes from the header.
TEST(MovieSwf, ClaimedCountIsTheHeaders) {
  std::string swf = MakeSwf(0, 12, 0, false);
  const size_t count = 8 + swf_fixture::FrameRect(550 * 20, 400 * 20).size() + 2;  // after rect and rate
  swf[count] = static_cast<char>(0xFF);
  swf[count + 1] = static_cast<char>(0xFF);
  EXPECT_EQ(ParseSwf(swf).frameCount, 65535);
}

TEST(MovieSwf, BackgroundAfterOtherTagsAndMissing) {
  // A long-form tag (length above 62) before the colour must be stepped over whole.
  std::string body = swf_fixture::FrameRect(100 * 20, 50 * 20);
  swf_fixture::PutU16(body, 12 * 256);
  swf_fixture::PutU16(body, 3);
  swf_fixture::PutTag(body, 69, std::string(4, '\0'));    // file attributes
  swf_fixture::PutTag(body, 77, std::string(200, 'x'));  // metadata, long form
  swf_fixture::PutTag(body, 9, "\x12\x34\x56");
  swf_fixture::PutTag(body, 0, "");
  std::string swf = "FWS\x0a";
  swf_fixture::PutU32(swf, static_cast<uint32_t>(8 + body.size()));
  SwfInfo info = ParseSwf(swf + body);
  EXPECT_TRUE(info.hasBackground);
  EXPECT_EQ(info.backgroundRgb, 0x123456u);

  std::string bare = swf_fixture::FrameRect(100, 100);
  swf_fixture::PutU16(bare, 12 * 256);
  swf_fixture::PutU16(bare, 1);
  swf_fixture::PutTag(bare, 1, "");
  swf_fixture::PutTag(bare, 0, "");
  std::string noColour = "FWS\x0a";
  swf_fixture::PutU32(noColour, static_cast<uint32_t>(8 + bare.size()));
  info = ParseSwf(noColour + bare);
  EXPECT_TRUE(info.valid);
  EXPECT_FALSE(info.hasBackground);
}

TEST(MovieSwf, LzmaMovieIsKnownWithoutFrames) {
  std::string swf = MakeSwf(50, 12, 0x112233, false);
  swf[0] = 'Z';
  const SwfInfo info = ParseSwf(swf);
  EXPECT_TRUE(info.valid);
  EXPECT_EQ(info.frameCount, 0);
}

TEST(MovieSwf, BrokenFilesAreInvalidWithoutFrames) {
  const std::string plain = MakeSwf(100, 12, 0x00FF00, false);
  const std::string packed = MakeSwf(100, 12, 0x00FF00, true);
  std::string badStream = packed;
  badStream[10] = static_cast<char>(badStream[10] ^ 0x5A);
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"signature only", "FWS"},
      {"header without body", plain.substr(0, 8)},
      {"cut in the frame rect", plain.substr(0, 10)},
      {"plain cut before its end", plain.substr(0, plain.size() - 10)},
      {"compressed cut", packed.substr(0, packed.size() / 2)},
      {"compressed header only", packed.substr(0, 8)},
      {"compressed garbage", badStream},
      {"text file", "These are my notes about lessons.\n"},
      {"picture", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)},
      {"lower-case signature", "fws" + plain.substr(3)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const SwfInfo info = ParseSwf(c.bytes);
    EXPECT_FALSE(info.valid);
    EXPECT_EQ(info.frameCount, 0);
  }
}

// A compressed lesson whose stream holds the head (frame size, rate, count, colour and the
// first frame) and then `tail` instead of the rest of its deflate stream.
std::string CompressedHeadThen(const std::string& tail) {
  std::string head = swf_fixture::FrameRect(550 * 20, 400 * 20);
  swf_fixture::PutU16(head, 24 * 256);
  swf_fixture::PutU16(head, 500);
  swf_fixture::PutTag(head, 9, "\x10\x20\x30");
  swf_fixture::PutTag(head, 1, "");
  z_stream z{};
  deflateInit(&z, Z_BEST_COMPRESSION);
  std::string packed(compressBound(static_cast<uLong>(head.size())) + 64, '\0');
  z.next_in = reinterpret_cast<Bytef*>(&head[0]);
  z.avail_in = static_cast<uInt>(head.size());
  z.next_out = reinterpret_cast<Bytef*>(&packed[0]);
  z.avail_out = static_cast<uInt>(packed.size());
  deflate(&z, Z_SYNC_FLUSH);  // everything so far can be inflated, and the stream goes on
  packed.resize(packed.size() - z.avail_out);
  deflateEnd(&z);
  std::string swf = "CWS\x0a";
  swf_fixture::PutU32(swf, 8 + static_cast<uint32_t>(head.size()) + 500 * 2 + 2);
  return swf + packed + tail;
}

// What follows the first frame of a compressed lesson is never inflated: a stream that is
// cut or damaged after it still gives the header's values.
TEST(MovieSwf, CompressedLessonIsReadOnlyToItsFirstFrame) {
  for (const std::string& tail : {std::string(), std::string("\xFF\xFF\xFF\xFF junk after the first frame")}) {
    SCOPED_TRACE(tail.empty() ? "cut" : "damaged");
    const SwfInfo info = ParseSwf(CompressedHeadThen(tail));
    EXPECT_TRUE(info.valid);
    EXPECT_EQ(info.frameCount, 500);
    EXPECT_DOUBLE_EQ(info.frameRate, 24.0);
    EXPECT_EQ(info.backgroundRgb, 0x102030u);
  }
}

}  // namespace

// The movies the park ships, as the generator wrote them: every lesson long enough for the
// progress bar to reach its end, and the two look-alike story folders apart.
namespace {

std::set<std::string> Lessons(const std::filesystem::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

TEST(MovieSwf, ShippedContentIsWhole) {
  const std::filesystem::path content = std::filesystem::path(MIRAKO_SOURCE_DIR) / "park/assets/content";
  const auto intro = mirako::ReadWholeFile((content / "fne/flash2778.swf").string());
  ASSERT_TRUE(intro);
  const SwfInfo introInfo = ParseSwf(*intro);
  EXPECT_TRUE(introInfo.valid);
  EXPECT_GT(introInfo.frameCount, 0);

  const char* folders[] = {"yweg", "yyyx", "ywyx", "sxyx", "tspt", "thgs", "yzyx", "xpy",
                           "zwty", "sz",   "xgs",  "zweg", "xgsc", "xxyy", u8"自定义"};
  for (const char* folder : folders) {
    SCOPED_TRACE(folder);
    const auto names = Lessons(content / "tulex" / folder);
    EXPECT_GE(names.size(), 2u);
    for (const std::string& name : names) {
      SCOPED_TRACE(name);
      const auto bytes = mirako::ReadWholeFile((content / "tulex" / folder / name).string());
      ASSERT_TRUE(bytes);
      const SwfInfo info = ParseSwf(*bytes);
      EXPECT_TRUE(info.valid);
      EXPECT_GE(info.frameCount, 100);
      EXPECT_TRUE(info.hasBackground);
    }
  }
  const auto xgs = Lessons(content / "tulex/xgs"), xgsc = Lessons(content / "tulex/xgsc");
  for (const std::string& name : xgs) EXPECT_EQ(xgsc.count(name), 0u) << name;
}

}  // namespace
