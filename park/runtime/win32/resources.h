// Assets embedded as RCDATA resources, and the pictures, icons and cursors made from them.
#pragma once
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "park/runtime/window_def.h"

namespace park::win32 {

// "main_map.jpg" -> the bytes of resource MAIN_MAP_JPG; empty when there is none.
std::string AssetBytes(const std::string& asset);
bool AssetExists(const std::string& asset);

// A decoded picture: the pixels the build decoded beforehand, drawn straight from the program's
// resources; or the frames of a bitmap (several for an animated GIF); or an icon with its mask.
struct Picture {
  int width = 0, height = 0;
  BITMAPINFO prebuilt{};           // with `pixels`: the build's bitmap
  const void* pixels = nullptr;
  std::vector<HBITMAP> frames;
  std::vector<int> delaysMs;  // per frame, animated pictures only
  HICON icon = nullptr;
  ~Picture();
  bool Animated() const { return frames.size() > 1; }
  bool HasPixels() const { return pixels || !frames.empty(); }
};

// Null when the asset is missing or cannot be decoded (the control then draws without it).
std::shared_ptr<Picture> LoadPicture(const std::string& asset);

// Draws frame `frame` of the picture into `dest` by the mode.
void DrawPicture(HDC dc, const Picture& pic, size_t frame, const RECT& dest, PictureMode mode);

// From the bytes of a .ico / .cur file; null when they hold no usable image.
HICON IconFromAsset(const std::string& asset, int cx, int cy);
HCURSOR CursorFromAsset(const std::string& asset);

}  // namespace park::win32
