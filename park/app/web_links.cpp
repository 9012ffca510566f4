#include "build_settings.h"
#include "park/app/handlers.h"
#include "park/forms/names.h"

namespace park {

namespace pw = names::player_window;
namespace nw = names::no_lessons_window;

void EnsureDesktopShortcut(Runtime& rt) {
  const std::string programFolder = rt.ProgramFolder();
  const auto search = rt.FindFiles("C:\\Documents and Settings\\All Users\\桌面\\Mirako.lnk");
  if (search && !search->Next().empty()) return;
  // Without a desktop folder the path would be relative and land in the current folder.
  const std::string desktop = rt.DesktopFolder();
  if (desktop.empty()) return;
  // Nothing is reported when the shortcut cannot be made.
  rt.CreateShortcut(desktop + "Mirako.lnk", programFolder + "\\Mirako.exe");
}

void OnPlayerLink(Runtime& rt) { rt.SetLinkAddress(pw::kWindow, pw::超级链接框1, settings::kProductSiteUrl); }

void OnNoLessonsLink(Runtime& rt) {
  // The definition holds no address: this press gives the click its address.
  rt.SetLinkAddress(nw::kWindow, nw::超级链接框1, settings::kDownloadPageUrl);
}

}  // namespace park
