#include "park/forms/forms.h"

namespace park::forms {
const WindowDef& NoLessonsWindowDef() {
  static const WindowDef def = [] {
    WindowDef w;
    w.name = "NoLessonsWindow";
    return w;
  }();
  return def;
}
}  // namespace park::forms
