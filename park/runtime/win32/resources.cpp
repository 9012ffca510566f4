/*
 * Reads the park's assets from the program's own resources and turns them into pictures, icons and
 * cursors. Assets are found by a resource name made from the file name, as raw data resources. A
 * picture first tries a prebuilt 32-bit bitmap resource of the same name, then .ico data, then
 * GDI+ decoding, which gives frames and delays for animations. LoadPicture shares decoded pictures
 * through a process-wide map of weak pointers. DrawPicture places any of the three picture forms
 * (icon, prebuilt pixels or decoded frames) in a rectangle by picture mode. GDI+ must have been
 * started before a picture is decoded.
 */
#include "park/runtime/win32/resources.h"

#include <objidl.h>
#include <shlwapi.h>
#include <gdiplus.h>

#include <algorithm>
#include <cstring>
#include <map>

#include "common/text.h"

namespace park::win32 {

namespace {
// "main_map.jpg" -> "MAIN_MAP_JPG".
std::wstring ResourceName(const std::string& asset) {
  std::wstring name = mirako::Utf8ToWide(asset);
  for (auto& c : name) {
    // Every dot becomes an underscore, not only the extension's: "a.b.png" gives "A_B_PNG".
    if (c == L'.') c = L'_';
    else c = static_cast<wchar_t>(towupper(c));
  }
  return name;
}

HRSRC FindAsset(const std::string& asset) {
  // An empty asset name finds nothing, instead of looking up a resource with an empty name.
  if (asset.empty()) return nullptr;
  return FindResourceW(nullptr, ResourceName(asset).c_str(), MAKEINTRESOURCEW(10));  // RT_RCDATA
}
}  // namespace

// Copies the resource's bytes into a string. A missing, unloadable or zero-length resource all
// give an empty string.
std::string AssetBytes(const std::string& asset) {
  HRSRC res = FindAsset(asset);
  if (!res) return "";
  HGLOBAL loaded = LoadResource(nullptr, res);
  DWORD size = SizeofResource(nullptr, res);
  const void* data = loaded ? LockResource(loaded) : nullptr;
  if (!data || size == 0) return "";
  return std::string(static_cast<const char*>(data), size);
}

bool AssetExists(const std::string& asset) {
  return FindAsset(asset) != nullptr;
}

Picture::~Picture() {
  // The frames and the icon belong to the picture, so a shared Picture frees them when its last
  // holder lets it go. Prebuilt pixels are not freed, because they point into the program's
  // resources.
  for (HBITMAP b : frames) DeleteObject(b);
  if (icon) DestroyIcon(icon);
}

namespace {

// `suffix` must be written in lower case, because only the characters of `s` are folded.
bool EndsWithNoCase(const std::string& s, const char* suffix) {
  size_t n = strlen(suffix);
  if (s.size() < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (tolower(static_cast<unsigned char>(s[s.size() - n + i])) != suffix[i]) return false;
  return true;
}

struct IcoEntry {
  int width, height, hotX, hotY;
  uint32_t size, offset;
};

// The image entries of a .ico or .cur file, checked against the file's length.
std::vector<IcoEntry> IcoEntries(const std::string& bytes) {
  std::vector<IcoEntry> out;
  // The file's numbers are little-endian: the low byte comes first.
  auto u16 = [&](size_t at) { return static_cast<int>(static_cast<unsigned char>(bytes[at]) |
                                                      (static_cast<unsigned char>(bytes[at + 1]) << 8)); };
  auto u32 = [&](size_t at) { return static_cast<uint32_t>(u16(at)) | (static_cast<uint32_t>(u16(at + 2)) << 16); };
  // The six-byte header holds the image count at offset 4, and the 16-byte directory entries
  // follow it.
  if (bytes.size() < 6) return out;
  int count = u16(4);
  for (int i = 0; i < count; ++i) {
    size_t at = 6 + 16 * static_cast<size_t>(i);
    // A directory longer than the data stops the walk at the last complete entry.
    if (at + 16 > bytes.size()) break;
    IcoEntry e;
    e.width = static_cast<unsigned char>(bytes[at]);
    e.height = static_cast<unsigned char>(bytes[at + 1]);
    // A stored 0 means 256 pixels.
    if (e.width == 0) e.width = 256;
    if (e.height == 0) e.height = 256;
    // In a .cur file these two fields hold the hot spot. Only CursorFromAsset reads them.
    e.hotX = u16(at + 4);
    e.hotY = u16(at + 6);
    e.size = u32(at + 8);
    e.offset = u32(at + 12);
    // An entry whose data runs past the end, or is shorter than 40 bytes, is skipped. Writing the
    // test as size > length - offset, after checking the offset, keeps it from overflowing.
    if (e.offset > bytes.size() || e.size > bytes.size() - e.offset || e.size < 40) continue;
    out.push_back(e);
  }
  return out;
}

// The entry closest to the wanted size (larger preferred).
const IcoEntry* BestEntry(const std::vector<IcoEntry>& entries, int cx) {
  // Only the width decides, and an empty list gives null. Example: entries 16, 32 and 48 wide with
  // cx 40: 32 and 48 are both 8 away, so 48 wins.
  const IcoEntry* best = nullptr;
  for (const auto& e : entries) {
    if (!best) { best = &e; continue; }
    int d = std::abs(e.width - cx), bd = std::abs(best->width - cx);
    if (d < bd || (d == bd && e.width > best->width)) best = &e;
  }
  return best;
}

}  // namespace

HICON IconFromAsset(const std::string& asset, int cx, int cy) {
  std::string bytes = AssetBytes(asset);
  auto entries = IcoEntries(bytes);
  const IcoEntry* e = BestEntry(entries, cx);
  if (!e) return nullptr;
  // A size of 0 or less means the entry's own size.
  if (cx <= 0) cx = e->width;
  if (cy <= 0) cy = e->height;
  // The pointer is into `bytes`, which lives until the call returns. TRUE asks for an icon rather
  // than a cursor.
  return CreateIconFromResourceEx(reinterpret_cast<PBYTE>(&bytes[e->offset]), e->size, TRUE, 0x00030000, cx, cy,
                                  LR_DEFAULTCOLOR);
}

HCURSOR CursorFromAsset(const std::string& asset) {
  std::string bytes = AssetBytes(asset);
  auto entries = IcoEntries(bytes);
  // Widths never exceed 256, so this picks the largest entry.
  const IcoEntry* e = BestEntry(entries, 256);
  if (!e) return nullptr;
  // A cursor resource is the image preceded by its hot spot.
  std::string data;
  // The hot spot goes in as two 16-bit little-endian values, x then y, ahead of the image data.
  data.push_back(static_cast<char>(e->hotX & 0xFF));
  data.push_back(static_cast<char>(e->hotX >> 8));
  data.push_back(static_cast<char>(e->hotY & 0xFF));
  data.push_back(static_cast<char>(e->hotY >> 8));
  data.append(bytes, e->offset, e->size);
  // FALSE asks for a cursor, which reads the hot spot written in front of the image.
  return reinterpret_cast<HCURSOR>(CreateIconFromResourceEx(reinterpret_cast<PBYTE>(&data[0]),
                                                            static_cast<DWORD>(data.size()), FALSE, 0x00030000,
                                                            e->width, e->height, LR_DEFAULTCOLOR));
}

namespace {
// The build stores each JPEG also as a bitmap decoded beforehand (make_pixels.py): 32 bits
// per pixel, opaque, as GDI+ would decode it. It is drawn from where the program's resources
// lie: nothing to decode or copy.
std::shared_ptr<Picture> PictureFromBitmapResource(const std::string& asset) {
  HRSRC res = FindResourceW(nullptr, ResourceName(asset).c_str(), RT_BITMAP);
  if (!res) return nullptr;
  HGLOBAL loaded = LoadResource(nullptr, res);
  const DWORD size = SizeofResource(nullptr, res);
  const auto* header = static_cast<const BITMAPINFOHEADER*>(loaded ? LockResource(loaded) : nullptr);
  // The header must be a complete BITMAPINFOHEADER that lies inside the resource.
  if (!header || size < sizeof(BITMAPINFOHEADER) || header->biSize < sizeof(BITMAPINFOHEADER)) return nullptr;
  // A negative height marks a top-down bitmap. The height kept is its size.
  const LONG width = header->biWidth, height = header->biHeight < 0 ? -header->biHeight : header->biHeight;
  // Only uncompressed 32-bit pixels are taken. Anything else falls through to decoding.
  if (header->biBitCount != 32 || header->biCompression != BI_RGB || width <= 0 || height <= 0) return nullptr;
  const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
  // The pixels after the header must fit in the resource. Example: 640x480 needs 1,228,800 bytes.
  if (header->biSize > size || bytes > size - header->biSize) return nullptr;
  auto pic = std::make_shared<Picture>();
  pic->prebuilt.bmiHeader = *header;
  // biSize is reset to the plain header's size, so the copied header describes no fields beyond
  // those it holds.
  pic->prebuilt.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  // The pointer is into the locked resource, which stays mapped as long as the module is loaded,
  // so no copy is made.
  pic->pixels = reinterpret_cast<const char*>(header) + header->biSize;
  pic->width = static_cast<int>(width);
  pic->height = static_cast<int>(height);
  // A prebuilt picture has no frames, so it is never Animated.
  pic->delaysMs.push_back(100);  // as for any still picture
  return pic;
}

std::shared_ptr<Picture> DecodePicture(const std::string& asset) {
  // Decoding tries three sources in order: a prebuilt bitmap, then .ico data by extension, then
  // GDI+ on the raw bytes.
  if (std::shared_ptr<Picture> ready = PictureFromBitmapResource(asset)) return ready;
  if (EndsWithNoCase(asset, ".ico")) {
    std::string bytes = AssetBytes(asset);
    auto entries = IcoEntries(bytes);
    // An icon picture uses its largest entry, drawn at that entry's own size.
    const IcoEntry* e = BestEntry(entries, 256);
    if (!e) return nullptr;
    auto pic = std::make_shared<Picture>();
    pic->width = e->width;
    pic->height = e->height;
    pic->icon = IconFromAsset(asset, e->width, e->height);
    if (!pic->icon) return nullptr;
    return pic;
  }
  std::string bytes = AssetBytes(asset);
  if (bytes.empty()) return nullptr;
  IStream* stream = SHCreateMemStream(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<UINT>(bytes.size()));
  if (!stream) return nullptr;
  auto pic = std::make_shared<Picture>();
  {
    Gdiplus::Bitmap bitmap(stream);
    if (bitmap.GetLastStatus() == Gdiplus::Ok) {
      pic->width = static_cast<int>(bitmap.GetWidth());
      pic->height = static_cast<int>(bitmap.GetHeight());
      UINT frames = 1;
      GUID timeDim = Gdiplus::FrameDimensionTime;
      if (bitmap.GetFrameDimensionsCount() > 0) {
        UINT n = bitmap.GetFrameCount(&timeDim);
        if (n > 1) frames = n;
      }
      std::vector<int> delays;
      if (frames > 1) {
        UINT size = bitmap.GetPropertyItemSize(PropertyTagFrameDelay);
        if (size > 0) {
          std::vector<char> buf(size);
          auto* item = reinterpret_cast<Gdiplus::PropertyItem*>(buf.data());
          if (bitmap.GetPropertyItem(PropertyTagFrameDelay, size, item) == Gdiplus::Ok) {
            const auto* values = static_cast<const uint32_t*>(item->value);
            // Frame delays are stored in hundredths of a second: a stored 5 becomes 50 ms.
            for (UINT i = 0; i < item->length / 4; ++i) delays.push_back(static_cast<int>(values[i]) * 10);
          }
        }
      }
      for (UINT i = 0; i < frames; ++i) {
        if (frames > 1) bitmap.SelectActiveFrame(&timeDim, i);
        HBITMAP hb = nullptr;
        // Each frame is flattened onto white. A frame that fails stops the loop, keeping the
        // frames decoded so far.
        if (bitmap.GetHBITMAP(Gdiplus::Color(255, 255, 255, 255), &hb) != Gdiplus::Ok || !hb) break;
        pic->frames.push_back(hb);
        int d = i < delays.size() ? delays[i] : 100;
        // A frame with no delay gets 100 ms. A delay under 20 ms becomes 100 ms, so 10 ms turns
        // into 100 ms while 20 ms stays.
        pic->delaysMs.push_back(d < 20 ? 100 : d);  // as browsers do, treat tiny delays as 100 ms
      }
    }
  }
  stream->Release();
  // A picture with no frames at all counts as undecodable.
  if (pic->frames.empty()) return nullptr;
  return pic;
}
}  // namespace

// Decoding is the dear part of loading a window: a picture shown twice (say the same map on
// two windows) is decoded once while any of them holds it. Pictures are never changed in place.
std::shared_ptr<Picture> LoadPicture(const std::string& asset) {
  if (asset.empty()) return nullptr;
  // The map holds weak pointers, so it never keeps a picture alive. An entry whose picture is gone
  // is decoded again and replaced. Failed decodes are not recorded and are retried on each call.
  static std::map<std::string, std::weak_ptr<Picture>> decoded;
  auto it = decoded.find(asset);
  if (it != decoded.end()) {
    if (std::shared_ptr<Picture> alive = it->second.lock()) return alive;
  }
  std::shared_ptr<Picture> pic = DecodePicture(asset);
  if (pic) decoded[asset] = pic;
  return pic;
}

void DrawPicture(HDC dc, const Picture& pic, size_t frame, const RECT& dest, PictureMode mode) {
  const int dw = dest.right - dest.left, dh = dest.bottom - dest.top;
  // Nothing is drawn for an empty picture or an empty destination.
  if (pic.width <= 0 || pic.height <= 0 || dw <= 0 || dh <= 0) return;
  if (pic.icon) {
    int x = dest.left, y = dest.top, w = pic.width, h = pic.height;
    if (mode == PictureMode::Scaled) {
      w = dw;
      h = dh;
    } else if (mode == PictureMode::Centred) {
      // A picture larger than the destination gets a negative offset, and the clip shows its
      // middle. Example: a 200-wide icon in a 100-wide box starts 50 pixels to the left. TopLeft
      // and Tiled both draw a single icon at the corner.
      x += (dw - w) / 2;
      y += (dh - h) / 2;
    }
    int saved = SaveDC(dc);
    IntersectClipRect(dc, dest.left, dest.top, dest.right, dest.bottom);
    DrawIconEx(dc, x, y, pic.icon, w, h, 0, nullptr, DI_NORMAL);
    RestoreDC(dc, saved);
    return;
  }
  if (pic.pixels) {
    // The same placement as below, one copy per place (a 1:1 copy where the sizes match).
    auto put = [&](int x, int y, int w, int h) {
      StretchDIBits(dc, x, y, w, h, 0, 0, pic.width, pic.height, pic.pixels, &pic.prebuilt, DIB_RGB_COLORS, SRCCOPY);
    };
    int saved = SaveDC(dc);
    IntersectClipRect(dc, dest.left, dest.top, dest.right, dest.bottom);
    switch (mode) {
      case PictureMode::Scaled:
        // HALFTONE is chosen only when the picture is actually resized. The brush origin is set
        // after choosing it, as that mode requires.
        if (dw != pic.width || dh != pic.height) {
          SetStretchBltMode(dc, HALFTONE);
          SetBrushOrgEx(dc, 0, 0, nullptr);
        }
        put(dest.left, dest.top, dw, dh);
        break;
      case PictureMode::TopLeft: put(dest.left, dest.top, pic.width, pic.height); break;
      case PictureMode::Centred:
        put(dest.left + (dw - pic.width) / 2, dest.top + (dh - pic.height) / 2, pic.width, pic.height);
        break;
      case PictureMode::Tiled:
        // Tiles start at the top-left corner, and the clip trims the last row and column.
        for (int y = dest.top; y < dest.bottom; y += pic.height)
          for (int x = dest.left; x < dest.right; x += pic.width) put(x, y, pic.width, pic.height);
        break;
    }
    RestoreDC(dc, saved);
    return;
  }
  if (pic.frames.empty()) return;
  // The frame index wraps, so any running frame count is accepted.
  HBITMAP bmp = pic.frames[frame % pic.frames.size()];
  HDC mem = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(mem, bmp);
  int saved = SaveDC(dc);
  IntersectClipRect(dc, dest.left, dest.top, dest.right, dest.bottom);
  switch (mode) {
    case PictureMode::Scaled:
      SetStretchBltMode(dc, HALFTONE);
      SetBrushOrgEx(dc, 0, 0, nullptr);
      StretchBlt(dc, dest.left, dest.top, dw, dh, mem, 0, 0, pic.width, pic.height, SRCCOPY);
      break;
    case PictureMode::TopLeft:
      BitBlt(dc, dest.left, dest.top, pic.width, pic.height, mem, 0, 0, SRCCOPY);
      break;
    case PictureMode::Centred:
      BitBlt(dc, dest.left + (dw - pic.width) / 2, dest.top + (dh - pic.height) / 2, pic.width, pic.height, mem, 0, 0,
             SRCCOPY);
      break;
    case PictureMode::Tiled:
      for (int y = dest.top; y < dest.bottom; y += pic.height)
        for (int x = dest.left; x < dest.right; x += pic.width) BitBlt(dc, x, y, pic.width, pic.height, mem, 0, 0, SRCCOPY);
      break;
  }
  RestoreDC(dc, saved);
  // The frame bitmap is selected out before the memory DC is deleted, so the picture's bitmap
  // stays intact for later draws.
  SelectObject(mem, old);
  DeleteDC(mem);
}

}  // namespace park::win32
