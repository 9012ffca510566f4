// The window of our own player: the movie's background colour over the area its frame takes
// when shown whole in the window ("ShowAll"), the lesson's name on it and a small marker
// that walks along a track as the movie plays, so a child sees it is running.
#include <windows.h>

#include <algorithm>

#include "common/text.h"
#include "park/movie/builtin_player.h"
#include "park/movie/win32/hosts.h"

namespace park::win32 {
namespace {

const wchar_t kPlayerClass[] = L"MirakoBuiltinMovie";
constexpr UINT_PTR kRepaintTimer = 1;
constexpr UINT kRepaintMs = 40;
constexpr COLORREF kOutside = RGB(24, 24, 24);  // around the movie's frame
constexpr COLORREF kNoBackground = RGB(255, 255, 255);  // a movie without a colour of its own

LRESULT CALLBACK BuiltinPlayerWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// The frame's rectangle scaled into `client`, keeping its shape, centred.
RECT ShowAllRect(const RECT& client, const SwfInfo& info) {
  const int cw = client.right - client.left, ch = client.bottom - client.top;
  if (info.frameWidthTwips <= 0 || info.frameHeightTwips <= 0 || cw <= 0 || ch <= 0) return client;
  const double scale = std::min(static_cast<double>(cw) / info.frameWidthTwips,
                                static_cast<double>(ch) / info.frameHeightTwips);
  const int w = std::max(1, static_cast<int>(info.frameWidthTwips * scale + 0.5));
  const int h = std::max(1, static_cast<int>(info.frameHeightTwips * scale + 0.5));
  RECT r;
  r.left = client.left + (cw - w) / 2;
  r.top = client.top + (ch - h) / 2;
  r.right = r.left + w;
  r.bottom = r.top + h;
  return r;
}

bool Covers(const RECT& outer, const RECT& inner) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right && inner.bottom <= outer.bottom;
}

// Black or white, whichever stands out on `background`.
COLORREF Contrast(COLORREF background) {
  const int luma = GetRValue(background) * 299 + GetGValue(background) * 587 + GetBValue(background) * 114;
  return luma > 128000 ? RGB(40, 40, 40) : RGB(250, 250, 250);
}

// The file name without its folder and its ".swf".
std::wstring LessonName(const std::string& path) {
  std::wstring name = mirako::Utf8ToWide(path);
  const size_t slash = name.find_last_of(L"\\/");
  if (slash != std::wstring::npos) name.erase(0, slash + 1);
  if (name.size() > 4 && _wcsicmp(name.c_str() + name.size() - 4, L".swf") == 0) name.resize(name.size() - 4);
  return name;
}

class BuiltinPlayerHost final : public MovieHost {
 public:
  BuiltinPlayerHost(std::function<uint32_t()> tickCount, std::function<void()> onDoubleClick)
      : player_(std::move(tickCount)), onDoubleClick_(std::move(onDoubleClick)) {}

  ~BuiltinPlayerHost() override {
    if (font_) DeleteObject(font_);
    if (window_) {
      SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
      DestroyWindow(window_);
    }
  }

  bool Create(HWND parent, const RECT& rect) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = BuiltinPlayerWindowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = nullptr;  // painted whole, double-buffered
    wc.lpszClassName = kPlayerClass;
    RegisterClassExW(&wc);  // fails harmlessly when already registered
    window_ = CreateWindowExW(0, kPlayerClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP, rect.left, rect.top,
                              rect.right - rect.left, rect.bottom - rect.top, parent, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
    if (!window_) return false;
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    return true;
  }

  // MovieControl
  void SetMovie(const std::string& path) override {
    player_.SetMovie(path);
    name_ = LessonName(path);
    Changed();
  }
  void SetLoop(bool loop) override { player_.SetLoop(loop); }
  int TotalFrames() override { return player_.TotalFrames(); }
  void Play() override {
    player_.Play();
    Changed();
  }
  void Stop() override {
    player_.Stop();
    Changed();
  }
  int CurrentFrame() override { return player_.CurrentFrame(); }
  bool IsPlaying() override { return player_.IsPlaying(); }

  // MovieHost
  HWND Window() const override { return window_; }
  bool IsInstalledControl() const override { return false; }
  void SetCursor(HCURSOR cursor) override { cursor_ = cursor; }

  LRESULT Handle(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
      case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window_, &ps);
        Paint(dc, ps.rcPaint);
        EndPaint(window_, &ps);
        // A window shown again gets painted: the timer comes back with it.
        KeepTimer();
        return 0;
      }
      case WM_ERASEBKGND:
        return 1;
      case WM_SIZE:
        InvalidateRect(window_, nullptr, FALSE);
        return 0;
      case WM_TIMER:
        if (wParam == kRepaintTimer) OnTimer();
        return 0;
      case WM_LBUTTONDBLCLK:
        if (onDoubleClick_) onDoubleClick_();
        return 0;
      case WM_SETCURSOR:
        if (cursor_ && LOWORD(lParam) == HTCLIENT) {
          ::SetCursor(cursor_);
          return TRUE;
        }
        break;
      case WM_NCDESTROY:
        SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
        window_ = nullptr;
        timerOn_ = false;
        return 0;
      default:
        break;
    }
    return DefWindowProcW(window_, msg, wParam, lParam);
  }

 private:
  void Changed() {
    if (!window_) return;
    InvalidateRect(window_, nullptr, FALSE);
    KeepTimer();
  }

  // The repaint timer runs only while the movie plays in a window that can be seen.
  void KeepTimer() {
    const bool wanted = window_ && player_.IsPlaying() && IsWindowVisible(window_);
    if (wanted && !timerOn_) {
      SetTimer(window_, kRepaintTimer, kRepaintMs, nullptr);
    } else if (!wanted && timerOn_) {
      KillTimer(window_, kRepaintTimer);
    }
    timerOn_ = wanted;
  }

  // Only the marker moves while a movie plays: repaint just where it was and where it goes,
  // so a playing lesson costs little more than an idle window. The timer wakes when the
  // marker moves next, not at every frame.
  void OnTimer() {
    const int frame = player_.CurrentFrame();
    if (frame != drawnFrame_) {
      if (IsRectEmpty(&track_)) {
        InvalidateRect(window_, nullptr, FALSE);
      } else if (MarkerX(frame) != shownX_) {
        const RECT was = MarkerRect(shownX_), now = MarkerRect(MarkerX(frame));
        InvalidateRect(window_, &was, FALSE);
        InvalidateRect(window_, &now, FALSE);
      }
    }
    KeepTimer();
    if (timerOn_ && !IsRectEmpty(&track_)) SetTimer(window_, kRepaintTimer, UntilMarkerMoves(frame), nullptr);
  }

  // The wait until the marker stands somewhere else than at `frame`, within a second.
  UINT UntilMarkerMoves(int frame) {
    const int total = player_.TotalFrames();
    const int x = MarkerX(frame);
    int next = frame + 1;
    while (next < total && MarkerX(next) == x) ++next;
    if (next >= total) next = 0;  // round to the start, or the end of a movie that does not loop
    const uint32_t ms = player_.MsUntil(next);
    if (ms == 0) return kRepaintMs;
    return static_cast<UINT>(std::clamp<uint32_t>(ms, USER_TIMER_MINIMUM, 1000));
  }

  // The marker's dot at `x` with a pixel to spare, within the track's strip.
  RECT MarkerRect(int x) const {
    RECT r{x - markerRadius_ - 2, track_.top, x + markerRadius_ + 3, track_.bottom};
    IntersectRect(&r, &r, &track_);
    return r;
  }

  int MarkerX(int frame) {
    const int total = player_.TotalFrames();
    return trackLeft_ + static_cast<int>(static_cast<long long>(trackRight_ - trackLeft_) * frame /
                                         std::max(1, total - 1));
  }

  void Paint(HDC target, const RECT& area) {
    RECT client{};
    GetClientRect(window_, &client);
    // Drawn off screen over just the area to repaint, in client coordinates.
    const int w = std::max<LONG>(1, area.right - area.left), h = std::max<LONG>(1, area.bottom - area.top);
    HDC dc = CreateCompatibleDC(target);
    HBITMAP bitmap = CreateCompatibleBitmap(target, w, h);
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    SetWindowOrgEx(dc, area.left, area.top, nullptr);
    SetRectEmpty(&track_);

    HBRUSH outside = CreateSolidBrush(kOutside);
    FillRect(dc, &client, outside);
    DeleteObject(outside);

    const SwfInfo& info = player_.Info();
    const int total = player_.TotalFrames();
    drawnFrame_ = player_.CurrentFrame();
    if (info.valid) {
      const RECT movie = ShowAllRect(client, info);
      const COLORREF background =
          info.hasBackground ? RGB((info.backgroundRgb >> 16) & 0xFF, (info.backgroundRgb >> 8) & 0xFF,
                                   info.backgroundRgb & 0xFF)
                             : kNoBackground;
      HBRUSH fill = CreateSolidBrush(background);
      FillRect(dc, &movie, fill);
      DeleteObject(fill);
      const COLORREF ink = Contrast(background);
      const int mh = movie.bottom - movie.top, mw = movie.right - movie.left;

      // The lesson's name in the middle of the frame.
      const int fontHeight = std::clamp(mh / 12, 12, 48);
      if (!font_ || fontHeight != fontHeight_) {
        if (font_) DeleteObject(font_);
        font_ = CreateFontW(-fontHeight, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, GB2312_CHARSET, OUT_DEFAULT_PRECIS,
                            CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"宋体");
        fontHeight_ = fontHeight;
      }
      RECT text = movie;
      text.bottom = movie.top + mh * 3 / 4;
      RECT both;
      if (IntersectRect(&both, &text, &area)) {  // not when only the marker moved
        HGDIOBJ oldFont = SelectObject(dc, font_);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, ink);
        DrawTextW(dc, name_.c_str(), static_cast<int>(name_.size()), &text,
                  DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
        SelectObject(dc, oldFont);
      }

      // A thin track near the bottom of the frame and a dot at the movie's place on it.
      if (total > 0 && mw > 40 && mh > 40) {
        const int margin = std::max(10, mw / 10);
        const int y = movie.top + mh * 7 / 8;
        const int left = movie.left + margin, right = movie.right - margin;
        trackLeft_ = left;
        trackRight_ = right;
        HPEN pen = CreatePen(PS_SOLID, std::max(1, mh / 160), ink);
        HGDIOBJ oldPen = SelectObject(dc, pen);
        MoveToEx(dc, left, y, nullptr);
        LineTo(dc, right, y);
        SelectObject(dc, oldPen);
        DeleteObject(pen);
        const int x = MarkerX(drawnFrame_);
        const int r = std::max(3, mh / 60);
        track_ = RECT{left - r - 2, y - r - 2, right + r + 3, y + r + 3};
        markerRadius_ = r;
        HBRUSH dot = CreateSolidBrush(ink);
        HGDIOBJ oldBrush = SelectObject(dc, dot);
        HGDIOBJ oldOutline = SelectObject(dc, GetStockObject(NULL_PEN));
        Ellipse(dc, x - r, y - r, x + r + 1, y + r + 1);
        SelectObject(dc, oldOutline);
        SelectObject(dc, oldBrush);
        DeleteObject(dot);
        // A paint of some other part (say, uncovered by a message box) may have left the old dot
        // or only part of the new one on screen: those get painted whole next.
        const RECT was = MarkerRect(shownX_), now = MarkerRect(x);
        if (shownX_ != x && !Covers(area, was)) InvalidateRect(window_, &was, FALSE);
        if (!Covers(area, now)) InvalidateRect(window_, &now, FALSE);
        shownX_ = x;
      }
    }

    BitBlt(target, area.left, area.top, w, h, dc, area.left, area.top, SRCCOPY);
    SelectObject(dc, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }

  BuiltinPlayer player_;
  std::function<void()> onDoubleClick_;
  HWND window_ = nullptr;
  HCURSOR cursor_ = nullptr;
  std::wstring name_;
  HFONT font_ = nullptr;
  int fontHeight_ = 0;
  bool timerOn_ = false;
  int drawnFrame_ = -1;
  RECT track_{};  // the marker's strip, empty while there is none
  int trackLeft_ = 0, trackRight_ = 0;
  int markerRadius_ = 0;
  int shownX_ = 0;  // where the marker's dot is on screen
};

LRESULT CALLBACK BuiltinPlayerWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* host = reinterpret_cast<BuiltinPlayerHost*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (host) return host->Handle(msg, wParam, lParam);
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace

std::unique_ptr<MovieHost> CreateBuiltinPlayerHost(HWND parent, const RECT& rect,
                                                   std::function<uint32_t()> tickCount,
                                                   std::function<void()> onDoubleClick) {
  auto host = std::make_unique<BuiltinPlayerHost>(std::move(tickCount), std::move(onDoubleClick));
  if (!host->Create(parent, rect)) return nullptr;
  return host;
}

}  // namespace park::win32
