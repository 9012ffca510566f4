// The baseline for the park's benchmarks: a bare Win32 window of the start window's size, painted
// once; with "timers" it also runs two 10 ms timers, as the park runs its clock and movie ticks.
// "fps=N size=WxH" makes it a window of that size repainted whole N times a second, each frame in
// another colour: the least a player of an N fps lesson must do.
#include <windows.h>

#include <cwchar>

namespace {

constexpr UINT_PTR kFrameTimer = 3;
int g_fps = 0;
DWORD g_start = 0;
int g_frame = 0;  // the frame on screen

// Milliseconds from the start until frame n is due.
DWORD FrameDue(int n) { return static_cast<DWORD>(static_cast<long long>(n) * 1000 / g_fps); }

// Wakes when the next frame is due, counted from the start so that the rate does not drift.
void NextFrame(HWND h) {
  const DWORD now = GetTickCount() - g_start;
  const int due = static_cast<int>(static_cast<long long>(now) * g_fps / 1000);
  if (due != g_frame) {
    g_frame = due;
    InvalidateRect(h, nullptr, FALSE);
  }
  SetTimer(h, kFrameTimer, FrameDue(g_frame + 1) - now, nullptr);
}

LRESULT CALLBACK BareProc(HWND h, UINT msg, WPARAM w, LPARAM l) {
  switch (msg) {
    case WM_TIMER:
      if (w == kFrameTimer) NextFrame(h);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      const int shade = 128 + g_frame % 128;
      SetDCBrushColor(dc, g_fps ? RGB(shade, shade, 255) : RGB(255, 255, 255));
      FillRect(dc, &ps.rcPaint, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
      EndPaint(h, &ps);
      return 0;
    }
    case WM_KEYDOWN:
      if (w == VK_ESCAPE) DestroyWindow(h);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(h, msg, w, l);
  }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR cmdline, int) {
  const wchar_t* args = cmdline ? cmdline : L"";
  int width = 1120, height = 700;
  if (const wchar_t* size = wcsstr(args, L"size=")) swscanf(size, L"size=%dx%d", &width, &height);
  if (const wchar_t* fps = wcsstr(args, L"fps=")) swscanf(fps, L"fps=%d", &g_fps);
  if (g_fps < 0 || g_fps > 1000) g_fps = 0;

  WNDCLASSW wc{};
  wc.lpfnWndProc = BareProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
  wc.lpszClassName = L"BenchBare";
  RegisterClassW(&wc);
  int left = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
  HWND h = CreateWindowExW(WS_EX_APPWINDOW, L"BenchBare", L"bench", WS_POPUP, left, 0, width, height, nullptr,
                           nullptr, instance, nullptr);
  // Named like the park's windows so that the same driver finds it.
  SetPropW(h, L"MirakoName", reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(GlobalAddAtomW(L"BareWindow"))));
  if (wcsstr(args, L"timers")) {
    SetTimer(h, 1, 10, nullptr);
    SetTimer(h, 2, 10, nullptr);
  }
  ShowWindow(h, SW_SHOW);
  UpdateWindow(h);
  if (g_fps) {
    g_start = GetTickCount();
    NextFrame(h);
  }
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}
