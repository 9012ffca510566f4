/*
 * Paints what the park's windows show: the window background, controls the window draws itself
 * (marked `drawn`), and controls with their own window, and it steps their animated pictures.
 * PaintWindowSurface and PaintGroupSurface collect a container's drawn controls through DrawnOn
 * and paint them bottom first with PaintDrawn. PaintControl asks Opaque whether anything beneath
 * must show; if so, PaintBeneath paints the window background and the lower siblings first, and
 * then PaintContent draws the control by its kind. Stacking comes from the window's `stacking`
 * list, where a smaller position lies higher, and rectangles nest through each control's
 * `container` index. StartAnimation and TickAnimation share one timer per window.
 */
#include "park/runtime/win32/painting.h"

#include <algorithm>
#include <vector>

namespace park::win32 {

BufferedPaint::BufferedPaint(HDC target, const RECT& rc) : target_(target), rc_(rc) {
  dc_ = CreateCompatibleDC(target);
  // Both sides are at least 1 pixel, so an empty paint rectangle still gets a bitmap and a usable
  // DC.
  bmp_ = CreateCompatibleBitmap(target, std::max(1L, rc.right - rc.left), std::max(1L, rc.bottom - rc.top));
  old_ = SelectObject(dc_, bmp_);
  // Moving the origin by minus the rectangle's corner lets callers draw in the target's
  // coordinates: with the rectangle at (40,30), a point drawn at (40,30) lands on bitmap pixel
  // (0,0).
  SetViewportOrgEx(dc_, -rc.left, -rc.top, nullptr);
}

BufferedPaint::~BufferedPaint() {
  // The origin goes back to 0,0 first because the BitBlt reads the bitmap from its pixel (0,0).
  // The whole buffered paint then reaches the target in one copy when this object goes.
  SetViewportOrgEx(dc_, 0, 0, nullptr);
  BitBlt(target_, rc_.left, rc_.top, rc_.right - rc_.left, rc_.bottom - rc_.top, dc_, 0, 0, SRCCOPY);
  // The old bitmap is put back before the bitmap is deleted, because GDI does not delete an object
  // still selected into a DC.
  SelectObject(dc_, old_);
  DeleteObject(bmp_);
  DeleteDC(dc_);
}

// Group boxes never count as see-through, because PaintGroup always fills them.
bool SeeThrough(const model::Control& c) {
  return !c.def.backColor && c.def.gradient.empty() && c.def.kind != ControlKind::GroupBox;
}

namespace {

// `sysDefault` is a GetSysColor index, used only when the definition sets no text colour.
COLORREF TextColour(const model::Control& c, int sysDefault) {
  return c.def.textColor ? ColorRefOf(*c.def.textColor) : GetSysColor(sysDefault);
}

// Wrapped text, broken where a line no longer fits (at the last blank when there is one),
// one line per font height as DrawText steps them.
void DrawWrappedText(HDC dc, const std::wstring& text, const RECT& rc, UINT flags, bool vcentre) {
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  // The line step is the font's tmHeight, at least 1 so the drawing loop always moves down. The
  // width floor of 1 keeps the fit measurement meaningful for a zero-width rectangle.
  const int step = std::max<LONG>(1, tm.tmHeight);
  const int width = std::max<LONG>(1, rc.right - rc.left);
  std::vector<std::wstring> lines;
  size_t start = 0;
  // Each pass takes one paragraph up to the next CR or LF. An empty text still yields one empty
  // line.
  while (start <= text.size()) {
    const size_t end = text.find_first_of(L"\r\n", start);
    std::wstring para = text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
    while (!para.empty()) {
      int fit = 0;
      SIZE sz{};
      // `fit` receives how many leading characters fit within `width` pixels.
      GetTextExtentExPointW(dc, para.c_str(), static_cast<int>(para.size()), width, &fit, nullptr, &sz);
      // The rest fits, so it becomes the paragraph's last line below.
      if (fit >= static_cast<int>(para.size())) break;
      // At least one character goes on each line even when none fits, so `para` always shrinks.
      // Example: "hello world" with fit 8: para[8] is 'r' and the last blank at or before 8 is at
      // 5, so cut becomes 6. "hello " goes on this line and "world" on the next.
      size_t cut = static_cast<size_t>(std::max(1, fit));
      const size_t blank = para.rfind(L' ', cut);
      // A break that falls right on a blank keeps the cut. A blank at position 0 is not used, so
      // no empty line is produced.
      if (blank != std::wstring::npos && blank > 0 && para[cut] != L' ') cut = blank + 1;
      lines.push_back(para.substr(0, cut));
      para.erase(0, cut);
    }
    // The paragraph's remainder, which is empty for a blank line, so blank lines keep their
    // height.
    lines.push_back(para);
    if (end == std::wstring::npos) break;
    // A CR LF pair counts as one break, and a lone CR or LF counts as one break each.
    start = end + ((text[end] == L'\r' && end + 1 < text.size() && text[end + 1] == L'\n') ? 2 : 1);
  }
  int top = rc.top;
  const int total = step * static_cast<int>(lines.size());
  // The block is centred only when it is shorter than the rectangle. Example: three lines of 16 in
  // a height of 80 start (80 - 48) / 2 = 16 pixels down. Taller blocks start at the top.
  if (vcentre && total < rc.bottom - rc.top) top += (rc.bottom - rc.top - total) / 2;
  for (const std::wstring& line : lines) {
    RECT lr{rc.left, top, rc.right, top + step};
    DrawTextW(dc, line.c_str(), static_cast<int>(line.size()), &lr, flags | DT_SINGLELINE);
    top += step;
  }
}

// Left to right through the colours, in equal steps, one column at a time.
void FillGradient(HDC dc, const RECT& rc, const std::vector<uint32_t>& colours) {
  const int width = std::max(1L, rc.right - rc.left);
  // The colours split the width into size minus 1 equal segments. PaintLabel calls this only with
  // two or more colours.
  const size_t steps = colours.size() - 1;
  for (int x = 0; x < width; ++x) {
    // `pos` runs from 0 at the first column to `steps` at the last. Example: 3 colours over 101
    // columns: column 50 gives pos 1.0, so segment 1 with t 0. Column 100 gives pos 2.0, which the
    // min keeps in segment 1 with t 1.0.
    const double pos = width > 1 ? static_cast<double>(x) * static_cast<double>(steps) / (width - 1) : 0.0;
    const size_t seg = std::min(steps - 1, static_cast<size_t>(pos));
    const double t = pos - static_cast<double>(seg);
    const uint32_t a = colours[seg], b = colours[seg + 1];
    auto mix = [t](uint32_t ca, uint32_t cb, int shift) {
      // Each channel is blended linearly and rounded by adding 0.5. As the RGB call shows, red
      // sits in bits 16-23, green in 8-15 and blue in 0-7.
      const double va = (ca >> shift) & 0xFF, vb = (cb >> shift) & 0xFF;
      return static_cast<BYTE>(va + (vb - va) * t + 0.5);
    };
    // Each column's brush is created and deleted here instead of coming from the cache, so the
    // cache does not gain one brush per blended colour.
    HBRUSH brush = CreateSolidBrush(RGB(mix(a, b, 16), mix(a, b, 8), mix(a, b, 0)));
    RECT col{rc.left + x, rc.top, rc.left + x + 1, rc.bottom};
    FillRect(dc, &col, brush);
    DeleteObject(brush);
  }
}

void PaintLabel(GdiCache& cache, NativeControl& nc, HDC dc, const RECT& rc) {
  const model::Control& c = *nc.control;
  const ControlDef& d = c.def;
  // Background comes first: a gradient for two or more colours, a solid fill for one, otherwise
  // the back colour. With none of these the label draws no background, and what is already in the
  // DC shows.
  if (d.gradient.size() >= 2) FillGradient(dc, rc, d.gradient);
  else if (d.gradient.size() == 1) FillRect(dc, &rc, cache.BrushFor(d.gradient[0]));
  else if (d.backColor) FillRect(dc, &rc, cache.BrushFor(*d.backColor));
  if (nc.picture) DrawPicture(dc, *nc.picture, nc.frame, rc, d.pictureMode);
  const std::wstring text = Wide(c.text);
  if (text.empty()) return;
  // The label's font is selected for drawing and the previous one put back at the end, so the DC
  // is left as it was found.
  HGDIOBJ oldFont = SelectObject(dc, nc.font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, !c.enabled ? GetSysColor(COLOR_GRAYTEXT) : TextColour(c, COLOR_BTNTEXT));
  UINT flags = DT_NOPREFIX;
  flags |= d.align == HAlign::Centre ? DT_CENTER : d.align == HAlign::Right ? DT_RIGHT : DT_LEFT;
  // Wrapped text centres its own block of lines. Without wrapping, DT_VCENTER works only together
  // with DT_SINGLELINE, so vertical centring also keeps the text on one line.
  if (d.wordWrap) {
    DrawWrappedText(dc, text, rc, flags, d.vcentre);
  } else {
    if (d.vcentre) flags |= DT_SINGLELINE | DT_VCENTER;
    RECT box = rc;
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &box, flags);
  }
  SelectObject(dc, oldFont);
}

// A group box is a panel: it hides what lies beneath it, in the system's colour by default.
void PaintGroup(GdiCache& cache, NativeControl& nc, HDC dc, const RECT& rc) {
  const model::Control& c = *nc.control;
  // The fill is unconditional, which is why group boxes are never see-through.
  FillRect(dc, &rc, c.def.backColor ? cache.BrushFor(*c.def.backColor) : GetSysColorBrush(COLOR_BTNFACE));
  const std::wstring text = Wide(c.text);
  HGDIOBJ oldFont = SelectObject(dc, nc.font);
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  RECT frame = rc;
  // The etched frame starts half a text line down, so its top edge runs through the middle of the
  // caption.
  frame.top += text.empty() ? 0 : tm.tmHeight / 2;
  SIZE ext{0, 0};
  if (!text.empty()) GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &ext);
  const int saved = SaveDC(dc);
  // A gap from 6 pixels in to 10 pixels past the caption's width is clipped out of the frame's top
  // edge, leaving 2 pixels of margin around text drawn from 8 pixels in. RestoreDC drops this clip
  // again before the text is drawn.
  if (!text.empty()) ExcludeClipRect(dc, rc.left + 6, rc.top, rc.left + 10 + ext.cx, rc.top + tm.tmHeight);
  DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
  RestoreDC(dc, saved);
  if (!text.empty()) {
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, TextColour(c, COLOR_BTNTEXT));
    RECT t{rc.left + 8, rc.top, rc.right, rc.top + tm.tmHeight};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &t, DT_NOPREFIX | DT_SINGLELINE | DT_LEFT);
  }
  SelectObject(dc, oldFont);
}

// Normal: the text colour; pressed or under the mouse: the second link colour; once opened: the first.
void PaintLink(GdiCache& cache, NativeControl& nc, HDC dc, const RECT& rc) {
  const ControlDef& d = nc.control->def;
  if (d.backColor) FillRect(dc, &rc, cache.BrushFor(*d.backColor));
  Color color = d.textColor;
  // Hot or pressed wins over visited. A link colour that is not set leaves the earlier choice in
  // place.
  if ((ShownHot(nc) || ShownPressed(nc)) && d.linkColor2) color = d.linkColor2;
  else if (nc.control->visited && d.linkColor1) color = d.linkColor1;
  const std::wstring text = Wide(nc.control->text);
  HGDIOBJ oldFont = SelectObject(dc, nc.font);
  SetBkMode(dc, TRANSPARENT);
  // With no colour set at all, the link is plain blue.
  SetTextColor(dc, color ? ColorRefOf(*color) : RGB(0, 0, 255));
  RECT box = rc;
  UINT flags = DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER;
  flags |= d.align == HAlign::Centre ? DT_CENTER : d.align == HAlign::Right ? DT_RIGHT : DT_LEFT;
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &box, flags);
  SelectObject(dc, oldFont);
}

// Draws only the control's own content within `rc`, never what lies beneath it. Kinds not listed
// draw nothing here.
void PaintContent(GdiCache& cache, NativeControl& nc, HDC dc, const RECT& rc) {
  const model::Control& c = *nc.control;
  switch (c.def.kind) {
    case ControlKind::PictureBox:
      if (c.def.backColor) FillRect(dc, &rc, cache.BrushFor(*c.def.backColor));
      if (nc.picture) DrawPicture(dc, *nc.picture, nc.frame, rc, c.def.pictureMode);
      break;
    case ControlKind::Label: PaintLabel(cache, nc, dc, rc); break;
    case ControlKind::GroupBox: PaintGroup(cache, nc, dc, rc); break;
    case ControlKind::Hyperlink: PaintLink(cache, nc, dc, rc); break;
    case ControlKind::Button:
    case ControlKind::RadioButton:
      // A picture button: its picture centred, a pixel lower and to the right while pressed.
      if (c.def.backColor) FillRect(dc, &rc, cache.BrushFor(*c.def.backColor));
      if (nc.picture) {
        RECT at = rc;
        // The pressed state moves the whole picture one pixel right and down. CoversItself takes
        // this into account.
        if (ShownPressed(const_cast<NativeControl&>(nc))) OffsetRect(&at, 1, 1);
        DrawPicture(dc, *nc.picture, nc.frame, at, PictureMode::Centred);
      }
      break;
    default: break;
  }
}

// A control's place in its window's stacking order: smaller lies higher.
int StackRank(const model::Window& w, int index) {
  // An index missing from the list gets the list's size, which ranks it below everything.
  auto it = std::find(w.stacking.begin(), w.stacking.end(), index);
  return static_cast<int>(it - w.stacking.begin());
}

// What lies beneath a control, in its own client coordinates: the window's background, the
// group boxes holding it and the pictures and labels stacked below it.
void PaintBeneath(GdiCache& cache, NativeControl& nc, HDC dc) {
  model::Window& w = *nc.window;
  NativeWindow& nw = *Native(w);
  // Controls' rectangles are relative to their container: here, all in the window's client area.
  auto rectInWindow = [&w](model::Control& o) {
    RECT r = ToRect(o.rect);
    for (int p = o.container; p >= 0; p = w.controls[static_cast<size_t>(p)].container) {
      const Rect& box = w.controls[static_cast<size_t>(p)].rect;
      OffsetRect(&r, box.left, box.top);
    }
    return r;
  };
  const RECT inWindow = rectInWindow(*nc.control);
  const int saved = SaveDC(dc);
  POINT org;
  GetViewportOrgEx(dc, &org);
  // Shifting the viewport by the control's place in the window means everything below is drawn in
  // window coordinates yet lands in the control's own client coordinates. The clip then keeps it
  // to the control's area.
  SetViewportOrgEx(dc, org.x - inWindow.left, org.y - inWindow.top, nullptr);
  IntersectClipRect(dc, inWindow.left, inWindow.top, inWindow.right, inWindow.bottom);
  PaintWindowBackground(cache, nw, dc, inWindow);
  // From the outermost group box holding the control inwards: at each level what is stacked
  // below it, then the group box itself.
  std::vector<model::Control*> levels{nc.control};
  // Containers are inserted at the front, so `levels` runs from the outermost group box down to
  // the control itself.
  for (int p = nc.control->container; p >= 0; p = w.controls[static_cast<size_t>(p)].container)
    levels.insert(levels.begin(), &w.controls[static_cast<size_t>(p)]);
  for (model::Control* level : levels) {
    const int levelRank = StackRank(w, level->index);
    std::vector<std::pair<int, model::Control*>> below;
    for (auto& o : w.controls) {
      NativeControl* on = Native(o);
      // Only siblings at this level count, and only if they are on screen (an own window or
      // drawn), visible, and a picture box or label. Other kinds are never painted beneath a
      // control.
      if (&o == level || o.container != level->container || !on || !(on->hwnd || on->drawn) || !o.visible) continue;
      if (o.def.kind != ControlKind::PictureBox && o.def.kind != ControlKind::Label) continue;
      const int rank = StackRank(w, o.index);
      // Anything at the level's own rank or higher in the stacking is skipped, because it does not
      // lie beneath.
      if (rank <= levelRank) continue;
      RECT r = rectInWindow(o), tmp;
      if (IntersectRect(&tmp, &r, &inWindow)) below.emplace_back(rank, &o);
    }
    // Largest rank first: the lowest sibling is painted first, so the higher ones cover it.
    std::sort(below.begin(), below.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (auto& [rank, o] : below) PaintContent(cache, *Native(*o), dc, rectInWindow(*o));
    NativeControl* ln = Native(*level);
    // The level's own group box is painted next, over what lies below it, but only if it has a
    // window. The innermost level is the control itself, which the caller paints.
    if (level != nc.control && ln && ln->hwnd) PaintContent(cache, *ln, dc, rectInWindow(*level));
  }
  RestoreDC(dc, saved);
}

// Unlike !SeeThrough, this also counts a picture that covers the control. `client` is the
// control's size at origin 0,0.
bool Opaque(const NativeControl& nc, const RECT& client) {
  const ControlDef& d = nc.control->def;
  return d.backColor || d.kind == ControlKind::GroupBox || (d.kind == ControlKind::Label && !d.gradient.empty()) ||
         CoversItself(nc, client);
}

// The visible controls drawn on a container that meet `area`, bottom of the stacking first,
// from the highest one that covers all of `area` with opaque pixels (`covered`) if any.
std::vector<NativeControl*> DrawnOn(model::Window& w, int container, const RECT& area, bool& covered) {
  std::vector<NativeControl*> list;
  covered = false;
  // The walk goes from the bottom of the stacking upwards. Whenever a control covers all of `area`
  // opaquely, everything collected so far is dropped, so the list starts at the highest such
  // control.
  for (auto it = w.stacking.rbegin(); it != w.stacking.rend(); ++it) {
    model::Control& c = w.controls[static_cast<size_t>(*it)];
    NativeControl* nc = Native(c);
    // Only controls the window draws itself, on this container and visible, are taken. `drawnAt`
    // is compared with `area` in the same coordinates.
    if (!nc || !nc->drawn || c.container != container || !c.visible) continue;
    RECT both;
    if (!IntersectRect(&both, &nc->drawnAt, &area)) continue;
    const RECT client{0, 0, c.rect.width, c.rect.height};
    // An intersection equal to `area` means the control spans all of it.
    if (EqualRect(&both, &area) && Opaque(*nc, client)) {
      list.clear();
      covered = true;
    }
    list.push_back(nc);
  }
  return list;
}

void PaintDrawn(GdiCache& cache, const std::vector<NativeControl*>& list, HDC dc) {
  for (NativeControl* nc : list) {
    // Each control is clipped to its own `drawnAt`, and the DC is restored afterwards, so one
    // control's clip never limits the next.
    const int saved = SaveDC(dc);
    const RECT& r = nc->drawnAt;
    IntersectClipRect(dc, r.left, r.top, r.right, r.bottom);
    PaintContent(cache, *nc, dc, r);
    RestoreDC(dc, saved);
  }
}

}  // namespace

void PaintWindowSurface(GdiCache& cache, NativeWindow& nw, HDC dc, const RECT& area) {
  bool covered = false;
  const std::vector<NativeControl*> drawn = DrawnOn(*nw.window, -1, area, covered);
  // When a drawn control covers all of `area` opaquely, the background is skipped, because that
  // control paints over all of it.
  if (!covered) PaintWindowBackground(cache, nw, dc, area);
  PaintDrawn(cache, drawn, dc);
}

void PaintGroupSurface(GdiCache& cache, NativeControl& box, HDC dc, const RECT& client) {
  // The group box fills its whole client area itself, so `covered` changes nothing here. The drawn
  // controls inside it go on top.
  PaintControl(cache, box, dc, client);
  bool covered = false;
  PaintDrawn(cache, DrawnOn(*box.window, box.control->index, client, covered), dc);
}

void PaintWindowBackground(GdiCache& cache, NativeWindow& nw, HDC dc, const RECT& area) {
  const WindowDef& d = nw.window->def;
  // An unset back colour falls back to the system's button face colour, the same default as group
  // boxes.
  FillRect(dc, &area, d.backColor ? cache.BrushFor(*d.backColor) : GetSysColorBrush(COLOR_BTNFACE));
  if (nw.backPicture) {
    RECT client;
    GetClientRect(nw.hwnd, &client);
    // The picture is placed against the whole client rectangle, not `area`, so a repaint of part
    // of the window lines the picture up with the rest of it.
    DrawPicture(dc, *nw.backPicture, nw.backFrame, client, d.backPictureMode);
  }
}

bool CoversItself(const NativeControl& nc, const RECT& client) {
  const ControlDef& d = nc.control->def;
  const Picture* pic = nc.picture.get();
  // Icons are drawn through their masks, so they never count as covering.
  if (!pic || pic->icon || !pic->HasPixels()) return false;
  // A picture button covers itself only while not pressed, because pressed its picture shifts one
  // pixel and leaves a strip uncovered. Its picture must also be at least as large as the client
  // area.
  if (nc.pictureButton) return !ShownPressed(const_cast<NativeControl&>(nc)) && pic->width >= client.right && pic->height >= client.bottom;
  if (d.kind != ControlKind::PictureBox) return false;
  switch (d.pictureMode) {
    case PictureMode::Scaled:
    // Scaled stretches the picture over the whole area and Tiled repeats it across it, so both
    // fill it whatever the picture's size.
    case PictureMode::Tiled: return true;
    case PictureMode::TopLeft:
    // These draw the picture once at its own size, so it must be at least the client's size.
    // Example: a 100x80 picture in a 120x80 box leaves 20 columns uncovered.
    case PictureMode::Centred: return pic->width >= client.right && pic->height >= client.bottom;
  }
  return false;
}

void PaintControl(GdiCache& cache, NativeControl& nc, HDC dc, const RECT& client) {
  // For an opaque control the walk through the stacking in PaintBeneath is skipped entirely.
  if (!Opaque(nc, client)) PaintBeneath(cache, nc, dc);
  PaintContent(cache, nc, dc, client);
}

// --- animation -------------------------------------------------------------------------

void Win32Runtime::StartAnimation(NativeWindow& nw) {
  // One clock for every animated picture of the window: the shortest frame delay.
  int delay = 0;
  auto consider = [&delay](const std::shared_ptr<Picture>& p) {
    // Each animated picture's first frame delay counts, and 0 means none has been found yet.
    // Example: a background at 100 ms and a control at 70 ms give a 70 ms timer.
    if (p && p->Animated()) delay = delay == 0 ? p->delaysMs[0] : std::min(delay, p->delaysMs[0]);
  };
  consider(nw.backPicture);
  for (auto& c : nw.window->controls)
    if (NativeControl* nc = Native(c)) consider(nc->picture);
  // No timer is set when nothing is animated. The 1000 ms cap makes the timer fire at least once a
  // second. Each tick advances every animated picture by one frame, whatever its own delays.
  if (delay > 0) SetTimer(nw.hwnd, kAnimationTimer, static_cast<UINT>(std::min(delay, 1000)), nullptr);
}

void Win32Runtime::TickAnimation(NativeWindow& nw) {
  if (nw.backPicture && nw.backPicture->Animated()) {
    // Frames wrap around by modulo. The whole window is invalidated without erasing, because
    // PaintWindowSurface paints the full background itself.
    nw.backFrame = (nw.backFrame + 1) % nw.backPicture->frames.size();
    InvalidateRect(nw.hwnd, nullptr, FALSE);
  }
  for (auto& c : nw.window->controls) {
    NativeControl* nc = Native(c);
    // Only controls that are on screen, either with a window or drawn, move on.
    if (nc && (nc->hwnd || nc->drawn) && nc->picture && nc->picture->Animated()) {
      nc->frame = (nc->frame + 1) % nc->picture->frames.size();
      Redraw(*nc);
    }
  }
  // This runs on every tick, so see-through controls repaint over whatever moved beneath them.
  InvalidateSeeThrough(nw);
}

// Controls that show what lies beneath them are drawn again when it moves.
void Win32Runtime::InvalidateSeeThrough(NativeWindow& nw) {
  for (auto& c : nw.window->controls) {
    NativeControl* nc = Native(c);
    // Only controls with their own window are invalidated here. Drawn controls are painted as part
    // of their window's surface.
    if (!nc || !nc->hwnd || !c.visible) continue;
    // Picture buttons are always included, since their picture need not cover them.
    const bool see = nc->pictureButton || (SeeThrough(c) && (c.def.kind == ControlKind::Label ||
                                                           c.def.kind == ControlKind::Hyperlink ||
                                                           c.def.kind == ControlKind::PictureBox));
    if (see) InvalidateRect(nc->hwnd, nullptr, FALSE);
  }
}

}  // namespace park::win32
