#include "park/app/settings_file.h"

#include <optional>

#include "common/ini_file.h"
#include "common/text.h"

namespace park {

namespace {

// Names and values are UTF-8 here; the file holds them in GBK.
std::optional<std::string> ToGbk(const std::string& utf8) {
  std::string gbk;
  if (!mirako::Utf8ToGbk(utf8, gbk)) return std::nullopt;
  return gbk;
}

}  // namespace

std::string SettingsFilePath(Runtime& rt) { return rt.ProgramFolder() + "\\fne\\peizi.ini"; }

std::string ReadSettingRaw(Runtime& rt, const std::string& section, const std::string& key) {
  const std::optional<std::string> file = rt.ReadFile(SettingsFilePath(rt));
  if (!file) return "";
  const auto gbkSection = ToGbk(section);
  const auto gbkKey = ToGbk(key);
  if (!gbkSection || !gbkKey) return "";
  return mirako::IniGet(*file, *gbkSection, *gbkKey);
}

std::string ReadSetting(Runtime& rt, const std::string& section, const std::string& key) {
  return mirako::GbkToUtf8(ReadSettingRaw(rt, section, key));
}

bool WriteSetting(Runtime& rt, const std::string& section, const std::string& key, const std::string& value) {
  const auto gbkSection = ToGbk(section);
  const auto gbkKey = ToGbk(key);
  const auto gbkValue = ToGbk(value);
  // A value the file's code page cannot hold would be stored damaged: refuse it.
  if (!gbkSection || !gbkKey || !gbkValue) return false;

  const std::string path = SettingsFilePath(rt);
  std::optional<std::string> file = rt.ReadFile(path);
  if (!file) {
    // A file that exists but cannot be read must not be replaced by one holding only this
    // key: the other setting would be lost.
    const auto search = rt.FindFiles(path);
    if (search && !search->Next().empty()) return false;
    file = std::string();
  }
  // WriteFileAtomic never creates folders, so a missing fne folder fails the write here.
  return rt.WriteFileAtomic(path, mirako::IniSet(*file, *gbkSection, *gbkKey, *gbkValue));
}

}  // namespace park
