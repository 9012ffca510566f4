/*
 * A buffer comparison whose running time does not depend on where the bytes differ.
 */
#include "common/crypto.h"

namespace mirako {

bool ConstantTimeEqual(const uint8_t* a, const uint8_t* b, size_t len) {
  volatile uint8_t diff = 0;
  for (size_t i = 0; i < len; ++i) diff = static_cast<uint8_t>(diff | (a[i] ^ b[i]));
  return diff == 0;
}

}  // namespace mirako
