#include "park/forms/forms.h"

namespace park::forms {
const WindowDef& RestLockWindowDef() {
  static const WindowDef def = [] {
    WindowDef w;
    w.name = "RestLockWindow";
    return w;
  }();
  return def;
}
}  // namespace park::forms
