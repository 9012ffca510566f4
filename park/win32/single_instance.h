// One park per user and program folder: a second start (the desktop shortcut during the eye-rest
// lock, say) must not give the child a fresh, unlocked start window.
#pragma once
#include <windows.h>

#include <string>

namespace park::win32 {

class SingleInstance {
 public:
  // Claims the park of this user and program folder; false when another process holds it.
  explicit SingleInstance(const std::string& programFolder);
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;
  bool First() const { return first_; }

  // Brings the running park's topmost shown window to the front (the lock window while locked).
  static void BringRunningForward();

 private:
  HANDLE mutex_ = nullptr;
  bool first_ = true;
};

}  // namespace park::win32
