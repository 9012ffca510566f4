// The movie control as a child window of a park window.
#pragma once
#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>

#include "park/movie/movie_control.h"

namespace park::win32 {

class MovieHost : public MovieControl {
 public:
  // The control's own child window, placed and sized like any control.
  virtual HWND Window() const = 0;
  // Which implementation stands behind it (tests and notes).
  virtual bool IsInstalledControl() const = 0;
  virtual void SetCursor(HCURSOR cursor) = 0;
};

// The installed movie control (class {D27CDB6E-AE6D-11cf-96B8-444553540000}) when it is
// registered, otherwise the built-in player. `onDoubleClick` runs when the user double-clicks
// the movie; `tickCount` is the runtime's tick count.
std::unique_ptr<MovieHost> CreateMovieHost(HWND parent, const RECT& rect, std::function<uint32_t()> tickCount,
                                           std::function<void()> onDoubleClick);

}  // namespace park::win32
