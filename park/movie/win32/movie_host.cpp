/*
 * Makes the movie child window: the installed control when its factory returns one, otherwise the
 * built-in player, which alone gets the tick count source.
 */
#include "park/movie/win32/movie_host.h"

#include "park/movie/win32/hosts.h"

namespace park::win32 {

std::unique_ptr<MovieHost> CreateMovieHost(HWND parent, const RECT& rect, std::function<uint32_t()> tickCount,
                                           std::function<void()> onDoubleClick) {
  if (auto installed = CreateInstalledControlHost(parent, rect, onDoubleClick)) return installed;
  return CreateBuiltinPlayerHost(parent, rect, std::move(tickCount), std::move(onDoubleClick));
}

}  // namespace park::win32
