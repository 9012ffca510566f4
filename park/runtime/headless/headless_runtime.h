// In-memory runtime for tests: windows and controls are plain records, time is virtual,
// and everything the park does to the outside world is recorded.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "park/runtime/model/window_model.h"

namespace park {

// Thrown by ExitProcess, so a test can see the exit code and that nothing ran after it.
struct ProcessExited : std::exception {
  explicit ProcessExited(int c) : code(c) {}
  int code;
  const char* what() const noexcept override { return "process exited"; }
};

struct RecordedMessage {
  std::string text, caption;
  std::string activeWindow;  // the loaded window in front when the box came up
};

// The window model plus virtual time, a scripted outside world and a record of every call.
class HeadlessRuntime : public model::ModelRuntime {
 public:
  // programFolder: a host folder (no trailing slash) standing for the program folder.
  explicit HeadlessRuntime(std::string programFolder);
  ~HeadlessRuntime() override;

  // --- Runtime: the window half comes from the model ---
  MovieControl* Movie(const std::string& window, const std::string& control) override;
  void SetVisualStyle(int value) override;
  void ShowMessage(const std::string& text, const std::string& caption) override;
  uint32_t TickCount() override;
  std::string ProgramFolder() override;
  int ScreenWidth() override;
  int ScreenHeight() override;
  std::unique_ptr<FileSearchHandle> FindFiles(const std::string& pattern) override;
  std::optional<std::string> ReadFile(const std::string& path) override;
  bool WriteFileAtomic(const std::string& path, const std::string& bytes) override;
  std::string HttpGet(const std::string& url) override;
  void ShellOpen(const std::string& address) override;
  bool StartProgram(const std::string& commandLine) override;
  std::string DesktopFolder() override;
  bool CreateShortcut(const std::string& linkPath, const std::string& target) override;
  void BeginBusy() override;
  void EndBusy() override;
  [[noreturn]] void ExitProcess(int code) override;
  int RunMessageLoop() override;  // returns ExitCode() at once: tests drive events themselves

  // --- driving, as a user and the system would ---
  // Advances virtual time; timers fire in due order, each at its own due times
  // (start + k periods), late ticks merged as a window timer does.
  void AdvanceTime(uint32_t ms);
  void SetTickCount(uint32_t tick);  // before anything starts timers
  // Time passes while the user-interface thread is busy: no timer fires meanwhile; then
  // every timer that fell due fires once (its missed ticks merged) and is re-armed to its
  // next due time after now.
  void Stall(uint32_t ms);
  void SetScreenSize(int width, int height);
  // The window system grants windows at most this width (as on a small screen).
  void LimitWindowWidth(int maxWidth);
  // A click on a control: runs its Click binding (radio buttons get checked first, as a
  // click checks them; a click on a hidden or disabled control, or in a disabled or
  // hidden window, does nothing). The park's own controls are pressed and let go over them, as
  // the model rules (hyperlinks: LeftButtonDown binding, then ShellOpen(address)).
  void Click(const std::string& window, const std::string& control);
  // A press in steps: the left button down on a control, the mouse moved off or back over it, the
  // button let go (over the pressed control or not), the mouse lost to another window.
  model::PressStart PressMouse(const std::string& window, const std::string& control);
  void MoveMouse(bool inside);
  void ReleaseMouse(bool inside = true);
  void LoseMouse();
  // The space bar held and let go on the window's focused control.
  void PressSpace(const std::string& window);
  void ReleaseSpace(const std::string& window);
  void FocusAnotherWindow(const std::string& window);  // the focus leaves the window
  bool ShowsPressed(const std::string& window, const std::string& control);
  void DoubleClick(const std::string& window, const std::string& control);
  // The user chooses list item `index`: current index set, then the ItemChosen binding.
  void ChooseItem(const std::string& window, const std::string& list, int index);
  // A close request of the user (close box, Esc): the Closing handler if bound, else closes;
  // ignored for windows with refuseUserClose.
  void RequestClose(const std::string& window);
  void PressEsc(const std::string& window);  // like RequestClose when the window closes on Esc
  // Tab or Shift+Tab in the window: the focus moves along its focus order. Focused() names
  // the control that has it ("" when none of the window's controls has).
  void PressTab(const std::string& window, bool shift = false);
  void Focus(const std::string& window, const std::string& control);  // the user clicks into it
  std::string Focused(const std::string& window);
  // Replaces the box's text with what the user types, one key per character, each taken or refused
  // by the box's input rules (digits only, at most maxLength characters).
  void TypeText(const std::string& window, const std::string& control, const std::string& text);
  // Pastes at the end of the box's text; false when the box refuses it (and stays as it was).
  bool Paste(const std::string& window, const std::string& control, const std::string& text);

  // --- scripted outside world ---
  void SetHttpReply(const std::string& url, const std::string& body);  // unknown URLs fail ("")
  void SetDesktopFolder(const std::string& folder);                    // ends with backslash
  void FailWritesTo(const std::string& path);                          // WriteFileAtomic fails for it
  void FailWindowCreation(const std::string& window);  // the window system cannot make that window
  void SetStartProgramResult(bool ok);

  // --- records ---
  const std::vector<RecordedMessage>& Messages() const { return messages_; }
  const std::vector<std::string>& ShellOpens() const { return shellOpens_; }
  const std::vector<std::string>& ProgramStarts() const { return programStarts_; }
  const std::vector<std::pair<std::string, std::string>>& Shortcuts() const { return shortcuts_; }
  const std::vector<std::string>& HttpRequests() const { return httpRequests_; }
  const std::vector<std::string>& FileReads() const { return fileReads_; }
  // Every runtime call that changes state, in order, as "<Call> <window> [<control>] <Prop> <value>",
  // e.g. "SetWindowInt PlayerWindow Width 1280", "SetControlInt PlayerWindow 播放列表框 Visible 0",
  // "SetText MainWindow 时间标签1 00:00:01", "LoadWindow RestLockWindow", "CloseWindow PlayerWindow",
  // "SetWindowIcon MainWindow park.ico", "SetVisualStyle 1",
  // "MessageBox <text>" (the caption follows when given), "StartProgram <command line>",
  // "ShellOpen <address>", "CreateShortcut <link> <target>", "WriteFileAtomic <path>",
  // "BeginBusy", "EndBusy", "ExitProcess <code>". User actions (clicks, typing) are not in it.
  // Tests of step order read it.
  const std::vector<std::string>& Log() const { return log_; }
  void ClearLog() { log_.clear(); }
  int VisualStyle() const { return visualStyle_; }
  std::string Tune(const std::string& window);       // current tune asset ("" = silent)
  bool MainLoopEnded() const { return ProgramEnded(); }  // the window that ends the program was closed
  // Timer whose due time is next, for tests of rhythm: ms of virtual time until it fires.
  std::optional<uint32_t> NextTimerDueIn(const std::string& window, const std::string& timer);
  // StackingOrder(window) and LoadedWindows() come from the model.

 protected:
  void Note(const std::string& entry) override { log_.push_back(entry); }
  // A handler naming a control its window does not have is a fault worth seeing at once.
  void UnknownControl(const std::string& window, const std::string& control) override;
  bool ViewCreate(model::Window& w) override;
  void ViewShow(model::Window& w) override;
  void ViewFront(model::Window& w) override;
  void ViewPlace(model::Window& w) override;

 private:
  bool Input(const std::string& window, const std::string& control, const std::string& text, model::InputKind kind);

  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::vector<RecordedMessage> messages_;
  std::vector<std::string> shellOpens_, programStarts_, httpRequests_, fileReads_, log_;
  std::vector<std::pair<std::string, std::string>> shortcuts_;
  int visualStyle_ = 0;
};

}  // namespace park
