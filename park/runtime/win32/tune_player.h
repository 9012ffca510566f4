// A window's background tune: a MIDI asset played through the MCI sequencer, from the start
// again each time it ends, while the window is shown.
#pragma once
#include <windows.h>

#include <map>
#include <string>

namespace park::win32 {

// The tune assets written out for MCI, which plays files only; deleted at the end.
class TuneFiles {
 public:
  ~TuneFiles() { DeleteAll(); }
  std::wstring FileFor(const std::string& asset);  // empty when it cannot be written
  void DeleteAll();

 private:
  std::map<std::string, std::wstring> files_;
};

class TunePlayer {
 public:
  ~TunePlayer() { Stop(); }
  // Plays the asset from the start; completion notices go to `notify` (MM_MCINOTIFY).
  void Start(TuneFiles& files, const std::string& asset, HWND notify);
  void Stop();
  bool Playing() const { return !alias_.empty(); }
  // MM_MCINOTIFY reached the window: a tune that ended plays again.
  void Notified(WPARAM status, HWND notify);

 private:
  std::wstring alias_;  // MCI alias while open
};

}  // namespace park::win32
