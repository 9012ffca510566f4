/*
 * Turns reefview's command line into a run mode and decides which events end a run in that mode.
 * ParseCommandLine feeds ChooseRunMode, and EndsRun is asked once per event. MouseMoveCounter and
 * FramePacer hold the small state the frame loop keeps. Nothing here calls Windows.
 */
#include "saver/host/command_line.h"

namespace reefview {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

ParsedCommandLine ParseCommandLine(const std::string& command_line) {
  ParsedCommandLine parsed;
  size_t pos = 0;
  while (pos < command_line.size() && IsBlank(command_line[pos])) ++pos;
  // A quoted path ends at the next quote, or at the end of the line when no quote closes it; pos
  // then stands just past that quote.
  if (pos < command_line.size() && command_line[pos] == '"') {
    size_t close = command_line.find('"', pos + 1);
    if (close == std::string::npos) close = command_line.size();
    parsed.program_path = command_line.substr(pos + 1, close - pos - 1);
    pos = close < command_line.size() ? close + 1 : close;
  } else {
    size_t end = pos;
    while (end < command_line.size() && !IsBlank(command_line[end])) ++end;
    parsed.program_path = command_line.substr(pos, end - pos);
    pos = end;
  }
  // Takes the first '/' or '-' followed by a letter anywhere after the path, not only at the start
  // of a word; pos + 1 < size keeps next in range. For "C:\r.exe" /S this gives 's'.
  for (; pos + 1 < command_line.size(); ++pos) {
    char c = command_line[pos];
    char next = command_line[pos + 1];
    if ((c == '/' || c == '-') && IsLetter(next)) {
      parsed.switch_letter = static_cast<char>(next >= 'A' && next <= 'Z' ? next - 'A' + 'a' : next);
      break;
    }
  }
  return parsed;
}

RunMode ChooseRunMode(const std::string& command_line, bool start_windowed) {
  ParsedCommandLine parsed = ParseCommandLine(command_line);
  if (parsed.switch_letter == 's') return RunMode::kFullScreen;
  if (parsed.switch_letter != 0) return RunMode::kEnd;
  // With no switch, the first argument must contain ".exe" in lower case, or the run ends.
  if (parsed.program_path.find(".exe") == std::string::npos) return RunMode::kEnd;
  return start_windowed ? RunMode::kWindowed : RunMode::kFullScreen;
}

bool EndsRun(RunMode mode, EndEvent event) {
  switch (event) {
    case EndEvent::kEscapeKey:
    case EndEvent::kAltX:
    case EndEvent::kAltF4:
    case EndEvent::kSuspend:
      return mode != RunMode::kEnd;
    // These two end only a full-screen run, so a windowed run survives the user switching to
    // another program.
    case EndEvent::kMiddleButton:
    case EndEvent::kOtherAppActivated:
      return mode == RunMode::kFullScreen;
    case EndEvent::kWindowClosed:
      // A full-screen window has no close box, but a close request from elsewhere would
      // destroy the window anyway: ending then keeps the process from lingering unseen.
      return mode != RunMode::kEnd;
  }
  return false;
}

bool MouseMoveCounter::OnMouseAt(int x, int y) {
  if (!have_position_) {
    have_position_ = true;
  } else if (x != x_ || y != y_) {
    ++moves_;
  }
  x_ = x;
  y_ = y;
  // The first report only fixes the position, so this turns true on the sixth move, which is the
  // seventh report at a new place, and stays true after.
  return moves_ > 5;
}

uint64_t FramePacer::DeadlineMs(uint64_t frame) const {
  // At 30 fps, frames 1, 2 and 3 after the base fall due 33, 66 and 100 ms after start_ms_
  // (integer division).
  return start_ms_ + (frame - base_frame_) * 1000 / kTargetFps;
}

uint32_t FramePacer::WaitMs(uint64_t now_ms) const {
  uint64_t deadline = DeadlineMs(next_frame_);
  return now_ms >= deadline ? 0 : static_cast<uint32_t>(deadline - now_ms);
}

void FramePacer::FrameDrawn(uint64_t now_ms) {
  ++frames_;
  ++next_frame_;
  // Far behind means more than 250 ms past the next deadline: drawn at 1000 with the next frame
  // due at 700 restarts the schedule, while 950 does not.
  if (now_ms > DeadlineMs(next_frame_) + 250) {
    start_ms_ = now_ms;
    base_frame_ = next_frame_ - 1;  // the next frame is one period from now
  }
}

std::string FormatStatsLine(uint64_t frames, uint64_t elapsed_ms) {
  return "frames=" + std::to_string(frames) + " ms=" + std::to_string(elapsed_ms) +
         " target_fps=" + std::to_string(kTargetFps);
}

}  // namespace reefview
