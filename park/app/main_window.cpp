#include "park/app/handlers.h"

namespace park {

void OnMainCreated(Runtime& rt) { (void)rt; }
void OnExit(Runtime& rt) { (void)rt; }

}  // namespace park
