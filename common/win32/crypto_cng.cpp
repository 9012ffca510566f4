/*
 * Derives PBKDF2-HMAC-SHA256 keys and random bytes through Windows CNG, where a status of 0 means
 * success.
 */
#include <windows.h>
#include <bcrypt.h>

#include "common/crypto.h"

namespace mirako {

bool Pbkdf2HmacSha256(const uint8_t* password, size_t passwordLen, const uint8_t* salt, size_t saltLen,
                      uint32_t iterations, uint8_t* out, size_t outLen) {
  if (iterations == 0) return false;
  BCRYPT_ALG_HANDLE alg = nullptr;
  // The HMAC flag gives the keyed-hash provider PBKDF2 needs; the handle is closed whatever the
  // derivation returns.
  if (BCryptOpenAlgorithmProvider(&alg, BCRYPT_SHA256_ALGORITHM, nullptr, BCRYPT_ALG_HANDLE_HMAC_FLAG) != 0)
    return false;
  NTSTATUS st = BCryptDeriveKeyPBKDF2(alg, const_cast<PUCHAR>(password), static_cast<ULONG>(passwordLen),
                                      const_cast<PUCHAR>(salt), static_cast<ULONG>(saltLen), iterations, out,
                                      static_cast<ULONG>(outLen), 0);
  BCryptCloseAlgorithmProvider(alg, 0);
  return st == 0;
}

bool SecureRandomBytes(uint8_t* out, size_t len) {
  // A null algorithm handle with the system-preferred flag uses the default generator, so no
  // provider is opened.
  return BCryptGenRandom(nullptr, out, static_cast<ULONG>(len), BCRYPT_USE_SYSTEM_PREFERRED_RNG) == 0;
}

}  // namespace mirako
