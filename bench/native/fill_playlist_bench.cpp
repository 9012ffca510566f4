// FillPlaylist over a folder of many lessons on the headless runtime, against a bare listing of
// the same folder with the same file search, and its growth from 1,000 to 10,000 files.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_report.h"
#include "common/file_io.h"
#include "park/app/globals.h"
#include "park/app/handlers.h"
#include "park/app/park_app.h"
#include "park/forms/forms.h"
#include "park/runtime/headless/headless_runtime.h"

namespace {

constexpr int kRuns = 7;
constexpr const char* kPlayer = "PlayerWindow";
constexpr const char* kList = "播放列表框";

// Empty files are enough: the list is filled from names alone.
void MakeLessons(const std::filesystem::path& dir, int count) {
  std::filesystem::create_directories(dir);
  for (int i = 0; i < count; ++i) {
    std::ofstream(dir / ("第" + std::to_string(i) + "课 (sing a song).swf"));
  }
  std::ofstream(dir / "readme.txt");  // not a lesson: the pattern skips it
}

// Names the search gives, as the park would see them; returns how many.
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
  double bare = 0, fill = 0;  // medians, seconds
};

Times Measure(park::HeadlessRuntime& rt, const std::string& category, int count) {
  const std::string folder = rt.ProgramFolder() + "\\tulex\\" + category + "\\";
  std::vector<double> bare, fill;
  for (int run = 0; run < kRuns + 1; ++run) {
    // A fresh player with an empty list each run.
    rt.CloseWindow(kPlayer);
    park::g_categoryFolder = "\\tulex\\empty\\";
    rt.LoadWindow(park::forms::PlayerWindowDef());
    rt.ClearLog();

    double t0 = bench::NowSeconds();
    const size_t listed = BareListing(folder + "*.swf");
    double t1 = bench::NowSeconds();
    park::FillPlaylist(rt, folder);
    double t2 = bench::NowSeconds();

    const int items = rt.GetControlInt(kPlayer, kList, park::ControlProp::ListCount);
    if (listed != static_cast<size_t>(count) || items != count) {
      std::fprintf(stderr, "bench: %s listed %zu, list holds %d, expected %d\n", category.c_str(), listed, items,
                   count);
      std::exit(1);
    }
    if (run == 0) continue;  // warms the directory cache
    bare.push_back(t1 - t0);
    fill.push_back(t2 - t1);
  }
  return {bench::Median(bare), bench::Median(fill)};
}

}  // namespace

int main() {
  std::string templ = (std::filesystem::temp_directory_path() / "bench_playlist_XXXXXX").string();
  if (!mkdtemp(templ.data())) return 1;
  const std::filesystem::path root = templ;
  std::filesystem::create_directories(root / "fne");
  std::filesystem::create_directories(root / "tulex" / "empty");
  MakeLessons(root / "tulex" / "small", 1000);
  MakeLessons(root / "tulex" / "large", 10000);

  bool ok = true;
  {
    park::ResetParkGlobals();
    park::HeadlessRuntime rt(root.string());
    park::HandlerTable handlers;
    park::RegisterParkHandlers(handlers, rt);
    rt.SetHandlers(&handlers);
    park::WindowDef main;  // a stand-in start window: the player hides and shows it
    main.name = "MainWindow";
    main.rect = {0, 0, 1120, 700};
    rt.LoadWindow(main);

    const Times small = Measure(rt, "small", 1000);
    const Times large = Measure(rt, "large", 10000);
    ok &= bench::Report("FillPlaylist 10000 files (headless)", large.fill * 1e3, large.bare * 1e3, "ms", 1.5);
    ok &= bench::Report("FillPlaylist 1000 files (headless)", small.fill * 1e3, small.bare * 1e3, "ms", 1.5);
    // Linear growth keeps the time per file flat; a quadratic list would make it ~10x. The file
    // system's own listing costs somewhat more per file in a big folder, shown on the next line.
    ok &= bench::Report("FillPlaylist per-file time 10000 vs 1000 files", large.fill / 10000 * 1e6,
                        small.fill / 1000 * 1e6, "us", 2.0);
    bench::Report("bare listing per-file time 10000 vs 1000 files (for comparison)", large.bare / 10000 * 1e6,
                  small.bare / 1000 * 1e6, "us", 2.0);
    std::printf("FillPlaylist total time 10000 vs 1000 files: %.3f ms vs %.3f ms (x%.1f for 10x files)\n",
                large.fill * 1e3, small.fill * 1e3, small.fill > 0 ? large.fill / small.fill : 0.0);
  }
  park::ResetParkGlobals();
  std::error_code ignored;
  std::filesystem::remove_all(root, ignored);
  return ok ? 0 : 3;
}
