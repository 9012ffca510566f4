// The real runtime: park windows and controls as Win32 windows.
#pragma once
#include <windows.h>
// The runtime has a member of that name; keep the macro from renaming it.
#undef MessageBox

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "park/movie/win32/movie_host.h"
#include "park/runtime/runtime.h"
#include "park/runtime/win32/resources.h"

namespace park::win32 {

class Win32Runtime;
struct ParkWindow;

struct ParkControl {
  ParkWindow* window = nullptr;
  ControlDef def;
  long z = 0;                    // place in the stacking order (smaller = higher)
  ParkControl* container = nullptr;  // the group box holding it, or null
  HWND hwnd = nullptr;
  bool visible = true;           // own flag
  bool checked = false;          // radio buttons
  bool enabled = true;
  bool ownerDrawn = false;       // picture buttons / radio buttons
  std::shared_ptr<Picture> picture;
  size_t frame = 0;
  HCURSOR cursor = nullptr;      // null: the default for the kind
  HFONT font = nullptr;
  std::string address;           // hyperlinks
  bool hot = false, visited = false, pressed = false;
  WNDPROC baseProc = nullptr;    // standard controls: their own procedure, under ours
  bool redrawHeld = false;       // list boxes: redraw off while items are being added
  // timers
  int period = 0;
  uint32_t timerStart = 0;
  uint64_t ticksDone = 0;
  std::unique_ptr<MovieHost> movie;
  bool Transparent() const;      // draws over what lies beneath it
};

struct ParkWindow {
  Win32Runtime* rt = nullptr;
  WindowDef def;
  HWND hwnd = nullptr;
  std::vector<std::unique_ptr<ParkControl>> controls;
  std::shared_ptr<Picture> backPicture;
  size_t backFrame = 0;
  HICON bigIcon = nullptr, smallIcon = nullptr;
  HCURSOR cursor = nullptr;
  int borderStyle = 0;
  bool creating = true;          // Created handler still running
  bool wantVisible = true;
  bool activatedOnce = false;
  bool surfaceDrag = false;      // a move started from the surface, allowed without the title bar
  bool closed = false;
  std::string tune;
  std::wstring tuneAlias;        // MCI alias while open
  long topZ = 0;                 // the z of a control brought to the top last
  ParkControl* Find(const std::string& name);
};

class Win32Runtime : public Runtime {
 public:
  explicit Win32Runtime(HINSTANCE instance);
  ~Win32Runtime() override;

  void SetHandlers(const HandlerTable* handlers) override;
  void LoadWindow(const WindowDef& def) override;
  bool IsLoaded(const std::string& window) override;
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
  MovieControl* Movie(const std::string& window, const std::string& control) override;
  void ControlOperation(const std::string& window, const std::string& control, int arg) override;
  void SetVisualStyle(int value) override;
  void MessageBox(const std::string& text, const std::string& caption) override;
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
  int RunMessageLoop() override;

  // --- used by the window procedures ---
  LRESULT WindowProc(ParkWindow* w, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  LRESULT ControlProc(ParkControl* c, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  LRESULT SubclassProc(ParkControl* c, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  LRESULT SchedulerProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

 private:
  ParkWindow* FindWindowByName(const std::string& name);
  ParkControl* FindControl(const std::string& window, const std::string& control);
  ParkControl* ControlOf(HWND hwnd);
  ParkWindow* WindowOf(HWND hwnd);
  void Invoke(const std::vector<Binding>& events, EventKind kind);
  bool HasBinding(const std::vector<Binding>& events, EventKind kind) const;

  void CreateControl(ParkWindow* w, ParkControl* c);
  HFONT FontFor(const FontDef& f);
  HBRUSH BrushFor(uint32_t rgb);
  HCURSOR CursorFor(const std::string& name);

  void UserCloseRequest(ParkWindow* w);
  void DestroyParkWindow(ParkWindow* w);
  void ShowParkWindow(ParkWindow* w, bool show);
  void ApplyBorderStyle(ParkWindow* w, int style, bool keepRect);
  void StartSurfaceDrag(ParkWindow* w);
  void SweepClosed();

  // painting
  void PaintWindowBackground(ParkWindow* w, HDC dc, const RECT& area);
  void PaintBeneath(ParkControl* c, HDC dc);
  void PaintControlContent(ParkControl* c, HDC dc, const RECT& rc);
  void PaintLabel(ParkControl* c, HDC dc, const RECT& rc);
  void PaintGroup(ParkControl* c, HDC dc, const RECT& rc);
  void PaintLink(ParkControl* c, HDC dc, const RECT& rc);
  void DrawOwnerButton(ParkControl* c, const DRAWITEMSTRUCT* d);
  void InvalidateTransparent(ParkWindow* w);
  LRESULT ControlColor(HWND child, HDC dc, UINT msg);
  bool ChildNotification(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);

  // radio groups
  void SetChecked(ParkControl* c, bool checked);

  // timers
  void ScheduleTimers();
  void RunDueTimers();
  void ResumeRedraw(ParkControl* c);
  void StartTimer(ParkControl* c);

  // tunes
  void StartTune(ParkWindow* w);
  void StopTune(ParkWindow* w);
  std::wstring TuneFile(const std::string& tune);

  // animation
  void StartAnimation(ParkWindow* w);

  HINSTANCE instance_;
  const HandlerTable* handlers_ = nullptr;
  std::vector<std::unique_ptr<ParkWindow>> windows_;
  std::vector<std::unique_ptr<ParkWindow>> graveyard_;  // closed windows, freed when no handler is on the stack
  std::map<HWND, ParkControl*> controlByHwnd_;
  std::map<std::string, HFONT> fonts_;
  std::map<uint32_t, HBRUSH> brushes_;
  std::map<std::string, HCURSOR> cursors_;
  std::map<std::string, std::wstring> tuneFiles_;
  HFONT defaultFont_ = nullptr;
  HWND scheduler_ = nullptr;
  UINT schedulerArmed_ = 0;      // period of the armed scheduler timer, 0 = none
  int timerDepth_ = 0;           // tick handlers running
  bool rescheduledInTick_ = false;
  int busy_ = 0;
  int visualStyle_ = 0;
  int tuneCounter_ = 0;
};

}  // namespace park::win32
