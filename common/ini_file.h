// INI files as the park stores them: GBK bytes in, GBK bytes out.
// All functions here are pure: they work on the file's bytes, the caller does the I/O.
//
// Reading rules (documented behaviour for damaged or unusual files):
// - a UTF-8 byte-order mark at the very start is skipped;
// - lines end in LF or CR LF (a lone CR also ends a line);
// - section and key names match byte for byte after trimming blanks (space, tab),
//   ASCII letters compared without regard to case, as Windows does;
// - the value is the text after the first '=' with blanks around it trimmed;
//   quotation marks are kept as they stand;
// - of duplicate sections or keys the first one counts (reads and writes alike);
// - lines starting with ';' or '#' are comments; lines without '=' are ignored;
// - bytes are never interpreted, so invalid GBK cannot break the parser.
#pragma once
#include <string>

namespace mirako {

// Value of `key` in `section`; the empty text when the section, the key or the value is missing.
std::string IniGet(const std::string& file, const std::string& section, const std::string& key);

// The file with `key` in `section` set to `value`; every other byte stays as it was.
// A missing key is added after the section's last entry, a missing section at the end.
// New lines use the file's own line end (CR LF when it has none yet).
std::string IniSet(const std::string& file, const std::string& section, const std::string& key,
                   const std::string& value);

}  // namespace mirako
