// The real runtime: the window model plus Win32 windows. Every change the park makes goes to
// the model first and is then pushed to the windows (the View* hooks); what the user does
// reaches the model through the window procedures. Files along the seams:
//   win32_runtime.cpp   the hooks, window life and the outside-world services
//   window_procs.cpp    window and control procedures: input, notifications, dragging, cursors
//   control_factory.cpp creating controls, a table by kind
//   painting.cpp        pictures, labels, gradients, group boxes, links, picture buttons
//   drawn_controls.cpp  controls drawn on their container: the mouse, the space bar, queries
//   message_loop.cpp    the loop with its keys (Esc, Tab) and the timer pump
//   tune_player.cpp     the background tune;  gdi_cache.cpp  pictures, fonts, brushes, cursors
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
  bool ownerDrawn = false;  // picture buttons and radio buttons: drawn and clicked by our own class
  std::shared_ptr<Picture> picture;
  size_t frame = 0;
  HCURSOR cursor = nullptr;  // null: the kind's own
  HFONT font = nullptr;
  bool hot = false, visited = false, pressed = false;  // hyperlinks, clickable pictures
  WNDPROC baseProc = nullptr;  // standard controls: their own procedure, under ours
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
  // The drawn controls the user works: the one the left button went down on, the link under
  // the mouse, and the picture button with the keyboard focus (its container's window has it).
  NativeControl* pressed = nullptr;
  NativeControl* hot = nullptr;
  int focusDrawn = -1;
  bool keyPressed = false;   // the focused picture button is held down by the space bar
  TunePlayer tune;
};

// The window class of the park's windows, as other programs and instances see it; a window
// with an icon of its own from the start has a class of the same name plus ":" and the icon.
const wchar_t* ParkWindowClass();
bool IsParkWindowClass(const std::wstring& name);

NativeWindow* Native(model::Window& w);
NativeControl* Native(model::Control& c);
// The window a control lies on: the group box's holding it, or its park window's.
HWND HostOf(NativeControl& nc);
RECT ToRect(const Rect& r);
std::wstring W(const std::string& utf8);
COLORREF Ref(uint32_t rgb);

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
  // Mouse and keys on a window or group box for the controls drawn on it (`container`: the
  // group box's index, or -1 for the window). True when handled, with `result` set.
  bool DrawnInput(NativeWindow& nw, HWND host, int container, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);
  // Answers a tool that finds controls by name (the end-to-end driver) about controls drawn
  // without windows: WM_COPYDATA in, a WM_COPYDATA reply to the asking window.
  LRESULT AnswerQuery(NativeWindow& nw, HWND asker, const COPYDATASTRUCT& query);

 protected:
  void ViewCreate(model::Window& w) override;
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
  void InvalidateDrawn(NativeControl& nc);
  void PressDrawn(NativeWindow& nw, NativeControl& nc, HWND host, POINT pt);
  void ReleaseDrawn(NativeWindow& nw, POINT pt);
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
  HWND pump_ = nullptr;     // message-only window: the timer for the next due time, posted work
  UINT pumpArmed_ = 0;      // delay of the armed pump timer, 0 = none
  int busy_ = 0;
};

}  // namespace park::win32
