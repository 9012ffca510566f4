// Number rules of the park: truncation toward zero keeping the low 32 bits,
// non-finite or out-of-range values giving 0, and the 1e-7 tolerance.
#pragma once
#include <cstdint>
#include <string>

namespace mirako {

constexpr double kFloatTolerance = 1e-7;

// Truncates toward zero and keeps the low 32 bits of the result, read as signed.
// Infinite, NaN, or beyond the 64-bit range gives 0.
int32_t TruncToInt32(double value);

// a == b within 1e-7.
bool FloatEqual(double a, double b);
// a < b: a - b < -1e-7.
bool FloatLess(double a, double b);

// Text -> double: leading blanks (space, tab, CR, LF) are skipped, then the longest
// decimal number prefix is read (sign, digits, point, exponent); the rest is ignored.
// No number, or a number that is not finite, gives 0.
double TextToNumber(const std::string& text);

// Text -> whole number: TextToNumber, then TruncToInt32.
int32_t TextToInt(const std::string& text);

}  // namespace mirako
