// reefview's entry: start decision, single instance, the aquarium window and its frame loop.
#include <windows.h>
#include <mmsystem.h>

#include <cstdio>
#include <string>

#include "common/text.h"
#include "saver/host/command_line.h"
#include "saver/host/win32/settings_registry.h"
#include "saver/scene/aquarium.h"

namespace reefview {
namespace {

// The same name is registered by CreateAquariumWindow and looked up by FindWindowW when a second
// run finds the mutex taken.
constexpr wchar_t kWindowClass[] = L"TidelaneReefview3Window";
constexpr wchar_t kWindowTitle[] = L"Reefview";
constexpr wchar_t kInstanceMutex[] = L"TidelaneReefview3Instance";

// State that Run and WindowProc share through g_app. The window procedure never stops the loop
// itself; it sets ending, and the frame loop checks it.
struct App {
  RunMode mode = RunMode::kEnd;
  SaverSettings settings;
  Aquarium scene;
  MouseMoveCounter mouse;
  HWND window = nullptr;
  bool ending = false;
};

// Set from just before the window is made until after it is destroyed, so messages handled outside
// that span do not touch an App.
App* g_app = nullptr;

void EndOn(EndEvent event) {
  if (g_app && EndsRun(g_app->mode, event)) g_app->ending = true;
}

LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  App* app = g_app;
  switch (msg) {
    case WM_KEYDOWN:
      if (wp == VK_ESCAPE) EndOn(EndEvent::kEscapeKey);
      return 0;
    // Alt+X and Alt+F4 are consumed here, so DefWindowProc sends no WM_CLOSE for them; any other
    // system key keeps its default handling.
    case WM_SYSKEYDOWN:
      if (wp == 'X') {
        EndOn(EndEvent::kAltX);
        return 0;
      }
      if (wp == VK_F4) {
        EndOn(EndEvent::kAltF4);
        return 0;
      }
      break;
    case WM_SYSCHAR:
      return 0;  // no menu beep for Alt+letter
    case WM_MBUTTONDOWN:
      EndOn(EndEvent::kMiddleButton);
      return 0;
    case WM_MOUSEMOVE:
      // Moves count only in full screen with MouseExit set. MAKEPOINTS keeps client coordinates
      // signed.
      if (app && app->mode == RunMode::kFullScreen && app->settings.mouse_exit != 0) {
        POINTS p = MAKEPOINTS(lp);
        if (app->mouse.OnMouseAt(p.x, p.y)) app->ending = true;
      }
      return 0;
    case WM_ACTIVATEAPP:
      if (!wp) EndOn(EndEvent::kOtherAppActivated);
      return 0;
    case WM_POWERBROADCAST:
      if (wp == PBT_APMSUSPEND) EndOn(EndEvent::kSuspend);
      return TRUE;
    case WM_SETCURSOR:
      if (app && app->mode == RunMode::kFullScreen && LOWORD(lp) == HTCLIENT) {
        SetCursor(nullptr);
        return TRUE;
      }
      break;
    case WM_CLOSE:
      EndOn(EndEvent::kWindowClosed);
      return 0;  // the frame loop ends and destroys the window
    // A minimized window reports 0 x 0, so skipping it keeps the buffers. Resize returns at once
    // when the size is unchanged.
    case WM_SIZE:
      if (app && wp != SIZE_MINIMIZED && LOWORD(lp) > 0 && HIWORD(lp) > 0) {
        app->scene.Resize(LOWORD(lp), HIWORD(lp));
      }
      return 0;
    // Nonzero reports the background as erased. The scene covers the whole client area, so erasing
    // would only flicker.
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      if (app) app->scene.Present(dc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_DESTROY:
      if (app) app->ending = true;
      return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

// In full screen this makes a topmost popup the size of the primary screen at 0,0. Windowed, it
// makes a centred client area two thirds of the screen, for example 1280 x 720 on a 1920 x 1080
// screen, with the frame added around it.
HWND CreateAquariumWindow(HINSTANCE instance, RunMode mode) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = instance;
  wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
  wc.hIconSm = wc.hIcon;
  wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
  wc.lpszClassName = kWindowClass;
  // On a failed registration this returns null, and Run skips the frame loop and only tidies up.
  if (!RegisterClassExW(&wc)) return nullptr;

  int screen_w = GetSystemMetrics(SM_CXSCREEN), screen_h = GetSystemMetrics(SM_CYSCREEN);
  if (mode == RunMode::kFullScreen) {
    return CreateWindowExW(WS_EX_TOPMOST, kWindowClass, kWindowTitle, WS_POPUP, 0, 0, screen_w, screen_h,
                           nullptr, nullptr, instance, nullptr);
  }
  RECT r{0, 0, screen_w * 2 / 3, screen_h * 2 / 3};
  DWORD style = WS_OVERLAPPEDWINDOW;
  AdjustWindowRectEx(&r, style, FALSE, 0);
  int w = r.right - r.left, h = r.bottom - r.top;
  return CreateWindowExW(0, kWindowClass, kWindowTitle, style, (screen_w - w) / 2, (screen_h - h) / 2, w, h,
                         nullptr, nullptr, instance, nullptr);
}

// Optional frame statistics for the benchmark: one line, written at exit.
void WriteStats(uint64_t frames, uint64_t elapsed_ms) {
  wchar_t path[MAX_PATH * 2];
  DWORD n = GetEnvironmentVariableW(L"REEFVIEW_STATS_FILE", path, MAX_PATH * 2);
  // A result of 0 means the variable is unset. A value as large as the buffer means the path did
  // not fit, and n is then the size needed.
  if (n == 0 || n >= MAX_PATH * 2) return;
  HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  std::string line = FormatStatsLine(frames, elapsed_ms) + "\n";
  DWORD written = 0;
  WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  CloseHandle(file);
}

uint64_t NowMs() {
  static LARGE_INTEGER freq = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER c;
  QueryPerformanceCounter(&c);
  return static_cast<uint64_t>(c.QuadPart * 1000 / freq.QuadPart);
}

int Run(HINSTANCE instance) {
  App app;
  app.settings = LoadSettings();
  app.mode = ChooseRunMode(mirako::WideToUtf8(GetCommandLineW()), app.settings.start_windowed != 0);
  if (app.mode == RunMode::kEnd) return 0;

  HANDLE mutex = CreateMutexW(nullptr, FALSE, kInstanceMutex);
  // Only a run that got a handle and ERROR_ALREADY_EXISTS leaves. If the mutex cannot be made at
  // all, the run goes on.
  if (mutex && GetLastError() == ERROR_ALREADY_EXISTS) {
    // Another run owns the screen: bring its window up and leave quietly.
    HWND other = FindWindowW(kWindowClass, nullptr);
    if (other) {
      ShowWindow(other, SW_SHOWNORMAL);
      SetForegroundWindow(other);
    }
    CloseHandle(mutex);
    return 0;
  }

  // Set before the window exists, so messages sent while CreateWindowExW runs already find the
  // App.
  g_app = &app;
  // A one-millisecond timer resolution lets the short waits below end near their deadline;
  // timeEndPeriod undoes it at the end.
  timeBeginPeriod(1);
  app.window = CreateAquariumWindow(instance, app.mode);
  if (app.window) {
    RECT rc;
    GetClientRect(app.window, &rc);
    app.scene.Resize(rc.right, rc.bottom);
    ShowWindow(app.window, SW_SHOWNORMAL);
    SetForegroundWindow(app.window);

    uint64_t start = NowMs();
    FramePacer pacer(start);
    MSG msg;
    while (!app.ending) {
      // Every queued message is handled before a frame is drawn, so an end request stops the loop
      // before any more drawing.
      while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) app.ending = true;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
      }
      if (app.ending) break;
      uint32_t wait = pacer.WaitMs(NowMs());
      if (wait > 0) {
        // Sleeps until the frame is due or any input arrives, then loops back to handle the input
        // and ask again.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, wait, QS_ALLINPUT);
        continue;
      }
      app.scene.Render((NowMs() - start) / 1000.0);
      // Draws straight to the window each frame instead of invalidating the window and waiting for
      // WM_PAINT.
      if (HDC dc = GetDC(app.window)) {
        app.scene.Present(dc);
        ReleaseDC(app.window, dc);
      }
      pacer.FrameDrawn(NowMs());
    }
    WriteStats(pacer.frames(), NowMs() - start);
  }
  // The loaded values go back unchanged, which creates any missing REG_DWORD value with its
  // default.
  SaveSettings(app.settings);
  app.scene.Release();
  // The window may already be gone when WM_DESTROY was what ended the run, hence the IsWindow
  // check.
  if (app.window && IsWindow(app.window)) DestroyWindow(app.window);
  g_app = nullptr;
  timeEndPeriod(1);
  if (mutex) CloseHandle(mutex);
  return 0;
}

}  // namespace
}  // namespace reefview

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) { return reefview::Run(instance); }
