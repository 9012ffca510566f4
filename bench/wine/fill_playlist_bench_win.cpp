// FillPlaylist on the real Win32 runtime (a list box filled with 10,000 items), against a bare
// listing of the same folder with the same file search, in the same run; and 1,000 files.
// The lesson folders are made beside the program (its program folder).
#include "park/runtime/win32/win32_runtime.h"

#include <commctrl.h>
#include <objbase.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/native/bench_report.h"
#include "common/file_io.h"
#include "common/text.h"
#include "park/app/globals.h"
#include "park/app/handlers.h"
#include "park/app/park_app.h"
#include "park/forms/forms.h"
#include "park/win32/platform_scope.h"

namespace {

constexpr int kRuns = 5;
constexpr const char* kPlayer = "PlayerWindow";
constexpr const char* kList = "播放列表框";

void Pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

void MakeLessons(const std::string& folder, int count) {
  CreateDirectoryW(mirako::Utf8ToWide(folder).c_str(), nullptr);
  for (int i = 0; i < count; ++i) {
    const std::wstring path = mirako::Utf8ToWide(folder + "\\第" + std::to_string(i) + "课 (sing a song).swf");
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  }
}

size_t BareListing(const std::string& pattern) {
  mirako::FileSearch search(pattern);
  size_t n = 0, bytes = 0;
  for (std::string name = search.Next(); !name.empty(); name = search.Next()) {
    ++n;
    bytes += name.size();
  }
  return bytes ? n : 0;
}

struct Times {
  double bare = 0, fill = 0;
  bool ok = true;
};

Times Measure(park::Runtime& rt, const std::string& category, int count) {
  const std::string folder = rt.ProgramFolder() + "\\tulex\\" + category + "\\";
  std::vector<double> bare, fill;
  Times t;
  for (int run = 0; run < kRuns + 1; ++run) {
    rt.CloseWindow(kPlayer);
    Pump();
    // A category of one lesson, so the player does not report an empty list.
    park::g_categoryFolder = "\\tulex\\one\\";
    rt.LoadWindow(park::forms::PlayerWindowDef());
    // The park fills the list while the player is created, before it is shown.
    rt.SetWindowInt(kPlayer, park::WindowProp::Visible, 0);
    Pump();
    const double t0 = bench::NowSeconds();
    const size_t listed = BareListing(folder + "*.swf");
    const double t1 = bench::NowSeconds();
    park::FillPlaylist(rt, folder);
    const double t2 = bench::NowSeconds();
    const int items = rt.GetControlInt(kPlayer, kList, park::ControlProp::ListCount);
    if (listed != static_cast<size_t>(count) || items != count + 1) {
      std::fprintf(stderr, "bench: %s listed %u, list holds %d, expected %d\n", category.c_str(),
                   static_cast<unsigned>(listed), items, count + 1);
      t.ok = false;
      return t;
    }
    if (std::getenv("BENCH_VERBOSE"))
      std::fprintf(stderr, "# %s run %d: listing %.1f ms, fill %.1f ms\n", category.c_str(), run, (t1 - t0) * 1e3,
                   (t2 - t1) * 1e3);
    if (run == 0) continue;
    bare.push_back(t1 - t0);
    fill.push_back(t2 - t1);
  }
  t.bare = bench::Median(bare);
  t.fill = bench::Median(fill);
  return t;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  park::win32::PlatformScope platform;
  bool ok = false;
  {
    park::win32::Win32Runtime rt(instance);
    park::HandlerTable handlers;
    park::RegisterParkHandlers(handlers, rt);
    rt.SetHandlers(&handlers);
    const std::string tulex = rt.ProgramFolder() + "\\tulex";
    CreateDirectoryW(mirako::Utf8ToWide(tulex).c_str(), nullptr);
    MakeLessons(tulex + "\\one", 1);
    MakeLessons(tulex + "\\small", 1000);
    MakeLessons(tulex + "\\large", 10000);

    park::WindowDef main;  // a stand-in start window: the player hides and shows it
    main.name = "MainWindow";
    main.rect = {0, 0, 1120, 700};
    rt.LoadWindow(main);
    Pump();
    const Times small = Measure(rt, "small", 1000);
    const Times large = Measure(rt, "large", 10000);
    if (small.ok && large.ok) {
      ok = bench::Report("FillPlaylist 10000 files (win64 under Wine, list box)", large.fill * 1e3,
                         large.bare * 1e3, "ms", 1.5);
      ok &= bench::Report("FillPlaylist 1000 files (win64 under Wine, list box)", small.fill * 1e3,
                          small.bare * 1e3, "ms", 1.5);
      ok &= bench::Report("FillPlaylist per-file time 10000 vs 1000 files (win64 under Wine)",
                          large.fill / 10000 * 1e6, small.fill / 1000 * 1e6, "us", 2.0);
      bench::Report("bare listing per-file time 10000 vs 1000 files (win64 under Wine, for comparison)",
                    large.bare / 10000 * 1e6, small.bare / 1000 * 1e6, "us", 2.0);
    }
    std::fflush(stdout);
    std::_Exit(ok ? 0 : 3);  // skips closing the windows: the runtime would end the program there
  }
}
