// The stored parent password: "pbkdf2-sha256$<iterations>$<salt hex>$<digest hex>" or plain text.
#pragma once
#include <cstdint>
#include <string>

#include "build_settings.h"
#include "park/runtime/runtime.h"

namespace park {
constexpr uint32_t kPasswordIterations = settings::kPasswordIterations;
bool ParentPasswordMatches(Runtime& rt, const std::string& entry);
// False when the password could not be written.
bool StoreParentPassword(Runtime& rt, const std::string& password);
}  // namespace park
