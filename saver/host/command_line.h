// reefview's start: what its command line asks for, and which events end a run.
// Portable on purpose, so the unit tests cover the same rules the program follows.
#pragma once
#include <cstdint>
#include <string>

namespace reefview {

// The first program argument and the first switch after it, as the start rules see them.
struct ParsedCommandLine {
  std::string program_path;  // text between the quotes, or up to the first blank when unquoted
  char switch_letter = 0;    // lower-case letter of the first "/x" or "-x" after the path; 0 if none
};

ParsedCommandLine ParseCommandLine(const std::string& command_line);

enum class RunMode { kEnd, kFullScreen, kWindowed };

// The whole start decision. Only the plain start (a path holding ".exe", no switch) and the
// "/s" switch show the aquarium; every other switch belongs to parts of a screen saver this
// program does not have, so it ends at once.
RunMode ChooseRunMode(const std::string& command_line, bool start_windowed);

// Things that may end a run; which of them do depends on the mode.
enum class EndEvent {
  kEscapeKey,
  kAltX,
  kAltF4,
  kSuspend,
  kMiddleButton,
  kOtherAppActivated,
  kWindowClosed,
};

bool EndsRun(RunMode mode, EndEvent event);

// Counts mouse moves to new positions. The first report only fixes where the pointer is
// (windows get one when they appear, without any move); reports at the same place do not count.
class MouseMoveCounter {
 public:
  // True once more than five moves to new positions have been seen.
  bool OnMouseAt(int x, int y);
  int moves() const { return moves_; }

 private:
  bool have_position_ = false;
  int x_ = 0;
  int y_ = 0;
  int moves_ = 0;
};

// Settings kept in the registry; the defaults are what a missing value means.
struct SaverSettings {
  uint32_t start_windowed = 0;
  uint32_t mouse_exit = 0;
};

constexpr int kTargetFps = 30;

// Frame deadlines fixed from the start time, so a late frame never shifts the later ones.
class FramePacer {
 public:
  explicit FramePacer(uint64_t start_ms) : start_ms_(start_ms) {}
  // Milliseconds to wait before the next frame is due (0: draw now).
  uint32_t WaitMs(uint64_t now_ms) const;
  // Call after drawing a due frame. When far behind (the machine slept, a debugger stopped us)
  // the schedule restarts from now instead of racing to catch up.
  void FrameDrawn(uint64_t now_ms);
  uint64_t frames() const { return frames_; }

 private:
  uint64_t DeadlineMs(uint64_t frame) const;
  uint64_t start_ms_;
  uint64_t base_frame_ = 0;  // frame number that start_ms_ belongs to
  uint64_t next_frame_ = 0;
  uint64_t frames_ = 0;
};

// The line REEFVIEW_STATS_FILE receives at exit.
std::string FormatStatsLine(uint64_t frames, uint64_t elapsed_ms);

}  // namespace reefview
