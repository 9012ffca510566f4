/*
 * Makes each picture, font, brush, icon and custom cursor once, keyed by what defines it, and
 * hands the same object back on later calls. A failed load or creation is stored as well, so it is
 * not tried again. The built-in arrow and hand cursors come from the system and are never stored.
 * The destructor frees everything stored, so handles given out must not outlive the cache.
 */
#include "park/runtime/win32/gdi_cache.h"

#include "common/text.h"

namespace park::win32 {

GdiCache::GdiCache() {
  // The default GUI font has no Chinese in it; a GB2312 font of the same size has.
  defaultFont_ = CreateFontW(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, GB2312_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"");
}

GdiCache::~GdiCache() {
  // Pictures are shared pointers: a holder outside the cache keeps its picture after this.
  pictures_.clear();
  for (auto& f : fonts_) DeleteObject(f.second);
  for (auto& b : brushes_) DeleteObject(b.second);
  for (auto& c : cursors_)
    if (c.second) DestroyCursor(c.second);
  for (auto& i : icons_)
    if (i.second) DestroyIcon(i.second);
  if (defaultFont_) DeleteObject(defaultFont_);
}

std::shared_ptr<Picture> GdiCache::PictureFor(const std::string& asset) {
  // An empty asset name means no picture and is not stored.
  if (asset.empty()) return nullptr;
  auto it = pictures_.find(asset);
  if (it != pictures_.end()) return it->second;
  std::shared_ptr<Picture> pic = LoadPicture(asset);
  pictures_[asset] = pic;  // a missing picture is not looked for again either
  return pic;
}

HFONT GdiCache::FontFor(const FontDef& f) {
  if (f.IsDefault()) return defaultFont_;
  // Height 12, weight 400, charset 134, face "X" gives the key "12/400/134/X".
  const std::string key =
      std::to_string(f.height) + "/" + std::to_string(f.weight) + "/" + std::to_string(f.charset) + "/" + f.face;
  auto it = fonts_.find(key);
  if (it != fonts_.end()) return it->second;
  // A negative height asks for that character height rather than that cell height.
  HFONT font = CreateFontW(-f.height, 0, 0, 0, f.weight, FALSE, FALSE, FALSE, static_cast<BYTE>(f.charset),
                           OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                           mirako::Utf8ToWide(f.face).c_str());
  fonts_[key] = font;
  return font;
}

HBRUSH GdiCache::BrushFor(uint32_t rgb) {
  auto it = brushes_.find(rgb);
  if (it != brushes_.end()) return it->second;
  // The colour is packed 0xRRGGBB, so 0x336699 becomes RGB(0x33, 0x66, 0x99). The bytes are
  // unpacked because a COLORREF holds them in the other order.
  HBRUSH b = CreateSolidBrush(RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF));
  brushes_[rgb] = b;
  return b;
}

HICON GdiCache::IconFor(const std::string& asset, int cx, int cy) {
  if (asset.empty()) return nullptr;
  // The same asset at 16x16 and 32x32 makes two entries, "a/16x16" and "a/32x32".
  const std::string key = asset + "/" + std::to_string(cx) + "x" + std::to_string(cy);
  auto it = icons_.find(key);
  if (it != icons_.end()) return it->second;
  HICON icon = IconFromAsset(asset, cx, cy);
  icons_[key] = icon;
  return icon;
}

HCURSOR GdiCache::CursorFor(const std::string& name) {
  if (name.empty()) return nullptr;
  // These are shared system cursors, kept out of the map so the destructor never destroys them.
  if (name == "arrow") return LoadCursorW(nullptr, IDC_ARROW);
  if (name == "hand") return LoadCursorW(nullptr, IDC_HAND);
  auto it = cursors_.find(name);
  if (it != cursors_.end()) return it->second;
  HCURSOR c = CursorFromAsset(name);
  cursors_[name] = c;
  return c;
}

}  // namespace park::win32
