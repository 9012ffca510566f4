// A window's background tune: a MIDI asset played through the MCI sequencer, from the start
// again each time it ends, while the window is shown.
#pragma once
#include <windows.h>
#include <mmsystem.h>

#include <map>
#include <string>

namespace park::win32 {

// The tune assets written out for MCI, which plays files only: %TEMP%\mirako_<process id>_<asset>,
// deleted at the end. Each stays open here while the park runs, without delete sharing: a file
// that another park still holds cannot be deleted, and that is how a start tells a running park's
// files from those that a park ended by a power cut or a kill left behind.
class TuneFiles {
 public:
  ~TuneFiles() { DeleteAll(); }
  std::wstring FileFor(const std::string& asset);  // empty when it cannot be written
  void DeleteAll();  // the tunes playing them must be closed first
  // Deletes the files of parks that no longer run; the files of running parks refuse. The first
  // FileFor does it.
  static void RemoveLeftovers();

 private:
  struct File {
    std::wstring path;
    HANDLE held = INVALID_HANDLE_VALUE;
  };
  std::map<std::string, File> files_;
  bool swept_ = false;
};

// Whether a file name in the temporary folder is one that TuneFiles writes: exactly
// "mirako_<digits>_<asset>", the asset an embedded one, named as the park names its assets.
bool IsTuneFileName(const std::wstring& name);

class TunePlayer {
 public:
  ~TunePlayer() { Stop(); }
  // Plays the asset from the start; completion notices go to `notify` (MM_MCINOTIFY).
  void Start(TuneFiles& files, const std::string& asset, HWND notify);
  void Stop();
  bool Playing() const { return !alias_.empty(); }
  MCIDEVICEID Device() const { return device_; }  // 0 while none is open
  // MM_MCINOTIFY reached the window, about `device`: the open tune that ended plays again.
  void Notified(WPARAM status, LPARAM device, HWND notify);

 private:
  std::wstring alias_;  // MCI alias while open
  MCIDEVICEID device_ = 0;
  HWND notify_ = nullptr;
};

}  // namespace park::win32
