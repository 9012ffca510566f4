#include "build_settings.h"
#include "common/numbers.h"
#include "common/text.h"
#include "park/app/handlers.h"

namespace park {

void CheckForUpdate(Runtime& rt) {
  // A failed fetch gives the empty body, which reads as version 0: no update.
  const double serverVersion = mirako::TextToNumber(mirako::GbkToUtf8(rt.HttpGet(settings::kUpdateVersionUrl)));
  if (!mirako::FloatLess(settings::kRunningVersion, serverVersion)) return;
  rt.ShowMessage("软件有更新", "提示");
  rt.ShellOpen(settings::kUpdateInstallerUrl);
  rt.ExitProcess(0);
}

}  // namespace park
