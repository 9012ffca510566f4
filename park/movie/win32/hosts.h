// The two implementations behind CreateMovieHost.
#pragma once
#include "park/movie/win32/movie_host.h"

namespace park::win32 {

// The installed control in our own in-place site, or nothing when the class is not
// registered or the control cannot be activated in place.
std::unique_ptr<MovieHost> CreateInstalledControlHost(HWND parent, const RECT& rect,
                                                      std::function<void()> onDoubleClick);

// Our own player in a window of its own.
std::unique_ptr<MovieHost> CreateBuiltinPlayerHost(HWND parent, const RECT& rect,
                                                   std::function<uint32_t()> tickCount,
                                                   std::function<void()> onDoubleClick);

}  // namespace park::win32
