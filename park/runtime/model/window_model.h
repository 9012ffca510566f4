// The window rules, written once for both runtimes: loaded windows and their controls with
// every property the park reads and writes, what is shown and usable, radio groups, the
// clamping of progress positions and list indexes, what a Created handler sees, which
// window's close ends the program, the keyboard focus and its order, what a press, a key or typed
// text does to a control, and the timer schedule.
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
  bool visited = false;  // hyperlinks: opened once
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
// Buttons and radio buttons that show a picture: drawn and worked by the park, not the window system.
bool PictureButton(const Control& c);

// How the user presses a control: the left mouse button on it, or the space bar while it has the focus.
enum class PressSource { Mouse, Key };

// What the runtime does after the model has taken a left button press.
enum class PressStart {
  None,         // nothing follows (a control that does nothing when pressed, or one not usable)
  Held,         // the press is held: the runtime keeps the mouse until the release
  Drag,         // the window moves with the mouse; no press is held
  DragOrClick,  // held: a drag once the mouse moves far enough (UserPressLost), otherwise the release clicks
};

// Typed: one character from the keyboard. Pasted: the text from the clipboard.
enum class InputKind { Typed, Pasted };

// What an edit box takes when the user types or pastes `insert` in place of its selection, with
// `before` and `after` the text that stays on either side: the text that goes in (a paste is cut to
// its first line and to the room left), or nothing when the box refuses it and stays as it was.
// Lengths count characters, not bytes or UTF-16 units.
std::optional<std::string> AcceptedInput(const ControlDef& box, const std::string& before, const std::string& after,
                                         const std::string& insert, InputKind kind);

struct Window {
  WindowDef def;
  uint64_t instance = 0;  // tells a window apart from a later load of the same definition
  Rect rect;              // outer rectangle on the screen
  bool visible = false;   // the property; shown only once Created has finished
  bool enabled = true;
  bool alwaysOnTop = false;
  int borderStyle = 0;
  int focus = -1;          // the control with the keyboard focus while the window has it, -1: none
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
  // built again: it comes to the front, with no second Created. After WindowSystemFailed no
  // window loads.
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
  void SetWindowIcon(const std::string& window, const std::string& icon) override;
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
  // What the program ends with: 0, or kWindowSystemFailedExit after WindowSystemFailed.
  int ExitCode() const { return exitCode_; }
  static constexpr int kWindowSystemFailedExit = 3;
  // Whether the control is drawn pressed: a press on it is held, and the mouse (if it pressed) is over it.
  bool ShowsPressed(const Window& w, const Control& c) const;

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
  // A click that the window system decided (its own buttons): radio buttons get checked, then Click.
  void UserClick(Window& w, Control& c);
  // The park's own controls (Lightweight: pictures, labels, links, picture buttons), drawn or with a
  // window, are pressed and released through the model. One press at a time: a new one ends the last.
  //  - a picture button takes the focus (when a tab stop) and clicks on a release over it;
  //  - a hyperlink runs its left-button-down handler on the press and opens on a release over it,
  //    with the address that it holds then;
  //  - a control that drags its window drags, or clicks when no drag started;
  //  - a picture or label with a Click handler clicks on a release over it.
  // A press ends without a click when the focus moves (within the window or to another one), the
  // mouse is lost, or the control or its window is hidden, disabled or closed. A disabled control
  // takes the press and does nothing.
  PressStart UserPress(Window& w, Control& c);
  void UserPressMoved(bool inside);  // the mouse moved while pressing: over the control or not
  void UserRelease(bool inside);     // the left button let go: over the pressed control or not
  void UserPressLost();              // the mouse went elsewhere (capture lost, a drag began)
  Control* Held();                   // the control a press is held on, the mouse over it or not
  void UserSpaceDown(Window& w);     // the space bar on the window's focused control
  void UserSpaceUp(Window& w);
  // The keyboard focus, as the window system moved it: to a control of the window (-1: to the window
  // itself), or away to another window.
  void UserFocused(Window& w, int control);
  void UserFocusLeft(Window& w);
  // Tab or Shift+Tab: the focus moves along the window's focus order. False when it has no tab stop.
  bool UserTab(Window& w, bool forward);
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
  // The runtime cannot make what the park needs (a window, the timers' clock). The park cannot
  // show itself or keep time, and living on without would hold the single-start guard for a park
  // that nobody sees: the program ends with kWindowSystemFailedExit, every window closed without
  // handlers.
  void WindowSystemFailed();

  // --- the runtime's side (hooks; the model has already changed when they are called) ---
  virtual void Note(const std::string& /*entry*/) {}  // every state-changing call, in order
  virtual void UnknownControl(const std::string& /*window*/, const std::string& /*control*/) {}
  // Before Created: what Created needs (the window, its movies). False: the window could not be
  // made, and the program ends (WindowSystemFailed).
  virtual bool ViewCreate(Window& /*w*/) { return true; }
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
  // The control's pressed look may have changed; `held` false: the press has ended (the mouse is free).
  virtual void ViewPress(Window& /*w*/, Control& /*c*/, bool /*held*/) {}
  virtual void ViewFocus(Window& /*w*/) {}  // the model moved the focus to w.focus
  virtual void ViewTimersChanged() {}  // NextDueTime() may have changed
  virtual void ViewProgramEnded() {}  // the message loop ends, with ExitCode()

 private:
  struct Press {
    uint64_t instance = 0;
    int control = -1;
    PressSource source = PressSource::Mouse;
    bool inside = true;
  };
  void Fire(const std::vector<Binding>& events, EventKind kind);
  Window* WindowOfInstance(uint64_t instance);  // loaded, or closed and not yet swept
  void Hold(Window& w, Control& c, PressSource source);
  void EndPress();
  void EndPressIfUnusable();  // after a window or control was hidden, disabled or closed
  void Activate(const Press& p);  // a press released over its control
  void OpenLink(Window& w, Control& c);
  void MoveFocus(Window& w, int control);
  void Arm(Control& c);
  void SetChecked(Window& w, Control& c, bool checked);
  void Centre(Window& w);
  void CloseEveryWindow();  // without handlers, the press ended
  bool StillThere(const std::string& name, uint64_t instance);

  const HandlerTable* handlers_ = nullptr;
  std::vector<std::unique_ptr<Window>> windows_;  // loaded, back to front
  std::vector<std::unique_ptr<Window>> closed_;   // closed, not yet swept
  uint64_t nextInstance_ = 1, nextArmSeq_ = 1;
  TickClock clock_;
  bool inTick_ = false;
  std::optional<Press> press_;
  bool programEnded_ = false;
  int exitCode_ = 0;
  std::string messageCaption_, userAgent_;
};

}  // namespace park::model
