#include "common/numbers.h"
#include "park/app/handlers.h"
#include "park/forms/names.h"

namespace park {

namespace mw = names::main_window;

void OnMainCreated(Runtime& rt) {
  // 1. A newer version ends the process here, before the window is touched.
  CheckForUpdate(rt);

  // 2. The height follows the width actually granted, at 1.6 : 1.
  rt.SetWindowInt(mw::kWindow, WindowProp::Width, 1120);
  const int width = rt.GetWindowInt(mw::kWindow, WindowProp::Width);
  rt.SetWindowInt(mw::kWindow, WindowProp::Height, mirako::TruncToInt32(width / 1.6));

  // 3. Desktop shortcut.
  EnsureDesktopShortcut(rt);

  // 4. The program icon again, with no text.
  rt.SetWindowIcon(mw::kWindow, "park.ico");

  // 5. Themed controls.
  rt.SetVisualStyle(1);

  // 6. Top edge of the screen; the placement keeps it centred horizontally.
  rt.SetWindowInt(mw::kWindow, WindowProp::Top, 0);

  // 7. The parent panel stays hidden until 家长管理 shows it.
  rt.SetControlInt(mw::kWindow, mw::家长分组框1, ControlProp::Visible, 0);

  // 8. Eye-rest period from the settings file.
  ApplyEyeRestPeriod(rt);

  // 9. Usage clock, last, so that it counts from the end of start-up.
  StartUsageClock(rt);

  // 10. Release: the file search of step 3 and the texts of steps 1 and 3 end with the
  // scopes that held them, so nothing is left to release here.
}

void OnExit(Runtime& rt) {
  // How the box is closed does not matter: the park ends either way.
  rt.ShowMessage("要离开Mirako吗？", "");
  rt.CloseWindow(mw::kWindow);
}

}  // namespace park
