#include "park/movie/builtin_player.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

namespace park {
namespace {

constexpr size_t kHeaderSize = 8;  // signature, version, file length
// Tags looked at for the background colour before giving up.
constexpr int kTagsSearched = 512;
// Most a compressed body is inflated to while looking for the first frame.
constexpr uint64_t kInflateLimit = 256u << 20;

uint32_t ReadU32(const std::string& s, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(s[at + i]);
  return v;
}

unsigned ReadU16(const std::string& s, size_t at) {
  return static_cast<unsigned char>(s[at]) | (static_cast<unsigned>(static_cast<unsigned char>(s[at + 1])) << 8);
}

// Where a movie's bytes come from: a file (read piece by piece) or bytes in memory.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual uint64_t Size() = 0;
  // Copies up to n bytes from `at` and tells how many there were.
  virtual size_t ReadAt(uint64_t at, char* out, size_t n) = 0;
};

class MemorySource final : public ByteSource {
 public:
  explicit MemorySource(const std::string& bytes) : bytes_(bytes) {}
  uint64_t Size() override { return bytes_.size(); }
  size_t ReadAt(uint64_t at, char* out, size_t n) override {
    if (at >= bytes_.size()) return 0;
    return bytes_.copy(out, n, static_cast<size_t>(at));
  }

 private:
  const std::string& bytes_;
};

class FileSource final : public ByteSource {
 public:
  explicit FileSource(const std::string& path) : file_(HostPath(path), std::ios::binary) {
    if (file_.seekg(0, std::ios::end)) size_ = static_cast<uint64_t>(std::max<std::streamoff>(0, file_.tellg()));
  }
  bool IsOpen() const { return file_.is_open(); }
  uint64_t Size() override { return size_; }
  size_t ReadAt(uint64_t at, char* out, size_t n) override {
    file_.clear();
    if (!file_.seekg(static_cast<std::streamoff>(at))) return 0;
    file_.read(out, static_cast<std::streamsize>(n));
    return static_cast<size_t>(file_.gcount());
  }

 private:
  // The park joins its paths with "\", a separator on every platform (see common/file_io.h).
  static std::filesystem::path HostPath(std::string path) {
    if (std::filesystem::path::preferred_separator == '/') std::replace(path.begin(), path.end(), '\\', '/');
    return std::filesystem::u8path(path);
  }
  std::ifstream file_;
  uint64_t size_ = 0;
};

// The bytes after the 8-byte header, front to back.
class Body {
 public:
  virtual ~Body() = default;
  // Appends exactly n bytes to out; false when the body ends first.
  virtual bool Read(size_t n, std::string& out) = 0;
  virtual bool Skip(uint64_t n) = 0;
};

// An uncompressed body: skipping is a seek, so large tags cost nothing.
class PlainBody final : public Body {
 public:
  explicit PlainBody(ByteSource& source) : source_(source) {}
  bool Read(size_t n, std::string& out) override {
    const size_t old = out.size();
    out.resize(old + n);
    if (source_.ReadAt(at_, &out[old], n) != n) return false;
    at_ += n;
    return true;
  }
  bool Skip(uint64_t n) override {
    at_ += n;
    return at_ <= source_.Size();
  }

 private:
  ByteSource& source_;
  uint64_t at_ = kHeaderSize;
};

// A zlib body, inflated only as far as it is read: the rest of the stream is never
// looked at, so a lesson's length costs nothing and a damaged end goes unnoticed.
class InflatedBody final : public Body {
 public:
  InflatedBody(ByteSource& source, uint64_t limit) : source_(source), limit_(limit) {
    ok_ = inflateInit(&z_) == Z_OK;
  }
  ~InflatedBody() override {
    if (ok_) inflateEnd(&z_);
  }
  InflatedBody(const InflatedBody&) = delete;
  InflatedBody& operator=(const InflatedBody&) = delete;

  bool Read(size_t n, std::string& out) override {
    const size_t old = out.size();
    out.resize(old + n);
    return Inflate(reinterpret_cast<unsigned char*>(&out[old]), n);
  }
  bool Skip(uint64_t n) override {
    unsigned char scratch[16384];
    while (n > 0) {
      const size_t part = static_cast<size_t>(std::min<uint64_t>(n, sizeof scratch));
      if (!Inflate(scratch, part)) return false;
      n -= part;
    }
    return true;
  }

 private:
  bool Inflate(unsigned char* out, size_t n) {
    if (!ok_ || n > limit_ - produced_) return false;
    z_.next_out = out;
    z_.avail_out = static_cast<uInt>(n);
    while (z_.avail_out > 0) {
      if (z_.avail_in == 0) {
        const size_t got = source_.ReadAt(inAt_, input_, sizeof input_);
        if (got == 0) return false;  // the file ends here
        inAt_ += got;
        z_.next_in = reinterpret_cast<Bytef*>(input_);
        z_.avail_in = static_cast<uInt>(got);
      }
      const int rc = inflate(&z_, Z_NO_FLUSH);
      if (rc == Z_STREAM_END) break;
      if (rc != Z_OK) return false;  // broken
    }
    if (z_.avail_out > 0) return false;  // the stream ended first
    produced_ += n;
    return true;
  }

  ByteSource& source_;
  uint64_t limit_;
  uint64_t produced_ = 0;
  uint64_t inAt_ = kHeaderSize;
  z_stream z_{};
  bool ok_ = false;
  char input_[16384];
};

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

// Frame size, rate, count and the background colour, which stands among the tags before
// the first frame; nothing after them is read.
bool ParseBody(Body& body, SwfInfo& info) {
  std::string rect;
  if (!body.Read(1, rect)) return false;
  const unsigned nbits = static_cast<unsigned char>(rect[0]) >> 3;
  if (!body.Read((5 + 4 * nbits + 7) / 8 - 1, rect)) return false;
  BitReader bits(rect, 0);
  uint32_t skipped;
  int32_t xmin, xmax, ymin, ymax;
  if (!bits.Read(5, skipped) || !bits.ReadSigned(nbits, xmin) || !bits.ReadSigned(nbits, xmax) ||
      !bits.ReadSigned(nbits, ymin) || !bits.ReadSigned(nbits, ymax)) {
    return false;
  }
  std::string counts;
  if (!body.Read(4, counts)) return false;
  info.frameWidthTwips = std::max(0, static_cast<int>(static_cast<int64_t>(xmax) - xmin));
  info.frameHeightTwips = std::max(0, static_cast<int>(static_cast<int64_t>(ymax) - ymin));
  info.frameRate = ReadU16(counts, 0) / 256.0;
  info.frameCount = static_cast<int>(ReadU16(counts, 2));
  for (int n = 0; n < kTagsSearched; ++n) {
    std::string tag;
    if (!body.Read(2, tag)) break;
    const unsigned head = ReadU16(tag, 0);
    const unsigned code = head >> 6;
    uint64_t length = head & 0x3F;
    if (length == 0x3F) {
      if (!body.Read(4, tag)) break;
      length = ReadU32(tag, 2);
    }
    if (code == 0 || code == 1) break;  // End, ShowFrame: the first frame is complete
    if (code == 9 && length >= 3) {     // SetBackgroundColor
      std::string rgb;
      if (!body.Read(3, rgb)) break;
      info.hasBackground = true;
      info.backgroundRgb = (static_cast<uint32_t>(static_cast<unsigned char>(rgb[0])) << 16) |
                           (static_cast<uint32_t>(static_cast<unsigned char>(rgb[1])) << 8) |
                           static_cast<unsigned char>(rgb[2]);
      break;
    }
    if (!body.Skip(length)) break;
  }
  return true;
}

SwfInfo Parse(ByteSource& source) {
  SwfInfo info;
  std::string header(kHeaderSize, '\0');
  if (source.ReadAt(0, &header[0], kHeaderSize) != kHeaderSize || header[1] != 'W' || header[2] != 'S') return info;
  const uint32_t declaredLength = ReadU32(header, 4);
  switch (header[0]) {
    case 'F': {
      // A plain file shorter than its header says was cut off.
      if (source.Size() < declaredLength) return info;
      PlainBody body(source);
      if (!ParseBody(body, info)) return info;
      break;
    }
    case 'C': {
      // Here the declared length is the inflated size, which only inflating the whole
      // stream could check.
      InflatedBody body(source, std::min<uint64_t>(declaredLength > kHeaderSize ? declaredLength - kHeaderSize : 0,
                                                   kInflateLimit));
      if (!ParseBody(body, info)) return info;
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

}  // namespace

SwfInfo ParseSwf(const std::string& fileBytes) {
  MemorySource source(fileBytes);
  return Parse(source);
}

SwfInfo ReadSwfFile(const std::string& path) {
  FileSource source(path);
  return source.IsOpen() ? Parse(source) : SwfInfo{};
}

BuiltinPlayer::BuiltinPlayer(std::function<uint32_t()> tickCount) : tick_(std::move(tickCount)) {}

void BuiltinPlayer::SetMovie(const std::string& path) {
  path_ = path;
  info_ = ReadSwfFile(path);
  if (!info_.valid) info_.frameCount = 0;
  const double fps = info_.frameRate > 0 ? info_.frameRate : kZeroRateFps;
  rate256_ = std::max(1u, static_cast<unsigned>(std::lround(fps * 256.0)));
  position_ = 0;
  atEnd_ = false;
  lastTick_ = tick_();
  // A movie plays once set, even one without frames: it stays at frame 0. A file that is no
  // movie leaves nothing to play.
  playing_ = info_.valid;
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
  if (total == 0) {
    position_ = 0;
    return;
  }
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
  if (playing_ || !info_.valid) return;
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

uint32_t BuiltinPlayer::MsUntil(int frame) {
  Advance();
  const uint64_t total = static_cast<uint64_t>(info_.frameCount);
  if (!playing_ || frame < 0 || static_cast<uint64_t>(frame) >= total) return 0;
  const uint64_t target = static_cast<uint64_t>(frame) * kPositionPerFrame;
  if (position_ / kPositionPerFrame == static_cast<uint64_t>(frame)) return 0;
  uint64_t distance = 0;
  if (target > position_) distance = target - position_;
  else if (loop_) distance = total * kPositionPerFrame - position_ + target;
  else return 0;
  const uint64_t ms = (distance + rate256_ - 1) / rate256_;
  return static_cast<uint32_t>(std::min<uint64_t>(ms, UINT32_MAX));
}

}  // namespace park
