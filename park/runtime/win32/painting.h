// Drawing the park's windows and controls: the window's background and picture, pictures,
// labels (colour gradients, wrapped text), group boxes, hyperlinks and picture buttons.
// Controls without a background of their own show what lies beneath them.
#pragma once
#include <windows.h>

#include "park/runtime/win32/win32_runtime.h"

namespace park::win32 {

// Offscreen drawing for one paint, so that layered drawing does not flicker.
class BufferedPaint {
 public:
  BufferedPaint(HDC target, const RECT& rc);
  ~BufferedPaint();
  BufferedPaint(const BufferedPaint&) = delete;
  BufferedPaint& operator=(const BufferedPaint&) = delete;
  HDC dc() const { return dc_; }

 private:
  HDC target_, dc_;
  HBITMAP bmp_;
  HGDIOBJ old_;
  RECT rc_;
};

// A control that draws nothing of its own where it has no background: what lies beneath it shows.
bool SeeThrough(const model::Control& c);

// A picture box or picture button whose opaque picture fills all of it: nothing beneath shows.
bool CoversItself(const NativeControl& nc, const RECT& client);

void PaintWindowBackground(GdiCache& cache, NativeWindow& nw, HDC dc, const RECT& area);
// A window's client area, or a group box's: its own background, then the controls drawn on it,
// bottom of the stacking first; nothing beneath a drawn control that covers all of `area`.
void PaintWindowSurface(GdiCache& cache, NativeWindow& nw, HDC dc, const RECT& area);
void PaintGroupSurface(GdiCache& cache, NativeControl& box, HDC dc, const RECT& client);
// A control's whole client area: what lies beneath it where it is see-through, then itself.
void PaintControl(GdiCache& cache, NativeControl& nc, HDC dc, const RECT& client);

}  // namespace park::win32
