// One park per user and program folder: a second start (the desktop shortcut during the eye-rest
// lock, say) must not give the child a fresh, unlocked start window.
#pragma once
#include <windows.h>

#include <string>

namespace park::win32 {

// The name of the guard of this user's park in that folder: the same for every spelling of the
// folder (short 8.3 names, a drive letter mapped onto it, the \\?\ form, case). Empty when the
// folder or the user cannot be told.
std::wstring GuardName(const std::string& programFolder);

class SingleInstance {
 public:
  // Claims the guard of that name. First() is true only when this start made the guard: a guard
  // that exists, that this start may not open (a park started elevated), or that cannot be made
  // at all means that a park may run, and two parks must never run.
  explicit SingleInstance(const std::wstring& guardName);
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;
  bool First() const { return first_; }

  // Brings the topmost shown window of the park running from that folder to the front (the lock
  // window while locked), waiting a few seconds for a park that is still starting to show one.
  static void BringRunningForward(const std::string& programFolder);

 private:
  HANDLE mutex_ = nullptr;
  bool first_ = false;
};

}  // namespace park::win32
