#include "saver/host/win32/settings_registry.h"

#include <windows.h>

namespace reefview {
namespace {

constexpr wchar_t kKeyPath[] = L"Software\\Tidelane\\Reefview3";

bool WriteDword(HKEY key, const wchar_t* name, uint32_t value) {
  DWORD v = value;
  return RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), sizeof(v)) == ERROR_SUCCESS;
}

void ReadDword(HKEY key, const wchar_t* name, uint32_t& value) {
  DWORD v = 0, type = 0, size = sizeof(v);
  if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&v), &size) == ERROR_SUCCESS &&
      type == REG_DWORD && size == sizeof(v)) {
    value = v;
  }
}

// Writes a setting only over a value of our own form or where there is none: a value that
// someone stored otherwise, or one we cannot read, is the user's and stays as it is.
bool SaveDword(HKEY key, const wchar_t* name, uint32_t value) {
  DWORD type = 0, size = 0;
  const LONG found = RegQueryValueExW(key, name, nullptr, &type, nullptr, &size);
  if (found == ERROR_FILE_NOT_FOUND || (found == ERROR_SUCCESS && type == REG_DWORD && size == sizeof(DWORD))) {
    return WriteDword(key, name, value);
  }
  return true;
}

}  // namespace

SaverSettings LoadSettings() {
  SaverSettings settings;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kKeyPath, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return settings;
  ReadDword(key, L"StartWindowed", settings.start_windowed);
  ReadDword(key, L"MouseExit", settings.mouse_exit);
  RegCloseKey(key);
  return settings;
}

bool SaveSettings(const SaverSettings& settings) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, kKeyPath, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_QUERY_VALUE | KEY_SET_VALUE,
                      nullptr, &key, nullptr) != ERROR_SUCCESS) {
    return false;
  }
  bool ok = SaveDword(key, L"StartWindowed", settings.start_windowed);
  ok = SaveDword(key, L"MouseExit", settings.mouse_exit) && ok;
  RegCloseKey(key);
  return ok;
}

}  // namespace reefview
