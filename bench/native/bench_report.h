// Timing and the one-line result format shared by the native benchmarks and those built for Wine.
#pragma once
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace bench {

inline double NowSeconds() {
  using clock = std::chrono::steady_clock;
  return std::chrono::duration<double>(clock::now().time_since_epoch()).count();
}

inline double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[v.size() / 2];
}

// "<name>: <value> (baseline <value>) ratio <r> goal <g> OK|OVER"; returns whether the goal holds.
inline bool Report(const std::string& name, double value, double baseline, const char* unit, double goal) {
  const double ratio = baseline > 0 ? value / baseline : 0.0;
  const bool ok = baseline > 0 && ratio <= goal;
  std::printf("%s: %.3f %s (baseline %.3f %s) ratio %.2f goal %.2f %s\n", name.c_str(), value, unit, baseline,
              unit, ratio, goal, ok ? "OK" : "OVER");
  std::fflush(stdout);
  return ok;
}

}  // namespace bench
