// Text conversions on Windows: the system's UTF-8 and code page 936 tables.
#include <windows.h>

#include "common/text.h"

namespace mirako {
namespace {

// Code page 936 is the GBK table used on both directions of conversion.
constexpr UINT kGbk = 936;

}  // namespace

// Two passes: the first call returns the UTF-16 length, the second fills exactly that much;
// malformed bytes raise no error here.
std::wstring Utf8ToWide(const std::string& utf8) {
  if (utf8.empty()) return {};
  int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring w(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), w.data(), n);
  return w;
}

std::string WideToUtf8(const std::wstring& wide) {
  if (wide.empty()) return {};
  int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string s(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), s.data(), n, nullptr, nullptr);
  return s;
}

// False for malformed UTF-8 (caught by the MB_ERR_INVALID_CHARS probe) or a failed size query,
// both leaving `out` empty, and when any character needed the default character, leaving the
// converted text in `out`.
bool Utf8ToGbk(const std::string& utf8, std::string& out) {
  out.clear();
  if (utf8.empty()) return true;
  int wn = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  if (wn <= 0) return false;
  std::wstring w = Utf8ToWide(utf8);
  // Without WC_NO_BEST_FIT_CHARS a character GBK lacks becomes a look-alike unreported,
  // and two different passwords would hash over the same bytes.
  BOOL lossy = FALSE;
  int n = WideCharToMultiByte(kGbk, WC_NO_BEST_FIT_CHARS, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr,
                              &lossy);
  if (n <= 0) return false;
  out.assign(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(kGbk, WC_NO_BEST_FIT_CHARS, w.data(), static_cast<int>(w.size()), out.data(), n, nullptr,
                      &lossy);
  return !lossy;
}

// Bytes that are not valid GBK come out as U+FFFD, so this never fails on odd input.
std::string GbkToUtf8(const std::string& gbk) {
  if (gbk.empty()) return {};
  int n = MultiByteToWideChar(kGbk, 0, gbk.data(), static_cast<int>(gbk.size()), nullptr, 0);
  std::wstring w(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(kGbk, 0, gbk.data(), static_cast<int>(gbk.size()), w.data(), n);
  return WideToUtf8(w);
}

}  // namespace mirako
