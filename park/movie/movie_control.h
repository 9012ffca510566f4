// What the park uses of a movie control, under the control's member names.
#pragma once
#include <string>

namespace park {

class MovieControl {
 public:
  virtual ~MovieControl() = default;
  // Replaces the current movie and plays it from its first frame.
  virtual void SetMovie(const std::string& path) = 0;
  virtual void SetLoop(bool loop) = 0;
  virtual int TotalFrames() = 0;
  virtual void Play() = 0;
  virtual void Stop() = 0;
  virtual int CurrentFrame() = 0;
  virtual bool IsPlaying() = 0;
};

}  // namespace park
