#include "park/app/globals.h"
#include "park/app/handlers.h"
#include "park/forms/forms.h"

namespace park {

// The folder is set first: the player's creation handler reads it.
void OpenCategory(Runtime& rt, const std::string& folder) {
  g_categoryFolder = folder;
  rt.LoadWindow(forms::PlayerWindowDef());
}

}  // namespace park
