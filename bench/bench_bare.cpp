// The baseline for the park's benchmarks: a bare Win32 window of the start window's size, painted
// once; with "timers" it also runs two 10 ms timers, as the park runs its clock and movie ticks.
#include <windows.h>

namespace {

LRESULT CALLBACK BareProc(HWND h, UINT msg, WPARAM w, LPARAM l) {
  switch (msg) {
    case WM_TIMER:
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      FillRect(dc, &ps.rcPaint, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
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
  WNDCLASSW wc{};
  wc.lpfnWndProc = BareProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
  wc.lpszClassName = L"BenchBare";
  RegisterClassW(&wc);
  int left = (GetSystemMetrics(SM_CXSCREEN) - 1120) / 2;
  HWND h = CreateWindowExW(WS_EX_APPWINDOW, L"BenchBare", L"bench", WS_POPUP, left, 0, 1120, 700, nullptr,
                           nullptr, instance, nullptr);
  // Named like the park's windows so that the same driver finds it.
  SetPropW(h, L"MirakoName", reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(GlobalAddAtomW(L"BareWindow"))));
  if (cmdline && wcsstr(cmdline, L"timers")) {
    SetTimer(h, 1, 10, nullptr);
    SetTimer(h, 2, 10, nullptr);
  }
  ShowWindow(h, SW_SHOW);
  UpdateWindow(h);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}
