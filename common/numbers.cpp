#include "common/numbers.h"

#include <cmath>
#include <cstdlib>

namespace mirako {

int32_t TruncToInt32(double value) {
  if (!std::isfinite(value)) return 0;
  double t = std::trunc(value);
  // Beyond the 64-bit range the value has no low 32 bits we could keep.
  if (t >= 9223372036854775808.0 || t < -9223372036854775808.0) return 0;
  auto wide = static_cast<int64_t>(t);
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(wide)));
}

bool FloatEqual(double a, double b) { return std::fabs(a - b) <= kFloatTolerance; }

bool FloatLess(double a, double b) { return a - b < -kFloatTolerance; }

double TextToNumber(const std::string& text) {
  size_t i = 0, n = text.size();
  while (i < n && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n')) ++i;
  size_t start = i;
  if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
  size_t digits = 0;
  while (i < n && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
  if (i < n && text[i] == '.') {
    ++i;
    while (i < n && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
  }
  if (digits == 0) return 0;
  // An exponent counts only when digits follow it.
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    size_t j = i + 1;
    if (j < n && (text[j] == '+' || text[j] == '-')) ++j;
    if (j < n && text[j] >= '0' && text[j] <= '9') {
      while (j < n && text[j] >= '0' && text[j] <= '9') ++j;
      i = j;
    }
  }
  // strtod on our own copy of just the number: no locale-dependent surprises past it.
  std::string number = text.substr(start, i - start);
  double v = std::strtod(number.c_str(), nullptr);
  return std::isfinite(v) ? v : 0;
}

int32_t TextToInt(const std::string& text) { return TruncToInt32(TextToNumber(text)); }

}  // namespace mirako
