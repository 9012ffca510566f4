#include "park/forms/forms.h"

namespace park::forms {
const WindowDef& PlayerWindowDef() {
  static const WindowDef def = [] {
    WindowDef w;
    w.name = "PlayerWindow";
    return w;
  }();
  return def;
}
}  // namespace park::forms
