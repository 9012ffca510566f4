#include "park/movie/builtin_player.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>

#include "common/file_io.h"

namespace park {
namespace {

constexpr size_t kHeaderSize = 8;  // signature, version, file length
// How much of a compressed body is kept: the frame size, rate, count and the first tags,
// where the background colour stands.
constexpr size_t kKeptBody = 64 * 1024;
// Tags looked at for the background colour before giving up.
constexpr int kTagsSearched = 512;

uint32_t ReadU32(const std::string& s, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(s[at + i]);
  return v;
}

unsigned ReadU16(const std::string& s, size_t at) {
  return static_cast<unsigned char>(s[at]) | (static_cast<unsigned>(static_cast<unsigned char>(s[at + 1])) << 8);
}

// Most a compressed body is inflated to; beyond it the stream is taken as whole.
constexpr uint64_t kInflateLimit = 256u << 20;

// Inflates the stream to its end (so that a cut-off file is told apart) but keeps only the
// first kKeptBody bytes. Stops at the length the header declares, so a small file cannot make
// us inflate without end. False when the stream is broken or ends early.
bool InflateBody(const std::string& file, uint32_t declaredLength, std::string& kept) {
  const uint64_t limit = std::min<uint64_t>(declaredLength > kHeaderSize ? declaredLength - kHeaderSize : 0,
                                            kInflateLimit);
  uint64_t total = 0;
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return false;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(file.data() + kHeaderSize));
  z.avail_in = static_cast<uInt>(file.size() - kHeaderSize);
  unsigned char chunk[16384];
  int rc = Z_OK;
  while (rc == Z_OK) {
    z.next_out = chunk;
    z.avail_out = sizeof chunk;
    rc = inflate(&z, Z_NO_FLUSH);
    const size_t produced = sizeof chunk - z.avail_out;
    total += produced;
    if (kept.size() < kKeptBody) {
      kept.append(reinterpret_cast<char*>(chunk), std::min(produced, kKeptBody - kept.size()));
    }
    if (rc == Z_OK && total >= limit) break;
    if (rc == Z_BUF_ERROR || (rc == Z_OK && produced == 0 && z.avail_in == 0)) break;  // input ran out
  }
  inflateEnd(&z);
  return rc == Z_STREAM_END || (rc == Z_OK && total >= limit);
}

class BitReader {
 public:
  BitReader(const std::string& s, size_t at) : s_(s), bit_(at * 8) {}
  bool Read(int bits, uint32_t& out) {
    out = 0;
    for (int i = 0; i < bits; ++i, ++bit_) {
      if (bit_ / 8 >= s_.size()) return false;
      out = (out << 1) | ((static_cast<unsigned char>(s_[bit_ / 8]) >> (7 - bit_ % 8)) & 1u);
    }
    return true;
  }
  bool ReadSigned(int bits, int32_t& out) {
    uint32_t v;
    if (!Read(bits, v)) return false;
    if (bits > 0 && bits < 32 && (v & (1u << (bits - 1)))) v |= ~0u << bits;
    out = static_cast<int32_t>(v);
    return true;
  }
  size_t NextByte() const { return (bit_ + 7) / 8; }

 private:
  const std::string& s_;
  size_t bit_;
};

// Frame size, rate, count and the background colour from the bytes after the 8-byte header.
bool ParseBody(const std::string& body, SwfInfo& info) {
  BitReader bits(body, 0);
  uint32_t nbits;
  int32_t xmin, xmax, ymin, ymax;
  if (!bits.Read(5, nbits) || !bits.ReadSigned(nbits, xmin) || !bits.ReadSigned(nbits, xmax) ||
      !bits.ReadSigned(nbits, ymin) || !bits.ReadSigned(nbits, ymax)) {
    return false;
  }
  size_t at = bits.NextByte();
  if (body.size() < at + 4) return false;
  info.frameWidthTwips = std::max(0, static_cast<int>(static_cast<int64_t>(xmax) - xmin));
  info.frameHeightTwips = std::max(0, static_cast<int>(static_cast<int64_t>(ymax) - ymin));
  info.frameRate = ReadU16(body, at) / 256.0;
  info.frameCount = static_cast<int>(ReadU16(body, at + 2));
  at += 4;
  for (int n = 0; n < kTagsSearched && at + 2 <= body.size(); ++n) {
    const unsigned head = ReadU16(body, at);
    const unsigned code = head >> 6;
    uint64_t length = head & 0x3F;
    at += 2;
    if (length == 0x3F) {
      if (at + 4 > body.size()) break;
      length = ReadU32(body, at);
      at += 4;
    }
    if (code == 0) break;  // End
    if (code == 9 && length >= 3 && at + 3 <= body.size()) {  // SetBackgroundColor
      info.hasBackground = true;
      info.backgroundRgb = (static_cast<uint32_t>(static_cast<unsigned char>(body[at])) << 16) |
                           (static_cast<uint32_t>(static_cast<unsigned char>(body[at + 1])) << 8) |
                           static_cast<unsigned char>(body[at + 2]);
      break;
    }
    if (length > body.size() - at) break;
    at += static_cast<size_t>(length);
  }
  return true;
}

}  // namespace

SwfInfo ParseSwf(const std::string& file) {
  SwfInfo info;
  if (file.size() < kHeaderSize || file[1] != 'W' || file[2] != 'S') return info;
  const uint32_t declaredLength = ReadU32(file, 4);
  switch (file[0]) {
    case 'F': {
      // A plain file shorter than its header says was cut off.
      if (file.size() < declaredLength) return info;
      if (!ParseBody(file.substr(kHeaderSize, kKeptBody), info)) return info;
      break;
    }
    case 'C': {
      std::string body;
      if (!InflateBody(file, declaredLength, body) || !ParseBody(body, info)) return info;
      break;
    }
    case 'Z':
      // LZMA bodies are not read: the movie is known but has no frames we can tell.
      info.valid = true;
      return info;
    default:
      return info;
  }
  info.valid = true;
  return info;
}

BuiltinPlayer::BuiltinPlayer(std::function<uint32_t()> tickCount) : tick_(std::move(tickCount)) {}

void BuiltinPlayer::SetMovie(const std::string& path) {
  path_ = path;
  const std::optional<std::string> bytes = mirako::ReadWholeFile(path);
  info_ = bytes ? ParseSwf(*bytes) : SwfInfo{};
  if (!info_.valid) info_.frameCount = 0;
  const double fps = info_.frameRate > 0 ? info_.frameRate : kZeroRateFps;
  rate256_ = std::max(1u, static_cast<unsigned>(std::lround(fps * 256.0)));
  position_ = 0;
  atEnd_ = false;
  lastTick_ = tick_();
  // A movie without frames has nothing to play; answering "not playing" also keeps callers
  // from dividing by its zero frames.
  playing_ = info_.frameCount > 0;
}

void BuiltinPlayer::SetLoop(bool loop) {
  Advance();
  loop_ = loop;
}

void BuiltinPlayer::Advance() {
  if (!playing_) return;
  const uint32_t now = tick_();
  const uint32_t elapsed = now - lastTick_;  // modulo 2^32: right across a wrap of the tick count
  lastTick_ = now;
  position_ += static_cast<uint64_t>(elapsed) * rate256_;
  const uint64_t total = static_cast<uint64_t>(info_.frameCount);
  const uint64_t length = total * kPositionPerFrame;
  if (position_ < length) return;
  if (loop_) {
    position_ %= length;
  } else {
    position_ = (total - 1) * kPositionPerFrame;
    playing_ = false;
    atEnd_ = true;
  }
}

int BuiltinPlayer::TotalFrames() { return info_.frameCount; }

void BuiltinPlayer::Play() {
  Advance();
  if (playing_ || info_.frameCount <= 0) return;
  // After the end of a movie that does not loop, playing again starts it over.
  if (atEnd_) position_ = 0;
  atEnd_ = false;
  playing_ = true;
  lastTick_ = tick_();
}

void BuiltinPlayer::Stop() {
  Advance();
  playing_ = false;
}

int BuiltinPlayer::CurrentFrame() {
  Advance();
  return static_cast<int>(position_ / kPositionPerFrame);
}

bool BuiltinPlayer::IsPlaying() {
  Advance();
  return playing_;
}

}  // namespace park
