// The stored parent password: "pbkdf2-sha256$<iterations>$<salt hex>$<digest hex>" or plain text.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "build_settings.h"
#include "park/runtime/runtime.h"

namespace park {
constexpr uint32_t kPasswordIterations = settings::kPasswordIterations;

bool ParentPasswordMatches(Runtime& rt, const std::string& entry);

enum class StoreResult {
  Stored,
  CryptoFailed,  // no salt from the random source, or no digest: nothing was written
  WriteFailed,   // the settings file did not take the new value
};
StoreResult StoreParentPassword(Runtime& rt, const std::string& password);

// The random source and key derivation that password checks and changes use. Tests put
// failing ones in their place; null puts the system's back.
struct PasswordCrypto {
  bool (*randomBytes)(uint8_t* out, size_t len);
  bool (*derive)(const uint8_t* password, size_t passwordLen, const uint8_t* salt, size_t saltLen,
                 uint32_t iterations, uint8_t* out, size_t outLen);
};
void UsePasswordCrypto(const PasswordCrypto* crypto);
}  // namespace park
