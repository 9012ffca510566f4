// Text conversions on POSIX systems, through glibc's iconv.
#include <iconv.h>

#include <cerrno>

#include "common/text.h"

namespace mirako {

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

bool Utf8ToGbk(const std::string& utf8, std::string& out) { return Convert("GBK", "UTF-8", utf8, out, "?"); }

std::string GbkToUtf8(const std::string& gbk) {
  std::string out;
  Convert("UTF-8", "GBK", gbk, out, "\xEF\xBF\xBD");
  return out;
}

}  // namespace mirako
