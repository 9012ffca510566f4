// Small builders shared by the window definitions.
#pragma once
#include "park/runtime/window_def.h"

namespace park::forms {

inline FontDef Font(int height, int weight, const char* face = "") {
  FontDef f;
  f.height = height;
  f.weight = weight;
  f.face = face;
  return f;
}

inline ControlDef Row(const char* name, ControlKind kind, const char* parent, Rect rect) {
  ControlDef c;
  c.name = name;
  c.kind = kind;
  c.parent = parent;
  c.rect = rect;
  return c;
}

}  // namespace park::forms
