#include "common/ini_file.h"

#include <vector>

namespace mirako {
namespace {

struct Line {
  size_t begin, end;  // content, without the line end
  size_t next;        // start of the following line
};

std::vector<Line> SplitLines(const std::string& f, size_t from) {
  std::vector<Line> lines;
  size_t i = from, n = f.size();
  while (i < n) {
    size_t j = i;
    while (j < n && f[j] != '\n' && f[j] != '\r') ++j;
    size_t next = j;
    if (next < n && f[next] == '\r') ++next;
    if (next < n && f[next] == '\n' && (next == j || f[next - 1] == '\r')) ++next;
    lines.push_back({i, j, next});
    i = next;
  }
  return lines;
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
  size_t close = f.find(']', s + 1);
  if (close == std::string::npos || close >= t) return false;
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
  size_t sectionIndex = 0;     // line index of the header
  size_t lastEntry = 0;        // last non-blank line of the section (the header when empty)
  bool key = false;
  size_t keyIndex = 0;
  size_t valueBegin = 0, valueEnd = 0;  // trimmed value range
};

Found Locate(const std::string& f, const std::vector<Line>& lines, const std::string& section,
             const std::string& key) {
  Found r;
  bool inside = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    const Line& l = lines[i];
    size_t b, e;
    if (SectionName(f, l, b, e)) {
      if (inside) break;  // the first matching section is the one that counts
      if (NameEquals(f, b, e, section)) {
        inside = true;
        r.section = true;
        r.sectionIndex = r.lastEntry = i;
      }
      continue;
    }
    if (!inside) continue;
    size_t s = l.begin, t = l.end;
    Trim(f, s, t);
    if (s < t) r.lastEntry = i;
    if (r.key || IsComment(f, l)) continue;
    size_t eq = f.find('=', l.begin);
    if (eq == std::string::npos || eq >= l.end) continue;
    size_t kb = l.begin, ke = eq;
    Trim(f, kb, ke);
    if (!NameEquals(f, kb, ke, key)) continue;
    r.key = true;
    r.keyIndex = i;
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
  auto lines = SplitLines(file, BodyStart(file));
  Found r = Locate(file, lines, section, key);
  if (!r.key) return "";
  return file.substr(r.valueBegin, r.valueEnd - r.valueBegin);
}

std::string IniSet(const std::string& file, const std::string& section, const std::string& key,
                   const std::string& value) {
  auto lines = SplitLines(file, BodyStart(file));
  Found r = Locate(file, lines, section, key);
  const std::string eol = LineEnd(file);
  if (r.key) {
    // Only the value's bytes change; blanks around it and the line end stay as they were.
    return file.substr(0, r.valueBegin) + value + file.substr(r.valueEnd);
  }
  std::string entry = key + "=" + value;
  if (r.section) {
    const Line& last = lines[r.lastEntry];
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
