// The window rules, written once for both runtimes: loaded windows and their controls with
// every property the park reads and writes, what is shown and usable, radio groups, the
// clamping of progress positions and list indexes, what a Created handler sees, which
// window's close ends the program, the keyboard focus order and the timer schedule.
//
// ModelRuntime implements the window half of the Runtime interface on this model. A runtime
// derives from it and adds its side through the View* hooks: the headless runtime records and
// keeps virtual time; the Win32 runtime pushes every change to its real windows and reports
// what the user does through the User* calls. Reads are answered from the model.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "park/runtime/model/timer_schedule.h"
#include "park/runtime/runtime.h"

namespace park::model {

// What a runtime keeps beside a window or control of the model (its real window, say).
struct NativeState {
  virtual ~NativeState() = default;
};

// Whether the events bind a handler of that kind.
bool HasBinding(const std::vector<Binding>& events, EventKind kind);

struct Control {
  ControlDef def;
  int index = 0;       // place in the definition's list
  int container = -1;  // index of the group box it lies in, or -1 for the window itself
  Rect rect;           // relative to its parent
  bool visible = true, enabled = true, checked = false;
  std::string text, address;
  int position = 0;    // progress bars, within the range
  int listIndex = -1;  // list boxes: the current item, -1 = none
  std::vector<std::string> items;
  TimerSchedule timer;
  std::unique_ptr<NativeState> native;
};

struct Window;

// Pictures, labels, links and picture buttons: a runtime may draw these on their container
// instead of giving each a window of its own.
bool Lightweight(const Control& c);

struct Window {
  WindowDef def;
  uint64_t instance = 0;  // tells a window apart from a later load of the same definition
  Rect rect;              // outer rectangle on the screen
  bool visible = false;   // the property; shown only once Created has finished
  bool enabled = true;
  bool alwaysOnTop = false;
  int borderStyle = 0;
  bool created = false;    // Created handler finished
  bool activated = false;  // FirstActivated ran
  bool closed = false;
  std::string caption, tune, icon;
  std::vector<Control> controls;  // definition order
  std::vector<int> stacking;      // control indices, first on top
  std::unique_ptr<NativeState> native;

  Control* Find(const std::string& name);
  bool Shown() const { return created && visible && !closed; }
};

// For each control of the window, in definition order: whether it needs a window of its own.
// Every kind but timers and lightweight controls has one. A lightweight control needs one when
// `windowed` says it has one already (it keeps it), or when it lies over a control with a
// window in the same container, since such a control covers whatever its container draws.
// Decided from the bottom of the stacking up: a lightweight control that needs a window is
// itself one for those above it.
std::vector<bool> NeedsWindow(const Window& w, const std::vector<bool>& windowed);

class ModelRuntime : public Runtime {
 public:
  ModelRuntime();
  ~ModelRuntime() override;

  void SetHandlers(const HandlerTable* handlers) override { handlers_ = handlers; }

  // Builds the window and its controls, runs Created, then shows the window when its Visible
  // property (the definition's, or what Created wrote) is on. A window already loaded is not
  // built again: it comes to the front, with no second Created.
  void LoadWindow(const WindowDef& def) override;
  bool IsLoaded(const std::string& window) override;
  // By command: the Closing handler does not run. A window that ends the program takes
  // every other window with it.
  void CloseWindow(const std::string& window) override;
  int GetWindowInt(const std::string& window, WindowProp prop) override;
  void SetWindowInt(const std::string& window, WindowProp prop, int value) override;
  std::string GetCaption(const std::string& window) override;
  void SetCaption(const std::string& window, const std::string& caption) override;
  void SetBackgroundTune(const std::string& window, const std::string& tune) override;
  void SetWindowIcon(const std::string& window, const std::string& icon, const std::string& text) override;
  int GetControlInt(const std::string& window, const std::string& control, ControlProp prop) override;
  void SetControlInt(const std::string& window, const std::string& control, ControlProp prop, int value) override;
  std::string GetText(const std::string& window, const std::string& control) override;
  void SetText(const std::string& window, const std::string& control, const std::string& text) override;
  void SetLinkAddress(const std::string& window, const std::string& control, const std::string& url) override;
  std::string GetLinkAddress(const std::string& window, const std::string& control) override;
  void ListAdd(const std::string& window, const std::string& control, const std::string& item) override;
  std::string ListItem(const std::string& window, const std::string& control, int index) override;
  void ControlOperation(const std::string& window, const std::string& control, int arg) override;
  void SetMessageCaption(const std::string& caption) override { messageCaption_ = caption; }
  void SetUserAgent(const std::string& agent) override { userAgent_ = agent; }

  // Control names of a window, first on top.
  std::vector<std::string> StackingOrder(const std::string& window);
  // Loaded windows, the one furthest back first and the front one last.
  std::vector<std::string> LoadedWindows() const;
  bool ProgramEnded() const { return programEnded_; }

 protected:
  Window* WindowNamed(const std::string& name);
  // A loaded window's control; an unknown name goes to UnknownControl and gives null.
  Control* FindControl(const std::string& window, const std::string& control);
  Window* FrontWindow();  // the loaded window in front, or null
  const std::vector<std::unique_ptr<Window>>& Windows() const { return windows_; }
  // The caption of a message box without one of the program's own.
  const std::string& MessageCaption() const { return messageCaption_; }
  const std::string& UserAgent() const { return userAgent_; }

  // --- the rules ---
  // Shown and usable by the user: the window shown and enabled, the control and every
  // group box it lies in visible and enabled.
  static bool Usable(const Window& w, const Control& c);
  // The window's focus order: its shown, enabled tab-stop controls in the definition's listed
  // order, a group box's own taking the group box's place. Stacking does not change it.
  static std::vector<int> TabOrder(const Window& w);
  // The control that Tab (forward) or Shift+Tab moves the focus to from `from` (an index, or
  // -1 when no control of the window has it); -1 when the window has no tab stop.
  static int NextTabStop(const Window& w, int from, bool forward);

  // --- what the user does, as the window system reports it ---
  void UserClick(Window& w, Control& c);  // a button, radio button, picture or label
  void UserPressLink(Window& w, Control& c);  // left button down on a hyperlink
  void UserOpenLink(Window& w, Control& c);   // the click that follows: opens the address
  void UserChoose(Window& w, Control& c, int index);  // a list item chosen
  void UserDoubleClick(Window& w, Control& c);
  void UserTyped(Control& c, const std::string& text);  // an edit box's content now
  void UserCloseRequest(Window& w);  // close box, system menu, Alt+F4
  void UserEsc(Window& w);           // Esc while the window or one of its controls has the focus
  void WindowActivated(Window& w);   // the window became active

  // --- timers ---
  // The extended time now (TickCount() seen through the TickClock).
  uint64_t Now();
  void RestartClock(uint32_t tick);  // tests: the tick count jumps to `tick`, armed timers keep their distance
  // The earliest due time of an armed timer, if any.
  std::optional<uint64_t> NextDueTime() const;
  // Runs the ticks due at `now`, each timer once (missed ticks merged), in due order.
  // Ticks do not nest: while a tick handler runs, ticks that fall due wait for the next call.
  void RunDueTimers(uint64_t now);

  // Frees the windows closed since the last call; runtimes call it where no handler of a
  // closed window can still be on the stack.
  void SweepClosed();
  void CloseAllWindows();  // the runtime ends: every window, without handlers

  // --- the runtime's side (hooks; the model has already changed when they are called) ---
  virtual void Note(const std::string& /*entry*/) {}  // every state-changing call, in order
  virtual void UnknownControl(const std::string& /*window*/, const std::string& /*control*/) {}
  virtual void ViewCreate(Window& /*w*/) {}   // before Created: what Created needs (the window, its movies)
  virtual void ViewCreated(Window& /*w*/) {}  // after Created: the rest, as Created left it; not shown
  virtual void ViewShow(Window& /*w*/) {}     // w.visible changed (after Created)
  virtual void ViewFront(Window& /*w*/) {}    // a load of a loaded window: bring it to the front
  virtual void ViewClose(Window& /*w*/) {}    // closed: leaves the screen at once
  virtual void ViewFree(Window& /*w*/) {}     // swept: release what the runtime made for it
  // Move or size: the window system may grant less; the hook writes back what it granted.
  virtual void ViewPlace(Window& /*w*/) {}
  virtual void ViewWindow(Window& /*w*/, WindowProp /*prop*/) {}  // enabled, border, topmost
  virtual void ViewCaption(Window& /*w*/) {}
  virtual void ViewTune(Window& /*w*/) {}
  virtual void ViewIcon(Window& /*w*/) {}
  virtual void ViewControl(Window& /*w*/, Control& /*c*/, ControlProp /*prop*/) {}
  virtual void ViewText(Window& /*w*/, Control& /*c*/) {}
  virtual void ViewListAdd(Window& /*w*/, Control& /*c*/) {}  // the item is items.back()
  virtual void ViewRaise(Window& /*w*/, Control& /*c*/) {}    // brought to the top
  virtual void ViewTimersChanged() {}  // NextDueTime() may have changed
  virtual void ViewProgramEnded() {}

 private:
  void Fire(const std::vector<Binding>& events, EventKind kind);
  void Arm(Control& c);
  void SetChecked(Window& w, Control& c, bool checked);
  void Centre(Window& w);
  bool StillThere(const std::string& name, uint64_t instance);

  const HandlerTable* handlers_ = nullptr;
  std::vector<std::unique_ptr<Window>> windows_;  // loaded, back to front
  std::vector<std::unique_ptr<Window>> closed_;   // closed, not yet swept
  uint64_t nextInstance_ = 1, nextArmSeq_ = 1;
  TickClock clock_;
  bool inTick_ = false;
  bool programEnded_ = false;
  std::string messageCaption_, userAgent_;
};

}  // namespace park::model
