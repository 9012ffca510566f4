// Drawing the park's windows and controls: the window's background and picture, pictures,
// labels (colour gradients, wrapped text), group boxes, hyperlinks and owner-drawn picture
// buttons. Controls without a background of their own show what lies beneath them.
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

// A picture box whose opaque picture fills all of it: nothing beneath it shows.
bool CoversItself(const NativeControl& nc, const RECT& client);

void PaintWindowBackground(GdiCache& cache, NativeWindow& nw, HDC dc, const RECT& area);
// A control's whole client area: what lies beneath it where it is see-through, then itself.
void PaintControl(GdiCache& cache, NativeControl& nc, HDC dc, const RECT& client);
void DrawOwnerButton(GdiCache& cache, NativeControl& nc, const DRAWITEMSTRUCT& item);

}  // namespace park::win32
