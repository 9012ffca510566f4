// Asks a window, found by its class name, to close (as a close request from elsewhere would),
// so the program ends in its own way and writes what it writes at exit.
#include <windows.h>

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) return 2;
  HWND window = FindWindowW(argv[1], nullptr);
  if (!window) return 1;
  return PostMessageW(window, WM_CLOSE, 0, 0) ? 0 : 1;
}
