#include "park/app/parent_password.h"

#include <cstddef>
#include <string>
#include <vector>

#include "common/crypto.h"
#include "common/text.h"
#include "park/app/settings_file.h"

namespace park {

namespace {

constexpr const char* kSection = "家长密码";
constexpr const char* kKey = "密码";
constexpr const char* kMarker = "pbkdf2-sha256";
constexpr size_t kSaltBytes = 16;
constexpr size_t kDigestBytes = 32;
// A damaged file must not be able to freeze the program in one derivation.
constexpr uint32_t kMaxIterations = 10000000;
constexpr size_t kMaxIterationDigits = 8;  // as many as kMaxIterations has
// Marker, count, salt and digest with the '$' between them.
constexpr size_t kLongestRecord =
    std::char_traits<char>::length(kMarker) + 1 + kMaxIterationDigits + 1 + 2 * kSaltBytes + 1 + 2 * kDigestBytes;

const PasswordCrypto kSystemCrypto{mirako::SecureRandomBytes, mirako::Pbkdf2HmacSha256};
const PasswordCrypto* activeCrypto = &kSystemCrypto;

struct HashedValue {
  uint32_t iterations = 0;
  std::vector<uint8_t> salt, digest;
};

std::vector<std::string> SplitFields(const std::string& value) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (;;) {
    const size_t end = value.find('$', start);
    fields.push_back(value.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return fields;
    start = end + 1;
  }
}

bool ParseIterations(const std::string& field, uint32_t& out) {
  if (field.empty()) return false;
  uint64_t n = 0;
  for (char c : field) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + static_cast<uint64_t>(c - '0');
    if (n > kMaxIterations) return false;
  }
  if (n == 0) return false;
  out = static_cast<uint32_t>(n);
  return true;
}

int LowerHexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool ParseHex(const std::string& field, size_t bytes, std::vector<uint8_t>& out) {
  if (field.size() != bytes * 2) return false;
  out.assign(bytes, 0);
  for (size_t i = 0; i < bytes; ++i) {
    const int hi = LowerHexDigit(field[2 * i]);
    const int lo = LowerHexDigit(field[2 * i + 1]);
    if (hi < 0 || lo < 0) return false;
    out[i] = static_cast<uint8_t>(hi * 16 + lo);
  }
  return true;
}

std::string ToHex(const uint8_t* data, size_t len) {
  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(len * 2);
  for (size_t i = 0; i < len; ++i) {
    hex.push_back(kDigits[data[i] >> 4]);
    hex.push_back(kDigits[data[i] & 0x0F]);
  }
  return hex;
}

bool IsHashedForm(const std::string& value) {
  return value.compare(0, value.find('$'), kMarker) == 0;
}

// Marker, count, salt and digest, and nothing else; anything less is malformed. A value longer
// than any record is malformed before it is split, so that a damaged file costs no more than
// its own size.
bool ParseHashed(const std::string& value, HashedValue& out) {
  if (value.size() > kLongestRecord) return false;
  const std::vector<std::string> fields = SplitFields(value);
  return fields.size() == 4 && ParseIterations(fields[1], out.iterations) &&
         ParseHex(fields[2], kSaltBytes, out.salt) && ParseHex(fields[3], kDigestBytes, out.digest);
}

// The bytes a password is hashed over: its GBK form. A text GBK cannot hold is hashed as
// 0xFF and its UTF-8 bytes; 0xFF never occurs in GBK, so it collides with no GBK password.
std::string HashInput(const std::string& password) {
  std::string gbk;
  if (mirako::Utf8ToGbk(password, gbk)) return gbk;
  return std::string(1, '\xFF') + password;
}

bool Derive(Runtime& rt, const std::string& input, const uint8_t* salt, uint32_t iterations,
            uint8_t (&digest)[kDigestBytes]) {
  BusyScope busy(rt);
  return activeCrypto->derive(reinterpret_cast<const uint8_t*>(input.data()), input.size(), salt,
                        kSaltBytes, iterations, digest, kDigestBytes);
}

}  // namespace

void UsePasswordCrypto(const PasswordCrypto* replacement) { activeCrypto = replacement ? replacement : &kSystemCrypto; }

bool ParentPasswordMatches(Runtime& rt, const std::string& entry) {
  const std::string stored = ReadSettingRaw(rt, kSection, kKey);

  if (IsHashedForm(stored)) {
    HashedValue hashed;
    if (!ParseHashed(stored, hashed)) return false;
    uint8_t digest[kDigestBytes];
    if (!Derive(rt, HashInput(entry), hashed.salt.data(), hashed.iterations, digest)) return false;
    return mirako::ConstantTimeEqual(digest, hashed.digest.data(), kDigestBytes);
  }

  // Plain text: byte for byte in GBK. An entry GBK cannot hold can equal no stored GBK text.
  std::string gbk;
  if (!mirako::Utf8ToGbk(entry, gbk)) return false;
  return gbk.size() == stored.size() &&
         mirako::ConstantTimeEqual(reinterpret_cast<const uint8_t*>(gbk.data()),
                                   reinterpret_cast<const uint8_t*>(stored.data()), gbk.size());
}

StoreResult StoreParentPassword(Runtime& rt, const std::string& password) {
  uint8_t salt[kSaltBytes];
  if (!activeCrypto->randomBytes(salt, kSaltBytes)) return StoreResult::CryptoFailed;
  uint8_t digest[kDigestBytes];
  if (!Derive(rt, HashInput(password), salt, kPasswordIterations, digest)) return StoreResult::CryptoFailed;
  const std::string value = std::string(kMarker) + "$" + std::to_string(kPasswordIterations) + "$" +
                            ToHex(salt, kSaltBytes) + "$" + ToHex(digest, kDigestBytes);
  return WriteSetting(rt, kSection, kKey, value) ? StoreResult::Stored : StoreResult::WriteFailed;
}

}  // namespace park
