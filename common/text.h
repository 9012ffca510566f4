// Text conventions shared by both programs.
// Inside the programs every text is UTF-8 in a std::string. GBK (code page 936)
// appears only at the settings file and the password hash; UTF-16 only at Win32 calls.
#pragma once
#include <string>

namespace mirako {

// UTF-8 -> GBK bytes. Returns false (and leaves `out` with a best effort) when a
// character has no GBK form or the input is not valid UTF-8.
bool Utf8ToGbk(const std::string& utf8, std::string& out);

// GBK bytes -> UTF-8. Bytes that are not valid GBK become U+FFFD; never fails.
std::string GbkToUtf8(const std::string& gbk);

// UTF-8 <-> UTF-16 for Win32 calls; defined in the Windows builds only.
std::wstring Utf8ToWide(const std::string& utf8);
std::string WideToUtf8(const std::wstring& wide);

}  // namespace mirako
