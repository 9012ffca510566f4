#include "park/app/handlers.h"

namespace park {

void OnProgressTimer(Runtime& rt) { (void)rt; }
void OnLoopAll(Runtime& rt) { (void)rt; }
void OnLoopThis(Runtime& rt) { (void)rt; }

}  // namespace park
