// One ParentPasswordMatches on a stored hash of 600,000 iterations, against a bare OpenSSL
// PBKDF2 call with the same password bytes, salt, count and length.
#include <openssl/evp.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_report.h"
#include "park/app/parent_password.h"
#include "park/runtime/headless/headless_runtime.h"

namespace {

// Each run times one bare derivation and then one full check, and the report takes the median of
// each.
constexpr int kRuns = 5;
constexpr const char* kPassword = "580317";

// Value of a lowercase hex digit: 'b' gives 11 and '7' gives 7.
int HexDigit(char c) { return c <= '9' ? c - '0' : c - 'a' + 10; }

// Two characters per byte, high digit first: "0aff" gives 10 and 255.
std::vector<unsigned char> FromHex(const std::string& hex) {
  std::vector<unsigned char> out(hex.size() / 2);
  for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<unsigned char>(HexDigit(hex[2 * i]) * 16 + HexDigit(hex[2 * i + 1]));
  return out;
}

}  // namespace

int main() {
  std::string templ = (std::filesystem::temp_directory_path() / "bench_password_XXXXXX").string();
  if (!mkdtemp(templ.data())) return 1;
  std::filesystem::create_directories(std::filesystem::path(templ) / "fne");
  park::HeadlessRuntime rt(templ);
  if (park::StoreParentPassword(rt, kPassword) != park::StoreResult::Stored) return 1;

  // "pbkdf2-sha256$600000$<salt>$<digest>" from the settings file.
  const std::string file = rt.ReadFile(templ + "\\fne\\peizi.ini").value_or("");
  const size_t at = file.find("pbkdf2-sha256$");
  if (at == std::string::npos) return 1;
  // The prefix is 14 characters long. With it at 0, the count runs from 14 up to the '$' at 20, so
  // s is 21. The salt's 32 hex digits (16 bytes) follow, then one more '$', then the digest's 64
  // (32 bytes).
  const size_t s = file.find('$', at + 14) + 1;
  const std::string iterations = file.substr(at + 14, s - 1 - (at + 14));
  const std::vector<unsigned char> salt = FromHex(file.substr(s, 32));
  const std::vector<unsigned char> digest = FromHex(file.substr(s + 33, 64));
  // The parsed count must be the library's own, and at least the 600000 that the report names.
  if (std::stoul(iterations) != park::kPasswordIterations || park::kPasswordIterations < 600000) return 1;

  std::vector<double> bare, check;
  for (int run = 0; run < kRuns; ++run) {
    unsigned char out[32];
    double t0 = bench::NowSeconds();
    const int done = PKCS5_PBKDF2_HMAC(kPassword, static_cast<int>(std::strlen(kPassword)), salt.data(),
                                       static_cast<int>(salt.size()), static_cast<int>(park::kPasswordIterations),
                                       EVP_sha256(), sizeof out, out);
    double t1 = bench::NowSeconds();
    const bool matches = park::ParentPasswordMatches(rt, kPassword);
    double t2 = bench::NowSeconds();
    // Both results must equal the stored digest, so the two timings cover the same work.
    if (done != 1 || std::memcmp(out, digest.data(), sizeof out) != 0 || !matches) {
      std::fprintf(stderr, "bench: derivations disagree\n");
      return 1;
    }
    bare.push_back(t1 - t0);
    check.push_back(t2 - t1);
  }
  // A goal of 1.1 lets the check's median run at most a tenth longer than the bare derivation's;
  // exit code 3 means it ran longer.
  const bool ok = bench::Report("ParentPasswordMatches 600000 iterations (native, OpenSSL)",
                                bench::Median(check) * 1e3, bench::Median(bare) * 1e3, "ms", 1.1);
  std::error_code ignored;
  std::filesystem::remove_all(templ, ignored);
  return ok ? 0 : 3;
}
