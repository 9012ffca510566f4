/*
 * Converts text between UTF-8, UTF-16 and GBK: on Windows through the system's UTF-8 and code page
 * 936 tables with UTF-16 in between, elsewhere through iconv. Utf8ToGbk reports loss with false,
 * while GbkToUtf8 always returns text. Empty input gives empty output on both branches.
 */
#include "common/text.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <iconv.h>
#endif

#include <cerrno>

namespace mirako {

#ifdef _WIN32

std::wstring Utf8ToWide(const std::string& utf8) {
  if (utf8.empty()) return {};
  // Two passes: the first call with no buffer returns the needed length, the second fills a buffer
  // of exactly that size.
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

bool Utf8ToGbk(const std::string& utf8, std::string& out) {
  out.clear();
  if (utf8.empty()) return true;
  // A probe with MB_ERR_INVALID_CHARS, so malformed UTF-8 gives false rather than replacement
  // characters.
  int wn = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  if (wn <= 0) return false;
  std::wstring w = Utf8ToWide(utf8);
  BOOL lossy = FALSE;
  // The system sets `lossy` when a character had to take the default character, and that flag
  // becomes the result.
  int n = WideCharToMultiByte(936, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr, &lossy);
  out.assign(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(936, 0, w.data(), static_cast<int>(w.size()), out.data(), n, nullptr, &lossy);
  return !lossy;
}

std::string GbkToUtf8(const std::string& gbk) {
  if (gbk.empty()) return {};
  int n = MultiByteToWideChar(936, 0, gbk.data(), static_cast<int>(gbk.size()), nullptr, 0);
  std::wstring w(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(936, 0, gbk.data(), static_cast<int>(gbk.size()), w.data(), n);
  return WideToUtf8(w);
}

#else

namespace {

// One conversion through iconv. Characters without a form in the target (or invalid input)
// are replaced by `replacement` and make the result lossy.
bool Convert(const char* to, const char* from, const std::string& in, std::string& out,
             const std::string& replacement) {
  out.clear();
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  bool ok = true;
  char* src = const_cast<char*>(in.data());
  size_t left = in.size();
  char buf[4096];
  while (left > 0) {
    char* dst = buf;
    size_t room = sizeof buf;
    // iconv advances src and dst itself; what it produced is appended after every call, so a full
    // 4096-byte buffer (E2BIG) simply loops for more.
    size_t r = iconv(cd, &src, &left, &dst, &room);
    out.append(buf, static_cast<size_t>(dst - buf));
    if (r == static_cast<size_t>(-1)) {
      if (errno == E2BIG) continue;
      // EILSEQ or EINVAL: skip one input byte (or one UTF-8 character) and mark the loss.
      ok = false;
      out += replacement;
      size_t skip = 1;
      if (std::string(from) == "UTF-8") {
        unsigned char c = static_cast<unsigned char>(*src);
        // The UTF-8 lead byte gives the character's length, e.g. 0xE4 skips 3 bytes, clamped to
        // the bytes left.
        skip = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        if (skip > left) skip = left;
      }
      src += skip;
      left -= skip;
    }
  }
  iconv_close(cd);
  return ok;
}

}  // namespace

// Unmappable or invalid input becomes "?" and returns false.
bool Utf8ToGbk(const std::string& utf8, std::string& out) { return Convert("GBK", "UTF-8", utf8, out, "?"); }

std::string GbkToUtf8(const std::string& gbk) {
  std::string out;
  // The flag is dropped: invalid GBK still yields text, with U+FFFD for each skipped byte.
  Convert("UTF-8", "GBK", gbk, out, "\xEF\xBF\xBD");
  return out;
}

#endif

}  // namespace mirako
