// The two cryptographic services the park needs, behind one interface:
// Windows CNG in the Windows builds, OpenSSL's libcrypto natively.
#pragma once
#include <cstddef>
#include <cstdint>

namespace mirako {

// PBKDF2 (RFC 8018) with HMAC-SHA-256. Returns false when the library fails.
bool Pbkdf2HmacSha256(const uint8_t* password, size_t passwordLen, const uint8_t* salt, size_t saltLen,
                      uint32_t iterations, uint8_t* out, size_t outLen);

// Bytes from the system's cryptographically secure random source.
bool SecureRandomBytes(uint8_t* out, size_t len);

// Compares two buffers in time that does not depend on where they differ.
bool ConstantTimeEqual(const uint8_t* a, const uint8_t* b, size_t len);

}  // namespace mirako
