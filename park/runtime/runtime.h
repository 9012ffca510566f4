// The window-and-event runtime the park is written against.
// Two implementations: headless/ (tests, virtual time) and win32/ (the real program).
// Windows are named by their definition's name ("MainWindow"); controls by window and
// name together, since control names repeat across windows.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "park/movie/movie_control.h"
#include "park/runtime/window_def.h"

namespace park {

// Named event handlers, filled by the app; the runtime calls them by the names that the
// window definitions bind.
class HandlerTable {
 public:
  using Handler = std::function<void(const std::string& arg)>;
  void Add(const std::string& name, Handler h) { handlers_[name] = std::move(h); }
  // Runs the handler; a name without a handler does nothing.
  void Invoke(const std::string& name, const std::string& arg) const {
    auto it = handlers_.find(name);
    if (it != handlers_.end()) it->second(arg);
  }
  bool Has(const std::string& name) const { return handlers_.count(name) != 0; }

 private:
  std::map<std::string, Handler> handlers_;
};

enum class WindowProp {
  Left, Top, Width, Height,  // outer rectangle on the screen
  Centred,                   // write 1: place the window centred on the screen now
  BorderStyle,               // 0 none, 2 fixed with a title bar
  AlwaysOnTop,
  Visible,
  Enabled,
};

enum class ControlProp {
  Left, Top, Width, Height,  // relative to the parent
  Visible,                   // the control's own flag (not whether its window is shown)
  Enabled,
  Checked,                   // radio buttons; checking one clears the others of its container
  Period,                    // timers: ms, 0 = no ticks
  Position,                  // progress bars: clamped to the range, as the bar keeps it
  ListIndex,                 // list boxes: current index, -1 = none; an index outside the items gives -1
  ListCount,                 // list boxes: read only
};

class Runtime {
 public:
  virtual ~Runtime() = default;

  virtual void SetHandlers(const HandlerTable* handlers) = 0;

  // --- windows ---
  // Builds the window and its controls, runs its Created handler, then shows it (when its
  // Visible property is on). Non-modal, no owner. A window already loaded comes to the front.
  virtual void LoadWindow(const WindowDef& def) = 0;
  virtual bool IsLoaded(const std::string& window) = 0;
  // Close by command: the Closing handler does not run. Closing a window whose definition
  // ends the program (MainWindow) ends it.
  virtual void CloseWindow(const std::string& window) = 0;
  virtual int GetWindowInt(const std::string& window, WindowProp prop) = 0;
  virtual void SetWindowInt(const std::string& window, WindowProp prop, int value) = 0;
  virtual std::string GetCaption(const std::string& window) = 0;
  virtual void SetCaption(const std::string& window, const std::string& caption) = 0;
  // Tune data name (an asset); empty stops the tune and leaves the window silent.
  virtual void SetBackgroundTune(const std::string& window, const std::string& tune) = 0;
  // The icon operation: a window and icon data (asset name). The park hands it no text.
  virtual void SetWindowIcon(const std::string& window, const std::string& icon) = 0;

  // --- controls ---
  virtual int GetControlInt(const std::string& window, const std::string& control, ControlProp prop) = 0;
  virtual void SetControlInt(const std::string& window, const std::string& control, ControlProp prop, int value) = 0;
  // Caption of buttons and links, text of labels and edit boxes.
  virtual std::string GetText(const std::string& window, const std::string& control) = 0;
  virtual void SetText(const std::string& window, const std::string& control, const std::string& text) = 0;
  // Hyperlinks: the address their click opens.
  virtual void SetLinkAddress(const std::string& window, const std::string& control, const std::string& url) = 0;
  virtual std::string GetLinkAddress(const std::string& window, const std::string& control) = 0;
  // List boxes.
  virtual void ListAdd(const std::string& window, const std::string& control, const std::string& item) = 0;
  virtual std::string ListItem(const std::string& window, const std::string& control, int index) = 0;
  // The movie control of a window (kind Movie); null when the window is not loaded.
  virtual MovieControl* Movie(const std::string& window, const std::string& control) = 0;
  // The control operation with a whole-number argument; 3 brings the control to the top
  // of its window's stacking order, so it is seen and usable above the others.
  virtual void ControlOperation(const std::string& window, const std::string& control, int arg) = 0;

  // --- services ---
  virtual void SetVisualStyle(int value) = 0;
  // Modal box with one OK button. An empty caption means "no caption of the program's own":
  // the box then shows the neutral caption that the program handed in.
  virtual void ShowMessage(const std::string& text, const std::string& caption) = 0;
  virtual void SetMessageCaption(const std::string& caption) = 0;
  virtual uint32_t TickCount() = 0;
  virtual std::string ProgramFolder() = 0;  // without a trailing backslash
  virtual int ScreenWidth() = 0;
  virtual int ScreenHeight() = 0;
  // Names (without folder) of the files matching the pattern, one per call; "" at the end.
  virtual std::unique_ptr<class FileSearchHandle> FindFiles(const std::string& pattern) = 0;
  virtual std::optional<std::string> ReadFile(const std::string& path) = 0;
  virtual bool WriteFileAtomic(const std::string& path, const std::string& bytes) = 0;
  // How the program names itself to web servers (the user agent of HttpGet).
  virtual void SetUserAgent(const std::string& agent) = 0;
  // HTTP GET: the body, or the empty text when the fetch fails.
  virtual std::string HttpGet(const std::string& url) = 0;
  // The program will soon ask HttpGet for this address: a runtime may begin the fetch now,
  // beside other work, and answer that HttpGet from it.
  virtual void PrefetchHttpGet(const std::string& /*url*/) {}
  virtual void ShellOpen(const std::string& address) = 0;
  // Starts a program from a command line without waiting; tells whether it started.
  virtual bool StartProgram(const std::string& commandLine) = 0;
  virtual std::string DesktopFolder() = 0;  // ends with a backslash
  // Writes a shortcut to the target; false when it cannot be written (the Win32 runtime writes it
  // on a thread of its own once its message loop runs, and answers true when it has taken it).
  virtual bool CreateShortcut(const std::string& linkPath, const std::string& target) = 0;
  // Long work ahead on the user-interface thread (a password check): show it (wait cursor).
  virtual void BeginBusy() = 0;
  virtual void EndBusy() = 0;
  // Ends the process at once with the exit code.
  [[noreturn]] virtual void ExitProcess(int code) = 0;
  // Runs the message loop until the window that ends the program is closed; returns the exit code.
  virtual int RunMessageLoop() = 0;
};

class FileSearchHandle {
 public:
  virtual ~FileSearchHandle() = default;
  virtual std::string Next() = 0;
};

// Scoped busy indication.
class BusyScope {
 public:
  explicit BusyScope(Runtime& rt) : rt_(rt) { rt_.BeginBusy(); }
  ~BusyScope() { rt_.EndBusy(); }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  Runtime& rt_;
};

}  // namespace park
