#include "park/forms/forms.h"

namespace park::forms {
const WindowDef& MainWindowDef() {
  static const WindowDef def = [] {
    WindowDef w;
    w.name = "MainWindow";
    return w;
  }();
  return def;
}
}  // namespace park::forms
