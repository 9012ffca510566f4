// The real runtime: the window model plus Win32 windows. Every change the park makes goes to
// the model first and is then pushed to the windows (the View* hooks); what the user does
// reaches the model through the window procedures, which only translate messages and draw.
// Files along the seams:
//   win32_runtime.cpp    the hooks: windows and controls as the model changes them
//   window_procs.cpp     window and control procedures, class registration (window_procs.h)
//   control_input.cpp    the mouse, keys, focus, cursors and edit input of the park's own controls,
//                        drawn or with windows of their own, and of the standard controls
//   control_factory.cpp  which controls get windows, and making them: a table by kind
//   painting.cpp         drawing windows and controls, and animating their pictures
//   message_loop.cpp     the loop with its keys (Esc, Tab) and the timer pump
//   system_services.cpp  files, HTTP, shell, program start, shortcut, busy, exit
//   driver_query.cpp     test builds only: answers the end-to-end driver (driver_query.h);
//                        driver_query_off.cpp stands in for it in the release build
//   test_faults.cpp      test builds only: window and timer failures asked for (test_faults.h);
//                        test_faults_off.cpp in the release build
//   tune_player.cpp      the background tune
//   gdi_cache.cpp        pictures, fonts, brushes, cursors;  resources.cpp  the embedded assets
#pragma once
#include <windows.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "park/movie/win32/movie_host.h"
#include "park/runtime/model/window_model.h"
#include "park/runtime/win32/gdi_cache.h"
#include "park/runtime/win32/tune_player.h"

namespace park::win32 {

class Win32Runtime;
struct PendingFetch;  // system_services.h

// A park window's own timer: the frames of its animated pictures.
constexpr UINT_PTR kAnimationTimer = 1;
// Posted to the pump window: wParam is a list box whose redraw was held by ListAdd.
constexpr UINT kResumeRedrawMessage = WM_APP + 1;
// Posted to the pump window: wParam is a park window just shown, whose tune starts now.
constexpr UINT kStartTuneMessage = WM_APP + 2;
// Posted to the pump window: the shortcut asked for is written now.
constexpr UINT kWriteShortcutMessage = WM_APP + 3;

// The Win32 side of a control of the model.
struct NativeControl : model::NativeState {
  model::Window* window = nullptr;
  model::Control* control = nullptr;
  HWND hwnd = nullptr;     // null for a control drawn on its container
  bool drawn = false;      // drawn and worked by its container's window, without one of its own
  RECT drawnAt{};          // drawn: its rectangle in the container's client area when last drawn
  bool pictureButton = false;  // a button or radio button with a picture: drawn and worked by the park
  std::shared_ptr<Picture> picture;
  size_t frame = 0;
  HCURSOR cursor = nullptr;  // null: the kind's own
  HFONT font = nullptr;
  WNDPROC baseProc = nullptr;  // standard controls: their own procedure, under ours
  wchar_t highSurrogate = 0;   // edit boxes: the first half of a character being typed
  bool redrawHeld = false;     // list boxes: redraw off while items are being added
  bool childrenPending = false;  // group boxes: the controls inside are made when it first shows
  std::unique_ptr<MovieHost> movie;
};

// The Win32 side of a window of the model.
struct NativeWindow : model::NativeState {
  Win32Runtime* rt = nullptr;
  model::Window* window = nullptr;
  HWND hwnd = nullptr;
  std::shared_ptr<Picture> backPicture;
  size_t backFrame = 0;
  HCURSOR cursor = nullptr;
  HICON bigIcon = nullptr;   // the icon last given to the window
  bool surfaceDrag = false;  // a move started from the surface, allowed without the title bar
  bool placing = false;      // our own SetWindowPos is running: its echo is not a user move
  int hot = -1;              // the hyperlink under the mouse, drawn in its second colour
  TunePlayer tune;
};

NativeWindow* Native(model::Window& w);
NativeControl* Native(model::Control& c);
// The window a control lies on: the group box's holding it, or its park window's.
HWND HostOf(NativeControl& nc);
// The window that shows the control: its own, or the one that draws it.
HWND SurfaceOf(NativeControl& nc);
// Where the control lies in the client area of SurfaceOf.
RECT AreaOf(NativeControl& nc);
// Drawn pressed, or under the mouse (links).
bool ShownPressed(NativeControl& nc);
bool ShownHot(NativeControl& nc);
RECT ToRect(const Rect& r);
std::wstring Wide(const std::string& utf8);  // UTF-8 text of the model for a Win32 call
COLORREF ColorRefOf(uint32_t rgb);           // #RRGGBB of a definition as GDI takes it

class Win32Runtime : public model::ModelRuntime {
 public:
  explicit Win32Runtime(HINSTANCE instance);
  ~Win32Runtime() override;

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
  void PrefetchHttpGet(const std::string& url) override;
  void ShellOpen(const std::string& address) override;
  bool StartProgram(const std::string& commandLine) override;
  std::string DesktopFolder() override;
  bool CreateShortcut(const std::string& linkPath, const std::string& target) override;
  void BeginBusy() override;
  void EndBusy() override;
  [[noreturn]] void ExitProcess(int code) override;
  int RunMessageLoop() override;

  // --- the window procedures (window_procs.cpp, message_loop.cpp) ---
  LRESULT WindowProc(NativeWindow& nw, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  LRESULT ControlProc(NativeControl& nc, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  LRESULT SubclassProc(NativeControl& nc, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  LRESULT PumpProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

  HINSTANCE Instance() const { return instance_; }
  GdiCache& Cache() { return cache_; }
  void Register(NativeControl& nc);  // after its window exists: tagged and found by handle
  std::function<uint32_t()> TickSource() {
    return [this] { return TickCount(); };
  }
  void MovieDoubleClicked(NativeControl& nc);
  // What the user does to the park's own controls, and the keyboard focus and cursor of every
  // window of ours (control_input.cpp). `hwnd` got the message: a park window or group box, for the
  // controls drawn on it and itself, or `self`'s own window. True when handled, with `result` set.
  bool ControlInput(NativeWindow& nw, HWND hwnd, NativeControl* self, UINT msg, WPARAM wp, LPARAM lp,
                    LRESULT& result);
  // An edit box's typed and pasted text, as the model's rules take it.
  bool EditInput(NativeControl& nc, HWND hwnd, UINT msg, WPARAM wp, LRESULT& result);
  // Answers the end-to-end driver about the controls drawn without windows (driver_query.cpp).
  LRESULT AnswerQuery(NativeWindow& nw, WPARAM wp, LPARAM lp);
  // The control of `w` that holds the focus when `focus` has it, -1 for none.
  int FocusOwner(model::Window& w, HWND focus);

 protected:
  bool ViewCreate(model::Window& w) override;
  void ViewCreated(model::Window& w) override;
  void ViewShow(model::Window& w) override;
  void ViewFront(model::Window& w) override;
  void ViewClose(model::Window& w) override;
  void ViewFree(model::Window& w) override;
  void ViewPlace(model::Window& w) override;
  void ViewWindow(model::Window& w, WindowProp prop) override;
  void ViewCaption(model::Window& w) override;
  void ViewTune(model::Window& w) override;
  void ViewIcon(model::Window& w) override;
  void ViewControl(model::Window& w, model::Control& c, ControlProp prop) override;
  void ViewText(model::Window& w, model::Control& c) override;
  void ViewListAdd(model::Window& w, model::Control& c) override;
  void ViewRaise(model::Window& w, model::Control& c) override;
  void ViewPress(model::Window& w, model::Control& c, bool held) override;
  void ViewFocus(model::Window& w) override;
  void ViewTimersChanged() override;
  void ViewProgramEnded() override;

 private:
  NativeControl* ControlOf(HWND hwnd);
  model::Window* WindowOf(HWND hwnd);  // the park window that holds hwnd (at any depth)
  void CreateControls(model::Window& w, int container);
  // A drawn control that comes to lie over a control with a window gets one of its own.
  void GiveWindowsWhereNeeded(model::Window& w);
  void CreateGroupLate(model::Window& w, model::Control& box);
  void PlaceInStacking(model::Window& w, model::Control& c);  // among its container's windows
  void MakeWindowed(model::Window& w, model::Control& c);
  void Redraw(NativeControl& nc);  // on whichever window shows it
  void Press(NativeWindow& nw, HWND hwnd, NativeControl& nc, POINT pt);
  bool OverPressed(POINT screen);  // the mouse over the control being pressed
  void SetHot(NativeWindow& nw, NativeControl* link, HWND hwnd);
  bool SetCursorOver(NativeWindow& nw, HWND hwnd, NativeControl* self, LPARAM lp);
  void CreateWithContainers(model::Window& w, model::Control& c);
  void ShowNative(NativeWindow& nw, bool show);
  void ApplyStyle(NativeWindow& nw);
  void ReadBackRect(NativeWindow& nw);
  void StartSurfaceDrag(NativeWindow& nw);
  bool ChildNotification(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);
  bool PreTranslateKey(const MSG& msg);  // Esc and Tab, before edit boxes swallow them
  void ResumeRedraw(NativeControl& nc);
  void TickAnimation(NativeWindow& nw);
  void InvalidateSeeThrough(NativeWindow& nw);
  void StartAnimation(NativeWindow& nw);
  LRESULT ControlColor(HWND child, HDC dc, UINT msg);
  void ArmPump();
  // Stops every tune and deletes the tune files: at the end, and when the session ends.
  void ReleaseTunes();
  const wchar_t* ClassFor(const model::Window& w);

  HINSTANCE instance_;
  GdiCache cache_;
  TuneFiles tuneFiles_;
  void StartShortcutWriter();
  std::thread shortcutWriter_;
  std::optional<std::pair<std::string, std::string>> shortcutWanted_;  // link, target: not begun
  std::map<std::string, std::shared_ptr<PendingFetch>> prefetched_;  // begun, not yet asked for
  std::map<HWND, NativeControl*> controlByHwnd_;
  std::map<std::string, std::wstring> iconClasses_;  // icon name -> registered class name
  HWND captured_ = nullptr;  // holds the mouse for the press being held
  HWND pump_ = nullptr;     // message-only window: the timer for the next due time, posted work
  UINT pumpArmed_ = 0;      // delay of the armed pump timer, 0 = none
  int busy_ = 0;
};

}  // namespace park::win32
