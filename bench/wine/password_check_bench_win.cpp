// One ParentPasswordMatches on a stored hash of 600,000 iterations in the Windows build (CNG),
// against a bare BCryptDeriveKeyPBKDF2 with the same password bytes, salt, count and length.
// The runtime is a stand-in that keeps the settings file in memory: the check needs nothing else.
#include <windows.h>
#include <bcrypt.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bench/native/bench_report.h"
#include "park/app/parent_password.h"
#include "park/runtime/model/window_model.h"

namespace {

// The window model with files in memory: the check's cost is the file and the hash alone.
class MemoryRuntime : public park::model::ModelRuntime {
 public:
  // Maps paths to whole contents. WriteFileAtomic replaces an entry and ReadFile returns it or
  // nothing, so storing and checking the password touch only this map.
  std::map<std::string, std::string> files;

  park::MovieControl* Movie(const std::string&, const std::string&) override { return nullptr; }
  void SetVisualStyle(int) override {}
  void ShowMessage(const std::string&, const std::string&) override {}
  uint32_t TickCount() override { return GetTickCount(); }
  std::string ProgramFolder() override { return "C:\\bench"; }
  int ScreenWidth() override { return 1280; }
  int ScreenHeight() override { return 800; }
  std::unique_ptr<park::FileSearchHandle> FindFiles(const std::string&) override { return nullptr; }
  std::optional<std::string> ReadFile(const std::string& path) override {
    auto it = files.find(path);
    if (it == files.end()) return std::nullopt;
    return it->second;
  }
  bool WriteFileAtomic(const std::string& path, const std::string& bytes) override {
    files[path] = bytes;
    return true;
  }
  std::string HttpGet(const std::string&) override { return {}; }
  void ShellOpen(const std::string&) override {}
  bool StartProgram(const std::string&) override { return false; }
  std::string DesktopFolder() override { return "C:\\bench\\"; }
  bool CreateShortcut(const std::string&, const std::string&) override { return false; }
  void BeginBusy() override {}
  void EndBusy() override {}
  // Ends the process, and nothing returns to the caller.
  [[noreturn]] void ExitProcess(int code) override { std::exit(code); }
  int RunMessageLoop() override { return 0; }
};

constexpr int kRuns = 5;
constexpr char kPassword[] = "580317";

// Value of a lowercase hex digit: 'c' gives 12 and '4' gives 4.
int HexDigit(char c) { return c <= '9' ? c - '0' : c - 'a' + 10; }

// Two characters per byte, high digit first: "1f" gives 31.
std::vector<unsigned char> FromHex(const std::string& hex) {
  std::vector<unsigned char> out(hex.size() / 2);
  for (size_t i = 0; i < out.size(); ++i)
    out[i] = static_cast<unsigned char>(HexDigit(hex[2 * i]) * 16 + HexDigit(hex[2 * i + 1]));
  return out;
}

}  // namespace

int wmain() {
  MemoryRuntime rt;
  if (park::StoreParentPassword(rt, kPassword) != park::StoreResult::Stored) return 1;
  // operator[] gives an empty text when nothing was written at this path, and the find below then
  // fails.
  const std::string file = rt.files["C:\\bench\\fne\\peizi.ini"];
  const size_t at = file.find("pbkdf2-sha256$");
  if (at == std::string::npos) return 1;
  // The prefix has 14 characters, and s lands just past the '$' that ends the count. The salt is
  // the next 32 hex digits (16 bytes), and the digest is the 64 after one more '$' (32 bytes, the
  // size of out).
  const size_t s = file.find('$', at + 14) + 1;
  if (std::stoul(file.substr(at + 14, s - 1 - (at + 14))) != park::kPasswordIterations ||
      park::kPasswordIterations < 600000)
    return 1;
  // Not const, because the CNG call takes the salt through a non-const pointer.
  std::vector<unsigned char> salt = FromHex(file.substr(s, 32));
  const std::vector<unsigned char> digest = FromHex(file.substr(s + 33, 64));

  BCRYPT_ALG_HANDLE alg = nullptr;
  // PBKDF2 in CNG needs a SHA-256 provider opened for HMAC; a nonzero status is a failure.
  if (BCryptOpenAlgorithmProvider(&alg, BCRYPT_SHA256_ALGORITHM, nullptr, BCRYPT_ALG_HANDLE_HMAC_FLAG) != 0) return 1;
  std::vector<double> bare, check;
  for (int run = 0; run < kRuns; ++run) {
    unsigned char out[32];
    const double t0 = bench::NowSeconds();
    // The password goes in as its bytes without the terminating zero; the cast only meets the
    // API's non-const pointer type.
    const NTSTATUS st = BCryptDeriveKeyPBKDF2(alg, reinterpret_cast<PUCHAR>(const_cast<char*>(kPassword)),
                                              static_cast<ULONG>(std::strlen(kPassword)), salt.data(),
                                              static_cast<ULONG>(salt.size()), park::kPasswordIterations, out,
                                              sizeof out, 0);
    const double t1 = bench::NowSeconds();
    const bool matches = park::ParentPasswordMatches(rt, kPassword);
    const double t2 = bench::NowSeconds();
    // Any disagreement with the stored digest ends the program with 1, so both timings are of the
    // same derivation.
    if (st != 0 || std::memcmp(out, digest.data(), sizeof out) != 0 || !matches) {
      std::fprintf(stderr, "bench: derivations disagree\n");
      return 1;
    }
    bare.push_back(t1 - t0);
    check.push_back(t2 - t1);
  }
  BCryptCloseAlgorithmProvider(alg, 0);
  // A goal of 1.1 lets the check's median be at most a tenth over the bare call's, or the exit
  // code is 3. Nothing is on disk, so there is nothing to remove.
  const bool ok = bench::Report("ParentPasswordMatches 600000 iterations (win64 under Wine, CNG)",
                                bench::Median(check) * 1e3, bench::Median(bare) * 1e3, "ms", 1.1);
  return ok ? 0 : 3;
}
