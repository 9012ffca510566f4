/*
 * Derives PBKDF2-HMAC-SHA256 keys and random bytes through OpenSSL, reporting true only when the
 * library returns 1.
 */
#include <openssl/evp.h>
#include <openssl/rand.h>

#include "common/crypto.h"

namespace mirako {

bool Pbkdf2HmacSha256(const uint8_t* password, size_t passwordLen, const uint8_t* salt, size_t saltLen,
                      uint32_t iterations, uint8_t* out, size_t outLen) {
  // OpenSSL takes the count as int, so zero and anything above INT_MAX are refused before the
  // cast.
  if (iterations == 0 || iterations > 0x7fffffffu) return false;
  return PKCS5_PBKDF2_HMAC(reinterpret_cast<const char*>(password), static_cast<int>(passwordLen), salt,
                           static_cast<int>(saltLen), static_cast<int>(iterations), EVP_sha256(),
                           static_cast<int>(outLen), out) == 1;
}

bool SecureRandomBytes(uint8_t* out, size_t len) { return RAND_bytes(out, static_cast<int>(len)) == 1; }

}  // namespace mirako
