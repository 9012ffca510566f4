#include "park/app/handlers.h"

namespace park {

void OpenCategory(Runtime& rt, const std::string& folder) { (void)rt; (void)folder; }

}  // namespace park
