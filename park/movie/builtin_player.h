// Our own movie player, used when the installed movie control is not there.
// It reads the movie file itself and plays its timeline in real time from a tick count.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "park/movie/movie_control.h"

namespace park {

struct SwfInfo {
  bool valid = false;
  int frameWidthTwips = 0, frameHeightTwips = 0;  // frame size from the header
  double frameRate = 0;                           // frames per second (8.8 fixed in the file)
  int frameCount = 0;
  bool hasBackground = false;
  uint32_t backgroundRgb = 0;  // 0xRRGGBB from the SetBackgroundColor tag
};

// Reads the header and the tags up to the first frame (FWS plain, CWS inflated only that far;
// ZWS gives 0 frames). Never throws.
SwfInfo ParseSwf(const std::string& fileBytes);
// The same from a file, of which only those bytes are read.
SwfInfo ReadSwfFile(const std::string& path);

class BuiltinPlayer : public MovieControl {
 public:
  explicit BuiltinPlayer(std::function<uint32_t()> tickCount);
  void SetMovie(const std::string& path) override;
  void SetLoop(bool loop) override;
  int TotalFrames() override;
  void Play() override;
  void Stop() override;
  int CurrentFrame() override;
  bool IsPlaying() override;
  // Milliseconds of playing from now until the timeline is at `frame` (a looping movie comes
  // round to an earlier one); 0 when it is there already, not playing, or never gets there.
  uint32_t MsUntil(int frame);
  const SwfInfo& Info() const { return info_; }
  const std::string& MoviePath() const { return path_; }
  // Frame rate a movie whose header says 0 frames per second is played at.
  static constexpr double kZeroRateFps = 12.0;
  static constexpr uint64_t kPositionPerFrame = 256000;  // 1000 ms times the 8.8 rate's 256

 private:
  // Brings the timeline up to the tick count now: the position grows by the elapsed ticks
  // times the rate, so nothing drifts and a wrap of the 32-bit tick count does no harm.
  void Advance();

  std::function<uint32_t()> tick_;
  SwfInfo info_;
  std::string path_;
  bool loop_ = true;      // stored setting: Loop on
  bool playing_ = false;
  uint32_t lastTick_ = 0;   // tick of the last Advance while playing
  uint64_t position_ = 0;   // frame times kPositionPerFrame, plus the part of a frame played
  unsigned rate256_ = 0;    // frames per second in 8.8 fixed point, never 0 with a movie
  bool atEnd_ = false;      // halted by the end of a movie that does not loop
};

}  // namespace park
