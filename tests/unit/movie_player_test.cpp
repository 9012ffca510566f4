// The built-in player's timeline, driven by a virtual tick count.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "park/movie/builtin_player.h"
#include "swf_fixture.h"

namespace {

class MoviePlayer : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("movie_player_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Writes a movie under the test's folder and gives its path.
  std::string Movie(const std::string& name, const std::string& bytes) {
    const std::string path = (dir_ / name).string();
    EXPECT_TRUE(WriteFile(path, bytes));
    return path;
  }

  uint32_t now_ = 1000;
  park::BuiltinPlayer player_{[this] { return now_; }};
  std::filesystem::path dir_;
};

TEST_F(MoviePlayer, NothingBeforeAMovie) {
  EXPECT_EQ(player_.TotalFrames(), 0);
  EXPECT_EQ(player_.CurrentFrame(), 0);
  EXPECT_FALSE(player_.IsPlaying());
  player_.Play();
  EXPECT_FALSE(player_.IsPlaying());
}

TEST_F(MoviePlayer, SettingAMovieStartsItAtFrameZeroInRealTime) {
  player_.SetMovie(Movie("a.swf", MakeSwf(100, 10, 0xFF0000)));
  EXPECT_TRUE(player_.IsPlaying());
  EXPECT_EQ(player_.TotalFrames(), 100);
  EXPECT_EQ(player_.CurrentFrame(), 0);
  now_ += 99;
  EXPECT_EQ(player_.CurrentFrame(), 0);
  now_ += 1;
  EXPECT_EQ(player_.CurrentFrame(), 1);
  now_ += 5250;
  EXPECT_EQ(player_.CurrentFrame(), 53);
  EXPECT_EQ(player_.Info().backgroundRgb, 0xFF0000u);

  // A new movie replaces the old one from its first frame, compressed or not.
  player_.SetMovie(Movie("b.swf", MakeSwf(30, 12, 0x00FF00, true)));
  EXPECT_EQ(player_.TotalFrames(), 30);
  EXPECT_EQ(player_.CurrentFrame(), 0);
  EXPECT_TRUE(player_.IsPlaying());
}

TEST_F(MoviePlayer, LoopStartsAgainAndGoesOn) {
  player_.SetMovie(Movie("a.swf", MakeSwf(100, 20, 0)));  // 5 s per round
  now_ += 4999;
  EXPECT_EQ(player_.CurrentFrame(), 99);
  now_ += 1;
  EXPECT_EQ(player_.CurrentFrame(), 0);
  EXPECT_TRUE(player_.IsPlaying());
  // A long unobserved stretch lands where whole rounds put it.
  now_ += 3 * 5000 + 1234;
  EXPECT_EQ(player_.CurrentFrame(), 24);
  EXPECT_TRUE(player_.IsPlaying());
}

// How long until a frame comes: what the player window waits before it moves the marker.
TEST_F(MoviePlayer, MsUntilAFrameCountsRealTimeAndComesRoundWhenLooping) {
  player_.SetMovie(Movie("a.swf", MakeSwf(100, 20, 0)));  // 50 ms per frame, 5 s per round
  now_ += 30;
  EXPECT_EQ(player_.MsUntil(1), 20u);
  EXPECT_EQ(player_.MsUntil(0), 0u);      // there already
  EXPECT_EQ(player_.MsUntil(10), 470u);
  now_ += 470;
  EXPECT_EQ(player_.CurrentFrame(), 10);
  EXPECT_EQ(player_.MsUntil(3), 4650u);  // round through the end
  EXPECT_EQ(player_.MsUntil(100), 0u);   // no such frame
  player_.SetLoop(false);
  EXPECT_EQ(player_.MsUntil(3), 0u);     // never again
  player_.Stop();
  EXPECT_EQ(player_.MsUntil(20), 0u);
}

TEST_F(MoviePlayer, WithoutLoopItHoldsTheLastFrame) {
  player_.SetMovie(Movie("a.swf", MakeSwf(100, 20, 0)));
  player_.SetLoop(false);
  now_ += 4000;
  EXPECT_EQ(player_.CurrentFrame(), 80);
  now_ += 60000;
  EXPECT_EQ(player_.CurrentFrame(), 99);
  EXPECT_FALSE(player_.IsPlaying());
  now_ += 1000;
  EXPECT_EQ(player_.CurrentFrame(), 99);
  // Playing again after the end starts the movie over.
  player_.Play();
  EXPECT_TRUE(player_.IsPlaying());
  EXPECT_EQ(player_.CurrentFrame(), 0);
  // Loop switched back on before the end keeps it going.
  player_.SetLoop(true);
  now_ += 5000 + 50;
  EXPECT_EQ(player_.CurrentFrame(), 1);
  EXPECT_TRUE(player_.IsPlaying());
}

TEST_F(MoviePlayer, StopHoldsTheFrameAndPlayGoesOnFromIt) {
  player_.SetMovie(Movie("a.swf", MakeSwf(200, 10, 0)));
  now_ += 2550;
  player_.Stop();
  EXPECT_FALSE(player_.IsPlaying());
  now_ += 100000;
  EXPECT_EQ(player_.CurrentFrame(), 25);
  player_.Play();
  EXPECT_TRUE(player_.IsPlaying());
  EXPECT_EQ(player_.CurrentFrame(), 25);
  now_ += 50;  // the half frame played before Stop counts
  EXPECT_EQ(player_.CurrentFrame(), 26);
  player_.Stop();
  player_.Stop();
  player_.Play();
  player_.Play();
  now_ += 1000;
  EXPECT_EQ(player_.CurrentFrame(), 36);
}

TEST_F(MoviePlayer, TickCountWrapsWithoutAJump) {
  now_ = 0xFFFFFFFFu - 499;  // 500 ms before the wrap
  player_.SetMovie(Movie("a.swf", MakeSwf(100, 10, 0)));
  now_ += 400;
  EXPECT_EQ(player_.CurrentFrame(), 4);
  now_ += 1100;  // past the wrap: now == 1000
  EXPECT_EQ(now_, 1000u);
  EXPECT_EQ(player_.CurrentFrame(), 15);
  EXPECT_TRUE(player_.IsPlaying());
}

TEST_F(MoviePlayer, RatesOutsideWholeNumbersAndZero) {
  player_.SetMovie(Movie("a.swf", MakeSwf(1000, 12.5, 0)));
  now_ += 1000;
  EXPECT_EQ(player_.CurrentFrame(), 12);
  now_ += 1000;
  EXPECT_EQ(player_.CurrentFrame(), 25);

  player_.SetMovie(Movie("zero.swf", MakeSwf(100, 0, 0)));
  now_ += 1000;
  EXPECT_EQ(player_.CurrentFrame(), static_cast<int>(park::BuiltinPlayer::kZeroRateFps));
}

// A movie without frames plays as any movie does, held at frame 0; a file that is no movie
// does not play at all.
TEST_F(MoviePlayer, MoviesWithoutFramesPlayAtFrameZero) {
  std::string lzma = MakeSwf(100, 12, 0);
  lzma[0] = 'Z';
  const std::string full = MakeSwf(100, 12, 0);
  const struct {
    const char* name;
    std::string bytes;
    bool plays;
  } cases[] = {
      {"zero.swf", MakeSwf(0, 12, 0), true},
      {"lzma.swf", lzma, true},
      {"empty.swf", "", false},
      {"cut.swf", full.substr(0, full.size() / 2), false},
      {"notes.swf", "not a movie", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    player_.SetMovie(Movie(c.name, c.bytes));
    EXPECT_EQ(player_.IsPlaying(), c.plays);
    now_ += 500;
    EXPECT_EQ(player_.TotalFrames(), 0);
    EXPECT_EQ(player_.CurrentFrame(), 0);
    player_.SetLoop(false);
    now_ += 500;
    EXPECT_EQ(player_.CurrentFrame(), 0);
    player_.Stop();
    EXPECT_FALSE(player_.IsPlaying());
    player_.Play();
    EXPECT_EQ(player_.IsPlaying(), c.plays);
    player_.SetLoop(true);
  }
  player_.SetMovie((dir_ / "missing.swf").string());
  EXPECT_EQ(player_.TotalFrames(), 0);
  EXPECT_FALSE(player_.IsPlaying());
}

// Only the head of a lesson is read, so its size sets no limit: a plain lesson of 70 MB
// (sparse here) has its length checked against the file's size, not read.
TEST_F(MoviePlayer, LessonsOverSixtyFourMegabytesPlay) {
  constexpr uint32_t kSize = 70u << 20;
  std::string swf = MakeSwf(300, 12, 0x336699);
  for (int i = 0; i < 4; ++i) swf[4 + i] = static_cast<char>((kSize >> (8 * i)) & 0xFF);
  const std::string path = Movie("big.swf", swf);
  std::filesystem::resize_file(path, kSize);
  player_.SetMovie(path);
  EXPECT_TRUE(player_.IsPlaying());
  EXPECT_EQ(player_.TotalFrames(), 300);
  EXPECT_EQ(player_.Info().backgroundRgb, 0x336699u);

  std::filesystem::resize_file(path, kSize - 1);  // one byte short of its declared length
  player_.SetMovie(path);
  EXPECT_FALSE(player_.IsPlaying());
  EXPECT_EQ(player_.TotalFrames(), 0);
}

TEST_F(MoviePlayer, ManyFramesCountedToTheLast) {
  player_.SetMovie(Movie("big.swf", MakeSwf(65535, 255, 0, true)));
  EXPECT_EQ(player_.TotalFrames(), 65535);
  now_ += 256;  // 255 fps: 65.28 frames
  EXPECT_EQ(player_.CurrentFrame(), 65);
}

TEST_F(MoviePlayer, PathsWithChineseNamesAndBackslashes) {
  std::filesystem::create_directories(dir_ / u8"自定义");
  const std::string path = (dir_ / u8"自定义" / u8"小兔子 乖乖 (1).swf").string();
  ASSERT_TRUE(WriteFile(path, MakeSwf(100, 12, 0x0000FF)));
  std::string backslashed = path;
  const size_t lastSlash = backslashed.rfind('/');
  backslashed[lastSlash] = '\\';
  player_.SetMovie(backslashed);
  EXPECT_EQ(player_.TotalFrames(), 100);
  EXPECT_EQ(player_.MoviePath(), backslashed);
}

}  // namespace
