// The settings file fne\peizi.ini (GBK), read afresh at every use.
#pragma once
#include <string>

#include "park/runtime/runtime.h"

namespace park {
std::string SettingsFilePath(Runtime& rt);
// Value as UTF-8 text; missing file, section, key or value give "".
std::string ReadSetting(Runtime& rt, const std::string& section, const std::string& key);
// Value as the file's raw GBK bytes.
std::string ReadSettingRaw(Runtime& rt, const std::string& section, const std::string& key);
// Writes one key safely; false when the new value did not reach the disk.
bool WriteSetting(Runtime& rt, const std::string& section, const std::string& key, const std::string& value);
}  // namespace park
