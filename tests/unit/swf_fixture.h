// Small movie files made in memory for the tests: a header, a background colour, one
// ShowFrame tag per frame and the End tag. `compressed` gives the zlib form ("CWS").
#pragma once
#include <zlib.h>

#include <cstdint>
#include <fstream>
#include <string>

namespace swf_fixture {

inline void PutU16(std::string& s, unsigned v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>((v >> 8) & 0xFF);
}
inline void PutU32(std::string& s, uint32_t v) {
  for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}
inline void PutTag(std::string& s, unsigned code, const std::string& body) {
  if (body.size() < 0x3F) {
    PutU16(s, (code << 6) | static_cast<unsigned>(body.size()));
  } else {
    PutU16(s, (code << 6) | 0x3F);
    PutU32(s, static_cast<uint32_t>(body.size()));
  }
  s += body;
}

// The frame-size rectangle in twips, bit-packed with 15 bits per value.
inline std::string FrameRect(int widthTwips, int heightTwips) {
  const int nbits = 15;
  const uint32_t values[4] = {0, static_cast<uint32_t>(widthTwips), 0, static_cast<uint32_t>(heightTwips)};
  std::string out;
  uint32_t acc = 0;
  int used = 0;
  auto put = [&](uint32_t v, int bits) {
    for (int b = bits - 1; b >= 0; --b) {
      acc = (acc << 1) | ((v >> b) & 1u);
      if (++used == 8) {
        out += static_cast<char>(acc);
        acc = 0;
        used = 0;
      }
    }
  };
  put(nbits, 5);
  for (uint32_t v : values) put(v, nbits);
  if (used) out += static_cast<char>(acc << (8 - used));
  return out;
}

// The bytes after the 8-byte file header: frame size, rate, count and the tags.
inline std::string SwfBody(int frames, double fps, uint32_t rgb, int widthPx = 550, int heightPx = 400) {
  std::string b = FrameRect(widthPx * 20, heightPx * 20);
  PutU16(b, static_cast<unsigned>(fps * 256.0 + 0.5) & 0xFFFF);  // 8.8 fixed point
  PutU16(b, static_cast<unsigned>(frames) & 0xFFFF);
  std::string colour;
  colour += static_cast<char>((rgb >> 16) & 0xFF);
  colour += static_cast<char>((rgb >> 8) & 0xFF);
  colour += static_cast<char>(rgb & 0xFF);
  PutTag(b, 9, colour);  // SetBackgroundColor
  for (int i = 0; i < frames; ++i) PutTag(b, 1, "");  // ShowFrame
  PutTag(b, 0, "");                                   // End
  return b;
}

inline std::string MakeSwf(int frames, double fps, uint32_t rgb, bool compressed = false, int widthPx = 550,
                           int heightPx = 400) {
  const std::string body = SwfBody(frames, fps, rgb, widthPx, heightPx);
  std::string out = compressed ? "CWS" : "FWS";
  out += static_cast<char>(10);  // version
  PutU32(out, static_cast<uint32_t>(8 + body.size()));
  if (!compressed) return out + body;
  uLongf packedSize = compressBound(static_cast<uLong>(body.size()));
  std::string packed(packedSize, '\0');
  compress2(reinterpret_cast<Bytef*>(&packed[0]), &packedSize, reinterpret_cast<const Bytef*>(body.data()),
            static_cast<uLong>(body.size()), Z_BEST_COMPRESSION);
  packed.resize(packedSize);
  return out + packed;
}

inline bool WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(f);
}

}  // namespace swf_fixture

using swf_fixture::MakeSwf;
using swf_fixture::WriteFile;
