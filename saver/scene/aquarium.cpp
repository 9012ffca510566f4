/*
 * Draws an animated reef into an off-screen 32-bit top-down DIB and hands it to a window DC.
 * Resize builds everything for a client size from a fixed seed: the internal buffer, a larger
 * present buffer when the client is wider than 640 pixels, pens and brushes, the still background,
 * seaweed strands, swimmers with the fish that follow them, and bubbles. Render restores the
 * background, moves swimmers and bubbles, paints back to front with GDI, adds light straight into
 * the pixels and enlarges the result. Present blits the finished frame. Release frees every GDI
 * object and is called by Resize and the destructor.
 */
#include "saver/scene/aquarium.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace reefview {
namespace {

constexpr double kPi = 3.14159265358979323846;
// Internal pictures stay at most this wide; larger screens get the frame enlarged by whole
// pixels. At 1920 x 1080 that is a third of the width, which keeps the CPU low under Wine.
constexpr int kMaxInternalWidth = 640;

struct Rgb {
  double r, g, b;
};

// Linear blend: t = 0 gives a and t = 1 gives b. t is not clamped; Pack and Ref clamp each channel
// to 0..255 afterwards.
Rgb Mix(Rgb a, Rgb b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Matches a 32-bit DIB pixel read as a uint32_t: red in bits 16 to 23 and blue in the low byte,
// the reverse of a COLORREF.
uint32_t Pack(Rgb c) {
  auto ch = [](double v) { return static_cast<uint32_t>(std::clamp(v, 0.0, 255.0)); };
  return (ch(c.r) << 16) | (ch(c.g) << 8) | ch(c.b);
}

// GDI colours keep red in the low byte. Ref is for pens and brushes, Pack for writing pixels
// directly.
COLORREF Ref(Rgb c) {
  auto ch = [](double v) { return static_cast<BYTE>(std::clamp(v, 0.0, 255.0)); };
  return RGB(ch(c.r), ch(c.g), ch(c.b));
}

Rgb FromRef(COLORREF c) {
  return {static_cast<double>(GetRValue(c)), static_cast<double>(GetGValue(c)),
          static_cast<double>(GetBValue(c))};
}

// Water colour at a height (0 top, 1 bottom): light near the surface, deep blue below.
Rgb WaterAt(double t) {
  const Rgb top{96, 196, 226}, mid{28, 118, 176}, deep{10, 52, 104};
  // Two straight segments that meet at 0.45. For example, t = 0.225 lies halfway from top to mid
  // and gives 62, 157, 201.
  return t < 0.45 ? Mix(top, mid, t / 0.45) : Mix(mid, deep, std::min(1.0, (t - 0.45) / 0.55));
}

// Far things take on the water's colour.
COLORREF Fade(COLORREF c, double depth, double y_frac) {
  // depth moves the colour up to 55% of the way to the water colour at that height; depth 0 leaves
  // it unchanged.
  return Ref(Mix(FromRef(c), WaterAt(y_frac), depth * 0.55));
}

// Puts back the two objects saved when the caller selected its pen and brush, so the caller can
// then delete those.
void Select(HDC dc, HGDIOBJ a, HGDIOBJ b) {
  SelectObject(dc, a);
  SelectObject(dc, b);
}

}  // namespace

Aquarium::Aquarium() = default;

Aquarium::~Aquarium() { Release(); }

// Three shift-xor steps on seed_, then the low 24 bits divided by 2^24, so the result lies in [0,
// 1). Resize resets the seed, so the same client size always builds the same scene.
double Aquarium::Random() {
  seed_ ^= seed_ << 13;
  seed_ ^= seed_ >> 17;
  seed_ ^= seed_ << 5;
  return (seed_ & 0xFFFFFF) / static_cast<double>(0x1000000);
}

// Puts the original bitmap back before deleting each DC, so the DIB is no longer selected when it
// is deleted. Every handle and pointer ends up null, and fish_ and strands_ are cleared, so a
// second call frees nothing twice.
void Aquarium::Release() {
  if (dc_) {
    SelectObject(dc_, old_bitmap_);
    DeleteDC(dc_);
    dc_ = nullptr;
  }
  if (bitmap_) DeleteObject(bitmap_);
  bitmap_ = nullptr;
  pixels_ = nullptr;
  if (present_dc_) {
    SelectObject(present_dc_, old_present_);
    DeleteDC(present_dc_);
    present_dc_ = nullptr;
  }
  if (present_bitmap_) DeleteObject(present_bitmap_);
  present_bitmap_ = nullptr;
  present_pixels_ = nullptr;
  for (Fish& f : fish_) {
    for (HGDIOBJ o : {static_cast<HGDIOBJ>(f.body), static_cast<HGDIOBJ>(f.belly),
                      static_cast<HGDIOBJ>(f.fin), static_cast<HGDIOBJ>(f.mark),
                      static_cast<HGDIOBJ>(f.outline), static_cast<HGDIOBJ>(f.mark_edge)}) {
      DeleteObject(o);
    }
  }
  fish_.clear();
  for (Strand& s : strands_) {
    DeleteObject(s.fill);
    DeleteObject(s.edge);
  }
  strands_.clear();
  // Viewing the addresses of the four members as HGDIOBJ* lets one loop delete each object and
  // null its member.
  for (HGDIOBJ* o : {reinterpret_cast<HGDIOBJ*>(&bubble_pen_), reinterpret_cast<HGDIOBJ*>(&bubble_shine_),
                     reinterpret_cast<HGDIOBJ*>(&eye_white_), reinterpret_cast<HGDIOBJ*>(&eye_black_)}) {
    if (*o) DeleteObject(*o);
    *o = nullptr;
  }
  swimmers_.clear();
  bubbles_.clear();
}

bool Aquarium::Resize(int client_width, int client_height) {
  // Returns early only while buffers exist. After a failed build dc_ is null, so the next call
  // tries again.
  if (dc_ && client_width == client_w_ && client_height == client_h_) return true;
  Release();
  client_w_ = std::max(1, client_width);
  client_h_ = std::max(1, client_height);
  // Width divided by 640, rounded up: 640 gives 1 and 641 gives 2. 1920 x 1080 gives 3, with a 640
  // x 360 internal picture.
  scale_ = (client_w_ + kMaxInternalWidth - 1) / kMaxInternalWidth;
  w_ = std::max(64, client_w_ / scale_);
  h_ = std::max(48, client_h_ / scale_);
  // A fixed seed restarts the same layout, and last_t_ of -1 makes the next Render step with dt 0.
  seed_ = 0x2545F491u;
  last_t_ = -1.0;

  // Builds a memory DC with a top-down 32-bit DIB selected into it. Row y starts at pixels + y *
  // w, and old keeps the DC's original bitmap for Release.
  auto make_buffer = [](int w, int h, HDC& dc, HBITMAP& bitmap, HGDIOBJ& old, uint32_t*& pixels) {
    HDC screen = GetDC(nullptr);
    dc = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = -h;  // top-down rows
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    bitmap = dc ? CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0) : nullptr;
    if (!bitmap || !bits) return false;
    pixels = static_cast<uint32_t*>(bits);
    old = SelectObject(dc, bitmap);
    return true;
  };
  // The present buffer exists only when enlarging. If either build fails, everything is released,
  // pixels_ stays null and Render does nothing.
  if (!make_buffer(w_, h_, dc_, bitmap_, old_bitmap_, pixels_) ||
      (scale_ > 1 &&
       !make_buffer(client_w_, client_h_, present_dc_, present_bitmap_, old_present_, present_pixels_))) {
    Release();
    return false;
  }
  SetBkMode(dc_, TRANSPARENT);

  bubble_pen_ = CreatePen(PS_SOLID, 1, RGB(200, 240, 255));
  bubble_shine_ = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
  eye_white_ = CreateSolidBrush(RGB(250, 250, 240));
  eye_black_ = CreateSolidBrush(RGB(12, 16, 24));

  // This needs the buffers made above, and it sets sand_top_, which the bubble spawning at the end
  // reads.
  BuildBackground();

  // Seaweed: a back row among the corals, a few strands in front of the far fish.
  const COLORREF greens[] = {RGB(46, 140, 74), RGB(70, 160, 60), RGB(30, 118, 90), RGB(98, 170, 70)};
  int strand_count = 14;
  for (int i = 0; i < strand_count; ++i) {
    Strand s{};
    // Each of the 14 strands stays in its own fourteenth of the width, somewhere in the middle 60%
    // of it.
    double slot = (i + 0.2 + Random() * 0.6) / strand_count;
    s.x = slot * w_;
    // i % 3 == 1 puts strands 1, 4, 7, 10 and 13 in front: 5 of the 14.
    s.front = (i % 3 == 1);
    // Front strands are 30 to 46% of the height, back ones 18 to 34%.
    s.height = h_ * (s.front ? 0.30 + Random() * 0.16 : 0.18 + Random() * 0.16);
    s.width = h_ * (0.012 + Random() * 0.01);
    s.phase = Random() * 2 * kPi;
    s.sway = h_ * (0.02 + Random() * 0.025);
    COLORREF g = greens[i % 4];
    if (!s.front) g = Fade(g, 0.45, 0.6);
    s.fill = CreateSolidBrush(g);
    s.edge = CreatePen(PS_SOLID, 1, Ref(Mix(FromRef(g), Rgb{0, 40, 20}, 0.45)));
    strands_.push_back(s);
  }

  // Fish: several kinds, near and far; one small school.
  struct Kind {
    COLORREF body, belly, fin, mark;
    double length, height_ratio;
    int pattern;
  };
  const Kind kinds[] = {
      {RGB(255, 120, 20), RGB(255, 170, 80), RGB(240, 90, 10), RGB(255, 255, 255), 0.085, 0.52, 1},  // banded orange
      {RGB(40, 90, 220), RGB(90, 150, 240), RGB(255, 210, 30), RGB(20, 30, 90), 0.11, 0.55, 2},      // blue, yellow tail
      {RGB(255, 220, 40), RGB(255, 240, 140), RGB(250, 200, 20), RGB(255, 240, 140), 0.09, 0.70, 0}, // yellow
      {RGB(220, 220, 200), RGB(245, 245, 235), RGB(200, 200, 170), RGB(40, 40, 50), 0.10, 0.95, 3},  // tall, dark bands
      {RGB(200, 70, 160), RGB(240, 140, 210), RGB(250, 200, 60), RGB(250, 200, 60), 0.075, 0.48, 2}, // pink, gold stripe
      {RGB(240, 80, 60), RGB(255, 150, 120), RGB(220, 60, 50), RGB(255, 230, 200), 0.13, 0.42, 0},  // long red
  };
  // A Swimmer is the motion that one or more fish follow, and its speed drops with depth: depth
  // 0.8 gives 64% of the near speed. The lambda returns an index, which stays valid as swimmers_
  // grows.
  auto add_swimmer = [&](double depth, double extent) {
    Swimmer s{};
    s.dir = Random() < 0.5 ? -1.0 : 1.0;
    s.x = Random() * w_;
    s.y = h_ * (0.14 + Random() * 0.56);
    s.speed = h_ * (0.045 + Random() * 0.04) * (1.0 - depth * 0.45);
    s.bob_amp = h_ * (0.01 + Random() * 0.02);
    s.bob_freq = 0.25 + Random() * 0.3;
    s.phase = Random() * 2 * kPi;
    s.extent = extent;
    swimmers_.push_back(s);
    return static_cast<int>(swimmers_.size()) - 1;
  };
  // ox and oy place the fish relative to its swimmer. Colours are faded once, for the swimmer's
  // height when the fish is made, and keep that shade when the swimmer later changes height.
  auto add_fish = [&](const Kind& k, int swimmer, double ox, double oy, double size, double depth) {
    Fish f{};
    f.swimmer = swimmer;
    f.ox = ox;
    f.oy = oy;
    f.length = h_ * k.length * size;
    f.height = f.length * k.height_ratio;
    f.tail = f.length * 0.28;
    f.wag_freq = 1.6 + Random() * 1.2;
    f.phase = Random() * 2 * kPi;
    f.depth = depth;
    f.pattern = k.pattern;
    double yf = swimmers_[swimmer].y / h_;
    f.body = CreateSolidBrush(Fade(k.body, depth, yf));
    f.belly = CreateSolidBrush(Fade(k.belly, depth, yf));
    f.fin = CreateSolidBrush(Fade(k.fin, depth, yf));
    f.mark = CreateSolidBrush(Fade(k.mark, depth, yf));
    f.outline = CreatePen(PS_SOLID, 1, Fade(Ref(Mix(FromRef(k.body), Rgb{0, 0, 0}, 0.45)), depth, yf));
    f.mark_edge = CreatePen(PS_SOLID, 1, Fade(RGB(20, 20, 20), depth, yf));
    fish_.push_back(f);
  };
  // Far fish first: they are drawn first.
  for (int i = 0; i < 4; ++i) {
    double depth = 0.55 + Random() * 0.3;
    // Far fish use kinds 1, 3, 5 and 1. Their depths of 0.55 to 0.85 put them behind the front
    // strands.
    const Kind& k = kinds[(i * 2 + 1) % 6];
    add_fish(k, add_swimmer(depth, h_ * 0.1), 0, 0, 0.55 + Random() * 0.15, depth);
  }
  {
    // A school of small blue fish with red tails drifting together.
    const Kind neon{RGB(60, 200, 255), RGB(210, 240, 255), RGB(240, 60, 70), RGB(240, 60, 70), 0.045, 0.34, 2};
    // Nine fish share one swimmer, spread up to a tenth of the height either side and a twentieth
    // up or down. Their fish depth of 0.25 draws them among the near fish.
    int sw = add_swimmer(0.3, h_ * 0.12);
    for (int i = 0; i < 9; ++i) {
      add_fish(neon, sw, (Random() - 0.5) * h_ * 0.2, (Random() - 0.5) * h_ * 0.1, 0.9 + Random() * 0.2, 0.25);
    }
  }
  // Near fish use kinds 0 to 5 and then 0 again, at depths from 0 to 0.15.
  for (int i = 0; i < 7; ++i) {
    double depth = Random() * 0.15;
    const Kind& k = kinds[i % 6];
    add_fish(k, add_swimmer(depth, h_ * 0.15), 0, 0, 0.85 + Random() * 0.5, depth);
  }

  // Bubble columns rise from the sand; a few loose ones drift anywhere.
  bubble_sources_ = {static_cast<int>(w_ * 0.18), static_cast<int>(w_ * 0.63), static_cast<int>(w_ * 0.86)};
  bubbles_.resize(46);
  for (size_t i = 0; i < bubbles_.size(); ++i) {
    // i % 4 cycles through the three columns and a loose bubble: of the 46, indices 3, 7, … 43
    // make 11 loose ones.
    bubbles_[i].source = static_cast<int>(i % 4);  // 3: a loose bubble
    // true scatters the first bubbles over the whole water height instead of starting them all at
    // the sand.
    SpawnBubble(bubbles_[i], true);
  }
  return true;
}

void Aquarium::SpawnBubble(Bubble& b, bool anywhere) {
  if (b.source < 3) {
    // Column bubbles start within half a percent of the height either side of their source.
    b.x = bubble_sources_[b.source] + (Random() - 0.5) * h_ * 0.01;
  } else {
    b.x = Random() * w_;
  }
  // A respawned bubble starts at most 2% of the height above sand_top_.
  b.y = anywhere ? Random() * sand_top_ : sand_top_ - Random() * h_ * 0.02;
  // Column bubbles can be larger: radius 0.3 to 0.9% of the height, against 0.3 to 0.7% for loose
  // ones.
  b.r = h_ * (0.003 + Random() * (b.source < 3 ? 0.006 : 0.004));
  b.speed = h_ * (0.07 + Random() * 0.06);
  b.phase = Random() * 2 * kPi;
  b.wobble = h_ * (0.003 + Random() * 0.006);
}

// The pixel passes fill background_, which is copied into the DIB for the GDI shapes and then
// copied back. background_ thus ends as the finished still picture that Render restores every
// frame.
void Aquarium::BuildBackground() {
  background_.assign(static_cast<size_t>(w_) * h_, 0);
  sand_mask_.assign(w_, 0);
  // Most placements here and in the animation hang off this row at 80% of the height.
  sand_top_ = static_cast<int>(h_ * 0.80);

  // Water.
  for (int y = 0; y < h_; ++y) {
    uint32_t c = Pack(WaterAt(static_cast<double>(y) / h_));
    std::fill_n(&background_[static_cast<size_t>(y) * w_], w_, c);
  }
  // A far reef ridge, lost in the blue.
  for (int x = 0; x < w_; ++x) {
    double fx = static_cast<double>(x) / w_;
    // Three sines around 66% of the height trace the ridge line. Every pixel from that line down
    // is darkened, and the sand later paints over the lower part.
    double ridge = h_ * (0.66 - 0.05 * std::sin(fx * 7.1 + 0.6) - 0.03 * std::sin(fx * 17.3 + 2.0) -
                         0.015 * std::sin(fx * 41.0));
    for (int y = std::max(0, static_cast<int>(ridge)); y < h_; ++y) {
      double yf = static_cast<double>(y) / h_;
      background_[static_cast<size_t>(y) * w_ + x] = Pack(Mix(WaterAt(yf), Rgb{14, 70, 110}, 0.55));
    }
  }
  // Sand with a soft wavy edge and a grain.
  for (int x = 0; x < w_; ++x) {
    double fx = static_cast<double>(x) / w_;
    // The sand edge wavers by up to about 2.8% of the height around sand_top_, and the clamp keeps
    // it inside the rows.
    int top = static_cast<int>(sand_top_ + h_ * (0.018 * std::sin(fx * 9.0 + 1.0) + 0.01 * std::sin(fx * 23.0)));
    top = std::clamp(top, 0, h_ - 1);
    sand_mask_[x] = 0;
    for (int y = top; y < h_; ++y) {
      double t = static_cast<double>(y - top) / std::max(1, h_ - top);
      Rgb c = Mix(Rgb{222, 200, 150}, Rgb{160, 130, 88}, t);
      // This makes one Random call per sand pixel, so the numbers the strands and fish draw later
      // depend on the picture size.
      double grain = (Random() - 0.5) * 22;
      c = {c.r + grain, c.g + grain, c.b + grain * 0.8};
      if (y < top + 3) c = Mix(c, WaterAt(0.8), 0.4);  // the edge blends into the water
      background_[static_cast<size_t>(y) * w_ + x] = Pack(c);
    }
  }
  // GDI draws onto the DIB, so the pixel work has to be in the DIB first.
  std::memcpy(pixels_, background_.data(), background_.size() * sizeof(uint32_t));

  // Rocks and corals drawn with GDI onto the same picture, then kept.
  HDC dc = dc_;
  struct Rock {
    double x, w, h;
  };
  const Rock rocks[] = {{0.08, 0.16, 0.11}, {0.42, 0.11, 0.08}, {0.74, 0.2, 0.13}, {0.95, 0.1, 0.09}};
  for (const Rock& r : rocks) {
    int cx = static_cast<int>(r.x * w_), rw = static_cast<int>(r.w * w_), rh = static_cast<int>(r.h * h_);
    // Rocks are centred 3% of the height below the sand line and reach a third of their height
    // further down, so they look sunk in.
    int base = sand_top_ + static_cast<int>(h_ * 0.03);
    HBRUSH b = CreateSolidBrush(RGB(104, 98, 96));
    HPEN p = CreatePen(PS_SOLID, 1, RGB(62, 58, 64));
    HGDIOBJ ob = SelectObject(dc, b), op = SelectObject(dc, p);
    Ellipse(dc, cx - rw / 2, base - rh, cx + rw / 2, base + rh / 3);
    HBRUSH lit = CreateSolidBrush(RGB(138, 130, 122));
    SelectObject(dc, lit);
    SelectObject(dc, GetStockObject(NULL_PEN));
    // A lighter ellipse with no outline, in the upper left of the rock, stands for its lit face.
    Ellipse(dc, cx - rw / 3, base - rh + rh / 8, cx + rw / 6, base - rh / 3);
    Select(dc, ob, op);
    DeleteObject(b);
    DeleteObject(lit);
    DeleteObject(p);
  }
  // Branching corals.
  const struct {
    double x;
    COLORREF c;
    double size;
  } corals[] = {{0.14, RGB(245, 110, 120), 1.0}, {0.30, RGB(250, 160, 70), 0.8}, {0.55, RGB(200, 90, 200), 0.9},
                {0.70, RGB(250, 120, 100), 1.15}, {0.90, RGB(255, 190, 90), 0.75}};
  for (const auto& c : corals) {
    int x = static_cast<int>(c.x * w_);
    int y = sand_top_ + static_cast<int>(h_ * 0.03);
    // -pi/2 points straight up because y grows downwards. Depth 4 gives 1 + 2 + 4 + 8 = 15
    // branches and 8 tip dots, unless len drops below 2 first.
    DrawCoral(dc, x, y, h_ * 0.085 * c.size, -kPi / 2, 4, c.c);
  }
  // Round brain corals.
  const struct {
    double x, r;
    COLORREF c;
  } domes[] = {{0.24, 0.045, RGB(200, 170, 90)}, {0.50, 0.035, RGB(150, 190, 110)}, {0.82, 0.05, RGB(190, 120, 160)}};
  for (const auto& d : domes) {
    int x = static_cast<int>(d.x * w_), r = static_cast<int>(d.r * h_);
    int y = sand_top_ + static_cast<int>(h_ * 0.045);
    HBRUSH b = CreateSolidBrush(d.c);
    HPEN p = CreatePen(PS_SOLID, std::max(1, r / 10), Ref(Mix(FromRef(d.c), Rgb{40, 30, 30}, 0.35)));
    HGDIOBJ ob = SelectObject(dc, b), op = SelectObject(dc, p);
    // The radials meet the ellipse at its left and right ends on the line through the centre. With
    // GDI's counterclockwise arcs, the chord is the half above y: 3r wide and r high.
    Chord(dc, x - r * 3 / 2, y - r, x + r * 3 / 2, y + r, x + r * 2, y, x - r * 2, y);
    for (int k = 1; k < 4; ++k) {
      int rr = r * (4 - k) / 4;
      Arc(dc, x - rr * 3 / 2, y - rr, x + rr * 3 / 2, y + rr, x + r * 2, y, x - r * 2, y);
    }
    Select(dc, ob, op);
    DeleteObject(b);
    DeleteObject(p);
  }
  // GDI may batch its drawing, and the bits must not be read before it has finished.
  GdiFlush();
  std::memcpy(background_.data(), pixels_, background_.size() * sizeof(uint32_t));
}

void Aquarium::DrawCoral(HDC dc, int x, int y, double len, double angle, int depth, COLORREF c) {
  // Recursion stops after depth levels, or once a branch would be shorter than 2 pixels.
  if (depth == 0 || len < 2) return;
  int width = std::max(1, static_cast<int>(len * 0.22));
  HPEN pen = CreatePen(PS_SOLID, width, c);
  HGDIOBJ old = SelectObject(dc, pen);
  int x2 = x + static_cast<int>(std::cos(angle) * len);
  int y2 = y + static_cast<int>(std::sin(angle) * len);
  MoveToEx(dc, x, y, nullptr);
  LineTo(dc, x2, y2);
  SelectObject(dc, old);
  DeleteObject(pen);
  // Each level shifts 18% toward a pale tint, so the tips come out lighter than the trunk.
  COLORREF tip = Ref(Mix(FromRef(c), Rgb{255, 240, 220}, 0.18));
  // Children branch 0.45 to 0.65 rad to either side, each 68 to 80% of the parent's length. The
  // Random calls run depth first, left branch before right.
  double spread = 0.45 + Random() * 0.2;
  DrawCoral(dc, x2, y2, len * (0.68 + Random() * 0.12), angle - spread, depth - 1, tip);
  DrawCoral(dc, x2, y2, len * (0.68 + Random() * 0.12), angle + spread, depth - 1, tip);
  // Only the last level ends in a round dot as wide as its pen.
  if (depth == 1) {
    HBRUSH b = CreateSolidBrush(tip);
    HGDIOBJ ob = SelectObject(dc, b), op = SelectObject(dc, GetStockObject(NULL_PEN));
    int r = width;
    Ellipse(dc, x2 - r, y2 - r, x2 + r + 1, y2 + r + 1);
    Select(dc, ob, op);
    DeleteObject(b);
  }
}

void Aquarium::UpdateSwimmers(double dt) {
  for (Swimmer& s : swimmers_) {
    s.x += s.dir * s.speed * dt;
    // A swimmer turns only once it is its extent plus 20% of the height past the edge, so its fish
    // are out of sight before they flip.
    double margin = s.extent + h_ * 0.2;
    if ((s.dir > 0 && s.x > w_ + margin) || (s.dir < 0 && s.x < -margin)) {
      // Out of sight: turn round and come back at another height.
      s.dir = -s.dir;
      s.y = h_ * (0.14 + Random() * 0.56);
      // The new speed is 85 to 115% of the old, then held between 2.5% and 10% of the height per
      // second.
      s.speed *= 0.85 + Random() * 0.3;
      s.speed = std::clamp(s.speed, h_ * 0.025, h_ * 0.1);
    }
  }
  for (Bubble& b : bubbles_) {
    b.y -= b.speed * dt;
    // The radius grows 4% per second, compounded each frame. A bubble two radii above the top
    // respawns at the sand with a fresh radius.
    b.r *= 1.0 + 0.04 * dt;  // they swell a little as they rise
    if (b.y < -b.r * 2) SpawnBubble(b, false);
  }
}

void Aquarium::DrawStrand(const Strand& s, double t) {
  constexpr int kSegments = 12;
  POINT pts[2 * (kSegments + 1)];
  int base = sand_top_ + static_cast<int>(h_ * 0.03);
  // Left-edge points fill the array from the start and right-edge points from the end backwards,
  // so the polygon runs up one side and down the other.
  for (int i = 0; i <= kSegments; ++i) {
    double f = static_cast<double>(i) / kSegments;
    // The f^1.4 factor keeps the root still (bend 0 at f = 0) and lets the tip sway most.
    double bend = std::sin(t * 0.7 + s.phase + f * 2.2) * s.sway * std::pow(f, 1.4);
    // The width narrows to 15% at the tip and ripples by up to 20% either way along the strand.
    double half = s.width * (1.0 - f * 0.85) * (0.8 + 0.4 * std::sin(f * 9 + s.phase));
    double y = base - f * s.height;
    pts[i] = {static_cast<LONG>(s.x + bend - half), static_cast<LONG>(y)};
    pts[2 * kSegments + 1 - i] = {static_cast<LONG>(s.x + bend + half), static_cast<LONG>(y)};
  }
  HGDIOBJ ob = SelectObject(dc_, s.fill), op = SelectObject(dc_, s.edge);
  Polygon(dc_, pts, 2 * (kSegments + 1));
  Select(dc_, ob, op);
}

void Aquarium::DrawFish(const Fish& f, double t) {
  const Swimmer& s = swimmers_[f.swimmer];
  // ox is mirrored by dir, so a school keeps its layout when its swimmer turns.
  double cx = s.x + f.ox * s.dir;
  double bob_phase = s.bob_freq * t * 2 * kPi + s.phase + f.phase * 0.3;
  double cy = s.y + f.oy + s.bob_amp * std::sin(bob_phase);
  // Nose follows the gentle rise and fall.
  double vy = s.bob_amp * s.bob_freq * 2 * kPi * std::cos(bob_phase);
  // The tilt follows the vertical bob speed against the forward speed, damped to 60%. The floor of
  // 1 keeps a near-zero speed from turning the fish vertical.
  double tilt = std::atan2(-vy, std::max(1.0, s.speed)) * 0.6;
  double ca = std::cos(tilt), sa = std::sin(tilt), d = s.dir;
  double wag = std::sin(t * f.wag_freq * 2 * kPi + f.phase);
  double half_len = f.length / 2, half_h = f.height / 2;
  auto place = [&](double u, double v) {
    // u along the body towards the nose, v downwards; the back half sways with the tail.
    double sway = u < 0 ? wag * f.height * 0.12 * (u / half_len) * (u / half_len) : 0;
    v += sway;
    return POINT{static_cast<LONG>(cx + d * (u * ca + v * sa)), static_cast<LONG>(cy - u * sa + v * ca)};
  };
  auto thickness = [&](double u) {
    double k = std::clamp(u / half_len, -1.0, 1.0);
    // A rounded profile pinched to 0 at both ends and fuller toward the nose, plus a stub that
    // grows from 0 at the nose to 0.2 half_h at the tail end to meet the tail fin. At the middle
    // it gives 1.1 half_h.
    return half_h * std::pow(std::max(0.0, 1.0 - k * k), 0.55) * (1.0 + 0.18 * k) + half_h * 0.1 * (1 - k);
  };

  constexpr int kSteps = 12;
  POINT body[2 * (kSteps + 1)];
  for (int i = 0; i <= kSteps; ++i) {
    // i = 0 is the nose and i = kSteps the tail end. The lower edge is stored backwards, as with
    // the strands, at 95% of the upper thickness.
    double u = half_len - f.length * i / kSteps;
    double th = thickness(u);
    body[i] = place(u, -th);
    body[2 * kSteps + 1 - i] = place(u, th * 0.95);
  }
  // Tail, dorsal and belly fins behind the body.
  double tail_base = -half_len * 0.92;
  // A forked tail: tips 75% of half_h above and below the line, a notch at 72% of the tail length,
  // and all of it shifted by wag.
  POINT tail[4] = {place(tail_base, -half_h * 0.12), place(tail_base - f.tail, -half_h * 0.75 + wag * half_h * 0.35),
                   place(tail_base - f.tail * 0.72, wag * half_h * 0.3),
                   place(tail_base - f.tail, half_h * 0.75 + wag * half_h * 0.35)};
  POINT tail_full[5] = {tail[0], tail[1], tail[2], tail[3], place(tail_base, half_h * 0.12)};
  POINT dorsal[3] = {place(half_len * 0.25, -thickness(half_len * 0.25) * 0.9),
                     place(-half_len * 0.35, -half_h * (f.pattern == 3 ? 1.7 : 1.3)),
                     place(-half_len * 0.6, -thickness(-half_len * 0.6) * 0.8)};
  POINT ventral[3] = {place(half_len * 0.05, thickness(half_len * 0.05) * 0.9),
                      place(-half_len * 0.45, half_h * (f.pattern == 3 ? 1.6 : 1.15)),
                      place(-half_len * 0.55, thickness(-half_len * 0.55) * 0.8)};
  // Fins go first so the body covers their roots.
  HGDIOBJ ob = SelectObject(dc_, f.fin), op = SelectObject(dc_, f.outline);
  Polygon(dc_, tail_full, 5);
  Polygon(dc_, dorsal, 3);
  Polygon(dc_, ventral, 3);

  SelectObject(dc_, f.body);
  Polygon(dc_, body, 2 * (kSteps + 1));

  // Belly and markings stay inside the body outline.
  HRGN clip = CreatePolygonRgn(body, 2 * (kSteps + 1), WINDING);
  if (clip) {
    SelectClipRgn(dc_, clip);
    SelectObject(dc_, GetStockObject(NULL_PEN));
    SelectObject(dc_, f.belly);
    // The belly polygon follows a line a quarter of the thickness below the midline and closes far
    // below the body; the clip cuts it to shape.
    POINT belly[kSteps + 3];
    for (int i = 0; i <= kSteps; ++i) {
      double u = half_len - f.length * i / kSteps;
      belly[i] = place(u, thickness(u) * 0.25);
    }
    belly[kSteps + 1] = place(-half_len, half_h * 2);
    belly[kSteps + 2] = place(half_len, half_h * 2);
    Polygon(dc_, belly, kSteps + 3);
    SelectObject(dc_, f.mark);
    // Patterns 1 and 3 get three slanted bands edged with mark_edge. Pattern 2 gets a stripe with
    // no edge, since the null pen is still selected. Pattern 0 gets no marking.
    if (f.pattern == 1 || f.pattern == 3) {
      SelectObject(dc_, f.mark_edge);
      const double bands[3] = {0.45, 0.0, -0.55};
      for (double b : bands) {
        double u = b * half_len, wband = f.length * (f.pattern == 3 ? 0.07 : 0.09);
        POINT band[4] = {place(u + wband, -half_h * 1.2), place(u - wband * 0.3, -half_h * 1.2),
                         place(u - wband, half_h * 1.2), place(u + wband * 0.3, half_h * 1.2)};
        Polygon(dc_, band, 4);
      }
    } else if (f.pattern == 2) {
      POINT stripe[4] = {place(half_len * 0.55, -half_h * 0.05), place(-half_len, -half_h * 0.25),
                         place(-half_len, half_h * 0.02), place(half_len * 0.55, half_h * 0.12)};
      Polygon(dc_, stripe, 4);
    }
    // The DC uses its own copy of the clip region, so the region can be deleted once clipping is
    // cleared.
    SelectClipRgn(dc_, nullptr);
    DeleteObject(clip);
  }
  // Outline again over the markings, then the eye.
  SelectObject(dc_, GetStockObject(NULL_BRUSH));
  SelectObject(dc_, f.outline);
  Polygon(dc_, body, 2 * (kSteps + 1));
  POINT eye = place(half_len * 0.58, -half_h * 0.18);
  // The eye radius is 12% of the body height, at least 2. The pupil sits a quarter radius toward
  // the swimming direction.
  int er = std::max(2, static_cast<int>(f.height * 0.12));
  SelectObject(dc_, eye_white_);
  SelectObject(dc_, GetStockObject(NULL_PEN));
  Ellipse(dc_, eye.x - er, eye.y - er, eye.x + er, eye.y + er);
  int pr = std::max(1, er * 3 / 5);
  POINT pupil{eye.x + static_cast<LONG>(d * er * 0.25), eye.y};
  SelectObject(dc_, eye_black_);
  Ellipse(dc_, pupil.x - pr, pupil.y - pr, pupil.x + pr, pupil.y + pr);
  // Restores the objects saved at the first selection; every object selected in between belongs to
  // the fish or is a stock object.
  Select(dc_, ob, op);
}

void Aquarium::DrawBubbles() {
  HGDIOBJ ob = SelectObject(dc_, GetStockObject(NULL_BRUSH)), op = SelectObject(dc_, bubble_pen_);
  for (const Bubble& b : bubbles_) {
    // The wobble depends on height, so each bubble weaves as it rises.
    double x = b.x + b.wobble * std::sin(b.y * 0.06 + b.phase);
    int r = std::max(1, static_cast<int>(b.r));
    int ix = static_cast<int>(x), iy = static_cast<int>(b.y);
    // Selected again for each bubble, because the previous bubble may have left the shine pen in
    // place.
    SelectObject(dc_, bubble_pen_);
    Ellipse(dc_, ix - r, iy - r, ix + r + 1, iy + r + 1);
    // Bubbles of radius 2 or more get a short highlight stroke at the upper left.
    if (r >= 2) {
      SelectObject(dc_, bubble_shine_);
      int hr = std::max(1, r / 3);
      MoveToEx(dc_, ix - r / 2, iy - r / 2 + hr, nullptr);
      LineTo(dc_, ix - r / 2 + hr, iy - r / 2);
    }
  }
  Select(dc_, ob, op);
}

// Light from above: slanted rays that drift, a shimmer under the surface and moving
// caustics on the sand, all added onto the frame.
void Aquarium::AddLight(double t) {
  auto add = [](uint32_t& px, int amount) {
    int r = static_cast<int>((px >> 16) & 0xFF) + amount;
    int g = static_cast<int>((px >> 8) & 0xFF) + amount;
    // Blue gets 7/8 of the amount, and each channel stops at 255.
    int b = static_cast<int>(px & 0xFF) + amount * 7 / 8;
    px = (static_cast<uint32_t>(std::min(r, 255)) << 16) | (static_cast<uint32_t>(std::min(g, 255)) << 8) |
         static_cast<uint32_t>(std::min(b, 255));
  };
  // One sine table of 1024 steps, shared by every Aquarium and filled on the first call. Indices
  // below are masked with 1023 to wrap into it.
  static float table[1024];
  static bool table_ready = false;
  if (!table_ready) {
    for (int i = 0; i < 1024; ++i) table[i] = static_cast<float>(std::sin(i * 2 * kPi / 1024));
    table_ready = true;
  }
  const int ray_bottom = sand_top_;
  constexpr int kRays = 6;
  for (int i = 0; i < kRays; ++i) {
    // Ray centres span 110% of the width, starting 5% left of it, so the outer rays reach the
    // edges. slope moves each ray 0.23 to 0.33 pixels right per row.
    double base = (i + 0.5) / kRays * w_ * 1.1 - w_ * 0.05;
    double drift = std::sin(t * 0.11 + i * 1.7) * w_ * 0.04;
    double slope = 0.28 + 0.05 * std::sin(t * 0.07 + i);
    double strength = 26 + 14 * std::sin(t * 0.35 + i * 2.1);
    double top_half = w_ * (0.012 + 0.006 * (i % 3));
    for (int y = 0; y < ray_bottom; y += 1) {
      double fy = static_cast<double>(y) / ray_bottom;
      double cx = base + drift + slope * y;
      double half = top_half + fy * w_ * 0.035;
      // fade only shrinks as y grows, so once it drops below 1 the rest of the ray adds nothing.
      // With strength 26 that happens past about 80% of the way to the sand.
      double fade = strength * (1.0 - fy) * (1.0 - fy);
      if (fade < 1) break;
      int x0 = std::max(0, static_cast<int>(cx - half)), x1 = std::min(w_ - 1, static_cast<int>(cx + half));
      uint32_t* row = pixels_ + static_cast<size_t>(y) * w_;
      for (int x = x0; x <= x1; ++x) {
        // k is 1 at the ray's centre and 0 at its edges; squaring it softens the sides.
        double k = 1.0 - std::fabs(x - cx) / half;
        int a = static_cast<int>(fade * k * k);
        if (a > 0) add(row[x], a);
      }
    }
  }
  // Shimmer just under the surface.
  int band = std::max(2, h_ / 30);
  int s1 = static_cast<int>(t * 212), s2 = static_cast<int>(t * 130);
  for (int y = 0; y < band; ++y) {
    uint32_t* row = pixels_ + static_cast<size_t>(y) * w_;
    float fall = 1.0f - static_cast<float>(y) / band;
    for (int x = 0; x < w_; ++x) {
      float v = table[(x * 15 + s1) & 1023] + table[(x * 6 - s2 + y * 65) & 1023];
      int a = static_cast<int>((v + 2.0f) * 9 * fall);
      if (a > 0) add(row[x], a);
    }
  }
  // Caustics on the sand: a net of bright lines from crossing waves.
  int p1 = static_cast<int>(t * 70), p2 = static_cast<int>(t * 53), p3 = static_cast<int>(t * 41);
  // Narrow pictures sample the waves at spread-out coordinates: a width of 640 uses 1, 320 uses 3
  // and 64 uses 15.
  int scale = std::max(1, 960 / std::max(1, w_));
  // Starts h_/40 above the sand line to cover the wavy edge, and fades in over 4% of the height.
  for (int y = sand_top_ - h_ / 40; y < h_; ++y) {
    uint32_t* row = pixels_ + static_cast<size_t>(y) * w_;
    int yy = y * scale;
    double fade = std::min(1.0, static_cast<double>(y - (sand_top_ - h_ / 40)) / (h_ * 0.04));
    for (int x = 0; x < w_; ++x) {
      int xx = x * scale;
      float v = table[(xx * 9 + yy * 14 + p1) & 1023] + table[(xx * 11 - yy * 17 - p2) & 1023] +
                table[(xx * 4 + yy * 31 + p3 + xx / 3) & 1023];
      // Brightest where the three waves sum near 0, which gives thin lines; sums larger in size
      // than 1/1.2 add nothing.
      float lit = 1.0f - std::fabs(v) * 1.2f;
      if (lit > 0) add(row[x], static_cast<int>(lit * lit * 46 * fade));
    }
  }
}

void Aquarium::Render(double seconds) {
  if (!pixels_) return;
  // dt is 0 on the first frame and at most 0.25 s, so a stall does not throw fish and bubbles far
  // ahead.
  double dt = last_t_ < 0 ? 0.0 : std::clamp(seconds - last_t_, 0.0, 0.25);
  last_t_ = seconds;
  UpdateSwimmers(dt);

  // Finishes pending GDI work before the bits are overwritten. The second flush does the same
  // before AddLight writes pixels.
  GdiFlush();
  std::memcpy(pixels_, background_.data(), background_.size() * sizeof(uint32_t));
  // Painter's order: back strands, fish of depth 0.5 or more, front strands, nearer fish, then
  // bubbles, with light added over all of it.
  for (const Strand& s : strands_) {
    if (!s.front) DrawStrand(s, seconds);
  }
  for (const Fish& f : fish_) {
    if (f.depth >= 0.5) DrawFish(f, seconds);
  }
  for (const Strand& s : strands_) {
    if (s.front) DrawStrand(s, seconds);
  }
  for (const Fish& f : fish_) {
    if (f.depth < 0.5) DrawFish(f, seconds);
  }
  DrawBubbles();
  GdiFlush();
  AddLight(seconds);
  if (scale_ > 1) Enlarge();
}

// Whole pixels, no filtering: the cheapest way to fill a large screen under Wine.
void Aquarium::Enlarge() {
  const int s = scale_;
  for (int y = 0; y < client_h_; ++y) {
    uint32_t* out = present_pixels_ + static_cast<size_t>(y) * client_w_;
    if (y % s != 0 && y / s < h_) {
      std::memcpy(out, out - client_w_, static_cast<size_t>(client_w_) * sizeof(uint32_t));
      continue;
    }
    // Rows at or past h_ * s, which exist when the client height is not a multiple of s, reuse the
    // last internal row.
    const uint32_t* in = pixels_ + static_cast<size_t>(std::min(y / s, h_ - 1)) * w_;
    int x = 0;
    if (s == 2) {
      for (int ix = 0; ix < w_; ++ix, x += 2) out[x] = out[x + 1] = in[ix];
    } else if (s == 3) {
      for (int ix = 0; ix < w_; ++ix, x += 3) out[x] = out[x + 1] = out[x + 2] = in[ix];
    } else {
      for (int ix = 0; ix < w_; ++ix) {
        for (int k = 0; k < s; ++k) out[x++] = in[ix];
      }
    }
    for (; x < client_w_; ++x) out[x] = in[w_ - 1];
  }
}

// Blits the enlarged buffer when there is one, else the internal picture. With a client narrower
// than 64 pixels, only the left part of the picture shows.
void Aquarium::Present(HDC target) const {
  if (!dc_) return;
  BitBlt(target, 0, 0, client_w_, client_h_, scale_ > 1 ? present_dc_ : dc_, 0, 0, SRCCOPY);
}

}  // namespace reefview
