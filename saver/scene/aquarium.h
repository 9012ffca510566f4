// The aquarium: a calm underwater scene drawn with GDI into an off-screen bitmap.
// The scene is drawn at a reduced internal size and enlarged onto the window, which keeps
// the per-frame work small on large screens; the static parts live in a cached bitmap.
#pragma once
#include <windows.h>

#include <cstdint>
#include <vector>

namespace reefview {

class Aquarium {
 public:
  Aquarium();
  ~Aquarium();
  Aquarium(const Aquarium&) = delete;
  Aquarium& operator=(const Aquarium&) = delete;

  // (Re)builds the buffers for a window client area of this size. False if GDI refused.
  bool Resize(int client_width, int client_height);
  // Advances the animation to `seconds` since the start and draws the frame off screen.
  void Render(double seconds);
  // Copies the last frame onto the window.
  void Present(HDC target) const;
  // Frees every GDI object the scene holds.
  void Release();

 private:
  struct Swimmer {
    double x, y, dir, speed, bob_amp, bob_freq, phase;
    double extent;  // how far its fish reach from its centre, for turning off screen
  };
  struct Fish {
    int swimmer;
    double ox, oy;       // place within its swimmer (a school shares one swimmer)
    double length, height, tail, wag_freq, phase, depth;
    int pattern;         // 0 plain, 1 banded, 2 long stripe, 3 tall with bands
    HBRUSH body, belly, fin, mark;
    HPEN outline, mark_edge;
  };
  struct Strand {
    double x, height, width, phase, sway;
    bool front;
    HBRUSH fill;
    HPEN edge;
  };
  struct Bubble {
    double x, y, r, speed, phase, wobble;
    int source;
  };

  void BuildBackground();
  void DrawCoral(HDC dc, int x, int y, double len, double angle, int depth, COLORREF c);
  void SpawnBubble(Bubble& b, bool anywhere);
  void UpdateSwimmers(double dt);
  void DrawStrand(const Strand& s, double t);
  void DrawFish(const Fish& f, double t);
  void DrawBubbles();
  void AddLight(double t);
  void Enlarge();
  double Random();

  int client_w_ = 0, client_h_ = 0;
  int w_ = 0, h_ = 0;  // internal size
  int sand_top_ = 0;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_bitmap_ = nullptr;
  uint32_t* pixels_ = nullptr;
  int scale_ = 1;
  // Client-sized copy, enlarged by whole pixels: cheaper under Wine than a stretching blit.
  HDC present_dc_ = nullptr;
  HBITMAP present_bitmap_ = nullptr;
  HGDIOBJ old_present_ = nullptr;
  uint32_t* present_pixels_ = nullptr;
  std::vector<uint32_t> background_;
  std::vector<uint8_t> sand_mask_;  // per column: first row of sand
  std::vector<Swimmer> swimmers_;
  std::vector<Fish> fish_;
  std::vector<Strand> strands_;
  std::vector<Bubble> bubbles_;
  std::vector<int> bubble_sources_;
  HPEN bubble_pen_ = nullptr;
  HPEN bubble_shine_ = nullptr;
  HBRUSH eye_white_ = nullptr;
  HBRUSH eye_black_ = nullptr;
  double last_t_ = -1.0;
  uint32_t seed_ = 0x2545F491u;
};

}  // namespace reefview
