#include "common/ini_file.h"

namespace mirako {
namespace {

struct Line {
  size_t begin, end;  // content, without the line end
  size_t next;        // start of the following line
};

// The line that starts at `i`; a line ends in LF, CR LF or a lone CR.
Line LineAt(const std::string& f, size_t i) {
  const size_t n = f.size();
  size_t j = i;
  while (j < n && f[j] != '\n' && f[j] != '\r') ++j;
  size_t next = j;
  if (next < n && f[next] == '\r') ++next;
  if (next < n && f[next] == '\n' && (next == j || f[next - 1] == '\r')) ++next;
  return {i, j, next};
}

// Position of `c` within [b, e), or e. Searches stop at the line's end so that reading
// stays linear in the file's size.
size_t FindIn(const std::string& f, char c, size_t b, size_t e) {
  while (b < e && f[b] != c) ++b;
  return b;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

void Trim(const std::string& f, size_t& b, size_t& e) {
  while (b < e && IsBlank(f[b])) ++b;
  while (e > b && IsBlank(f[e - 1])) --e;
}

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool NameEquals(const std::string& f, size_t b, size_t e, const std::string& name) {
  std::string n = name;
  size_t nb = 0, ne = n.size();
  Trim(n, nb, ne);
  if (e - b != ne - nb) return false;
  for (size_t k = 0; k < e - b; ++k)
    if (Lower(f[b + k]) != Lower(n[nb + k])) return false;
  return true;
}

size_t BodyStart(const std::string& f) {
  return (f.size() >= 3 && f.compare(0, 3, "\xEF\xBB\xBF") == 0) ? 3 : 0;
}

// Section header "[name]": tells the name's range.
bool SectionName(const std::string& f, const Line& l, size_t& b, size_t& e) {
  size_t s = l.begin, t = l.end;
  Trim(f, s, t);
  if (s >= t || f[s] != '[') return false;
  const size_t close = FindIn(f, ']', s + 1, t);
  if (close >= t) return false;
  b = s + 1;
  e = close;
  Trim(f, b, e);
  return true;
}

bool IsComment(const std::string& f, const Line& l) {
  size_t s = l.begin, t = l.end;
  Trim(f, s, t);
  return s < t && (f[s] == ';' || f[s] == '#');
}

struct Found {
  bool section = false;
  Line lastEntry{};  // last non-blank line of the section (the header when empty)
  bool key = false;
  size_t valueBegin = 0, valueEnd = 0;  // trimmed value range
};

Found Locate(const std::string& f, const std::string& section, const std::string& key) {
  Found r;
  bool inside = false;
  for (size_t i = BodyStart(f); i < f.size();) {
    const Line l = LineAt(f, i);
    i = l.next;
    size_t b, e;
    if (SectionName(f, l, b, e)) {
      if (inside) break;  // the first matching section is the one that counts
      if (NameEquals(f, b, e, section)) {
        inside = true;
        r.section = true;
        r.lastEntry = l;
      }
      continue;
    }
    if (!inside) continue;
    size_t s = l.begin, t = l.end;
    Trim(f, s, t);
    if (s < t) r.lastEntry = l;
    if (r.key || IsComment(f, l)) continue;
    const size_t eq = FindIn(f, '=', l.begin, l.end);
    if (eq >= l.end) continue;
    size_t kb = l.begin, ke = eq;
    Trim(f, kb, ke);
    if (!NameEquals(f, kb, ke, key)) continue;
    r.key = true;
    r.valueBegin = eq + 1;
    r.valueEnd = l.end;
    Trim(f, r.valueBegin, r.valueEnd);
  }
  return r;
}

std::string LineEnd(const std::string& f) {
  size_t lf = f.find('\n');
  if (lf == std::string::npos) {
    return f.find('\r') != std::string::npos ? "\r" : "\r\n";
  }
  return (lf > 0 && f[lf - 1] == '\r') ? "\r\n" : "\n";
}

}  // namespace

std::string IniGet(const std::string& file, const std::string& section, const std::string& key) {
  const Found r = Locate(file, section, key);
  if (!r.key) return "";
  return file.substr(r.valueBegin, r.valueEnd - r.valueBegin);
}

std::string IniSet(const std::string& file, const std::string& section, const std::string& key,
                   const std::string& value) {
  const Found r = Locate(file, section, key);
  const std::string eol = LineEnd(file);
  if (r.key) {
    // Only the value's bytes change; blanks around it and the line end stay as they were.
    return file.substr(0, r.valueBegin) + value + file.substr(r.valueEnd);
  }
  std::string entry = key + "=" + value;
  if (r.section) {
    const Line& last = r.lastEntry;
    std::string out = file.substr(0, last.end) + eol + entry;
    // The last entry may have been the file's final line without a line end.
    if (last.next == last.end) return out + eol;
    return out + file.substr(last.end);
  }
  std::string out = file;
  if (!out.empty() && out.back() != '\n' && out.back() != '\r') out += eol;
  return out + "[" + section + "]" + eol + entry + eol;
}

}  // namespace mirako
