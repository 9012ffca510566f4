#include <string>

#include "build_settings.h"
#include "common/numbers.h"
#include "common/text.h"
#include "park/app/handlers.h"

namespace park {

void CheckForUpdate(Runtime& rt) {
  // A failed fetch gives the empty body, which reads as version 0: no update.
  std::string body = rt.HttpGet(settings::kUpdateVersionUrl);
  // Editors on Windows like to save the version file with a UTF-8 byte-order mark.
  if (body.compare(0, 3, "\xEF\xBB\xBF") == 0) body.erase(0, 3);
  const double serverVersion = mirako::TextToNumber(mirako::GbkToUtf8(body));
  if (!mirako::FloatLess(settings::kRunningVersion, serverVersion)) return;
  rt.ShowMessage("软件有更新", "提示");
  rt.ShellOpen(settings::kUpdateInstallerUrl);
  rt.ExitProcess(0);
}

}  // namespace park
