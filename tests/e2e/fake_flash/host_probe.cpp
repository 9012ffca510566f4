// Hosts the movie control in a window, drives it the way the park does and prints what it
// answers, one "name value" line each, for the end-to-end checks of the movie host.
//   host_probe <movie.swf> [hold-ms]
#include <windows.h>

#include <cstdio>
#include <string>

#include "common/text.h"
#include "park/movie/win32/movie_host.h"
#include "park/win32/platform_scope.h"

namespace {

// Incremented by the double-click callback given to CreateMovieHost and printed as double_clicks
// after the two synthetic clicks.
int g_doubleClicks = 0;

// Keeps the message loop running for at least ms milliseconds while main waits. Each pass drains
// every queued message, then sleeps 5 ms, so the hosted control gets its timer and input messages.
// The unsigned subtraction keeps the elapsed time right even when GetTickCount wraps.
void Pump(DWORD ms) {
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < ms) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    Sleep(5);
  }
}

// Moves the real cursor, then injects a left press and release as one SendInput batch. The events
// reach whatever window lies under that screen point, so the frame must be in front and uncovered.
void Click(POINT screen) {
  SetCursorPos(screen.x, screen.y);
  INPUT in[2] = {};
  in[0].type = in[1].type = INPUT_MOUSE;
  in[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  in[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  SendInput(2, in, sizeof(INPUT));
}

// Only WM_DESTROY gets its own handling, which posts a quit message; every other message goes to
// the default procedure.
LRESULT CALLBACK FrameProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) {
    std::printf("usage: host_probe <movie.swf> [hold-ms]\n");
    return 2;
  }
  park::win32::PlatformScope platform;
  const std::string movie = mirako::WideToUtf8(argv[1]);
  // Without a second argument, or with one _wtoi cannot read, hold is 0 and no extra wait happens
  // at the end.
  const DWORD hold = argc > 2 ? static_cast<DWORD>(_wtoi(argv[2])) : 0;

  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = FrameProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
  wc.lpszClassName = L"HostProbeFrame";
  RegisterClassExW(&wc);
  // The borderless popup at 0,0 has its client origin at the screen origin, so child coordinates
  // equal screen coordinates. WS_CLIPCHILDREN keeps the gray background from painting over the
  // control's window.
  HWND frame = CreateWindowExW(0, wc.lpszClassName, L"host probe", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0,
                               900, 700, nullptr, nullptr, wc.hInstance, nullptr);
  SetForegroundWindow(frame);

  // The control's rectangle is 792 by 648 at 20,20, in the frame's client coordinates.
  RECT rect{20, 20, 20 + 792, 20 + 648};
  auto host = park::win32::CreateMovieHost(
      frame, rect, [] { return static_cast<uint32_t>(GetTickCount()); }, [] { ++g_doubleClicks; });
  if (!host) {
    std::printf("host none\n");
    return 1;
  }
  std::printf("installed %d\n", host->IsInstalledControl() ? 1 : 0);
  // Prints 1 only when the control's window exists and its parent is the frame itself.
  std::printf("window %d\n", IsWindow(host->Window()) && GetParent(host->Window()) == frame ? 1 : 0);
  host->SetCursor(LoadCursorW(nullptr, IDC_HAND));
  // Read before any movie is set, to show what the host answers with no movie loaded.
  std::printf("frames_before %d\n", host->TotalFrames());
  host->SetMovie(movie);
  std::printf("frames %d\n", host->TotalFrames());
  std::printf("playing %d\n", host->IsPlaying() ? 1 : 0);
  Pump(1000);
  std::printf("frame_after_1s %d\n", host->CurrentFrame());
  host->Stop();
  // The frame at the moment of Stop; stop_held compares it with the frame after 500 ms of pumping.
  const int stopped = host->CurrentFrame();
  Pump(500);
  std::printf("playing_after_stop %d\n", host->IsPlaying() ? 1 : 0);
  std::printf("stop_held %d\n", host->CurrentFrame() == stopped ? 1 : 0);
  host->Play();
  std::printf("playing_after_play %d\n", host->IsPlaying() ? 1 : 0);
  host->SetLoop(true);

  // The runtime moves and sizes the control's window; the movie must follow it.
  MoveWindow(host->Window(), 10, 10, 640, 480, TRUE);
  Pump(200);

  RECT r;
  GetWindowRect(host->Window(), &r);
  // GetWindowRect gives screen coordinates, which SetCursorPos expects. After the move the window
  // spans 10,10 to 650,490, so the centre is 330,250.
  const POINT centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  Click(centre);
  // The two clicks are only 60 ms apart, so the pair can count as one double click.
  Pump(60);
  Click(centre);
  Pump(400);
  std::printf("double_clicks %d\n", g_doubleClicks);

  if (hold) Pump(hold);
  std::printf("frame_end %d of %d\n", host->CurrentFrame(), host->TotalFrames());
  // The host is released while its parent frame still exists, and the frame is destroyed after.
  host.reset();
  DestroyWindow(frame);
  // Flushing makes every result line complete before the process ends.
  std::fflush(stdout);
  return 0;
}
