// One cache of the GDI objects the park's windows draw with: decoded pictures, fonts,
// brushes and cursors. It owns every handle it gives out and frees them when it goes, so
// opening and closing a window again and again makes no new objects.
#pragma once
#include <windows.h>

#include <map>
#include <memory>
#include <string>

#include "park/runtime/win32/resources.h"
#include "park/runtime/window_def.h"

namespace park::win32 {

class GdiCache {
 public:
  GdiCache();
  ~GdiCache();
  GdiCache(const GdiCache&) = delete;
  GdiCache& operator=(const GdiCache&) = delete;

  // Null when the asset is missing or cannot be decoded. Decoded once for the whole run.
  std::shared_ptr<Picture> PictureFor(const std::string& asset);
  HFONT FontFor(const FontDef& font);  // the default font has Chinese in it
  HBRUSH BrushFor(uint32_t rgb);
  // The icon asset's image nearest the size; null when it has none.
  HICON IconFor(const std::string& asset, int cx, int cy);
  // A cursor name of the definitions ("" = null: the kind's own, "arrow", "hand", or an asset).
  HCURSOR CursorFor(const std::string& name);

 private:
  std::map<std::string, std::shared_ptr<Picture>> pictures_;
  std::map<std::string, HFONT> fonts_;
  std::map<uint32_t, HBRUSH> brushes_;
  std::map<std::string, HCURSOR> cursors_;  // asset cursors only: system ones are shared
  std::map<std::string, HICON> icons_;
  HFONT defaultFont_ = nullptr;
};

}  // namespace park::win32
