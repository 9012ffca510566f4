#include "saver/host/win32/settings_registry.h"

#include <windows.h>

namespace reefview {
namespace {

constexpr wchar_t kKeyPath[] = L"Software\\Tidelane\\Reefview3";

HKEY OpenKey() {
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, kKeyPath, 0, nullptr, REG_OPTION_NON_VOLATILE,
                      KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS) {
    return nullptr;
  }
  return key;
}

bool WriteDword(HKEY key, const wchar_t* name, uint32_t value) {
  DWORD v = value;
  return RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), sizeof(v)) == ERROR_SUCCESS;
}

void ReadDword(HKEY key, const wchar_t* name, uint32_t& value) {
  DWORD v = 0, type = 0, size = sizeof(v);
  if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&v), &size) == ERROR_SUCCESS &&
      type == REG_DWORD && size == sizeof(v)) {
    value = v;
  } else {
    WriteDword(key, name, value);  // value holds the default here
  }
}

}  // namespace

SaverSettings LoadSettings() {
  SaverSettings settings;
  HKEY key = OpenKey();
  if (!key) return settings;
  ReadDword(key, L"StartWindowed", settings.start_windowed);
  ReadDword(key, L"MouseExit", settings.mouse_exit);
  RegCloseKey(key);
  return settings;
}

bool SaveSettings(const SaverSettings& settings) {
  HKEY key = OpenKey();
  if (!key) return false;
  bool ok = WriteDword(key, L"StartWindowed", settings.start_windowed);
  ok = WriteDword(key, L"MouseExit", settings.mouse_exit) && ok;
  RegCloseKey(key);
  return ok;
}

}  // namespace reefview
