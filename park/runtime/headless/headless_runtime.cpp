/*
 * Implements the test runtime on top of the window model: calls to the outside world are appended
 * to record vectors and the log, and are answered from scripted values kept in Impl. Most driving
 * methods first sweep closed windows, then look the window up by name and forward to the model's
 * User* entry points; they do nothing when no window has that name. Time is virtual milliseconds
 * in Impl::now. AdvanceTime steps it from one due timer to the next, while Stall jumps once and
 * fires whatever fell due together.
 */
#include "park/runtime/headless/headless_runtime.h"

#include <algorithm>
#include <map>

#include "park/runtime/disk_files.h"
#include "park/movie/builtin_player.h"

namespace park {

namespace {

// Paths are compared with either separator, as the park joins them with backslashes.
std::string SamePathKey(std::string path) {
  // For example "C:\a\b.txt" and "C:/a\b.txt" both give "C:/a/b.txt"; letter case is left as it
  // is.
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

// What the headless runtime keeps beside a movie control: our own player on virtual time.
struct HeadlessMovie : model::NativeState {
  // The player reads the runtime's virtual tick count, so movie timing follows AdvanceTime and
  // Stall rather than the real clock.
  std::unique_ptr<BuiltinPlayer> player;
};

}  // namespace

struct HeadlessRuntime::Impl {
  explicit Impl(std::string folder) : programFolder(std::move(folder)) {}

  std::string programFolder;
  uint64_t now = 0;  // virtual milliseconds; the tick count is its low 32 bits
  int screenWidth = 1920, screenHeight = 1080;
  // Unset means ViewPlace leaves window widths alone.
  std::optional<int> widthLimit;
  // Keyed by the exact URL string; HttpGet does no normalising.
  std::map<std::string, std::string> httpReplies;
  // Matched through SamePathKey, so either separator style fails the same file.
  std::vector<std::string> failingWrites;
  // Matched against the window definition's name exactly.
  std::vector<std::string> failingWindows;
  std::string desktopFolder = "C:\\Users\\Public\\Desktop\\";
  bool startProgramResult = true;
};

HeadlessRuntime::HeadlessRuntime(std::string programFolder) : impl_(std::make_unique<Impl>(std::move(programFolder))) {}

// Runs while impl_ is still alive, because a member unique_ptr is destroyed only after the
// destructor body.
HeadlessRuntime::~HeadlessRuntime() { CloseAllWindows(); }

void HeadlessRuntime::UnknownControl(const std::string& window, const std::string& control) {
  // Throwing makes a test fail at the faulty handler instead of letting it run on silently.
  throw std::logic_error("no control " + control + " in " + window);
}

bool HeadlessRuntime::ViewCreate(model::Window& w) {
  const auto& failing = impl_->failingWindows;
  // Window creation succeeds unless the window's name was given to FailWindowCreation.
  return std::find(failing.begin(), failing.end(), w.def.name) == failing.end();
}

// The window system activates a window as it shows it.
void HeadlessRuntime::ViewShow(model::Window& w) {
  if (w.visible) WindowActivated(w);
}

void HeadlessRuntime::ViewFront(model::Window& w) {
  // Only a window that is shown becomes active when brought to the front.
  if (w.Shown()) WindowActivated(w);
}

void HeadlessRuntime::ViewPlace(model::Window& w) {
  // Only the width is clamped: with a limit of 1024, a width of 1280 becomes 1024, while 800 stays
  // 800; the height is untouched.
  if (impl_->widthLimit) w.rect.width = std::min(w.rect.width, *impl_->widthLimit);
}

MovieControl* HeadlessRuntime::Movie(const std::string& window, const std::string& control) {
  model::Control* c = FindControl(window, control);
  // An unknown control or one of another kind yields nullptr rather than a throw.
  if (!c || c->def.kind != ControlKind::Movie) return nullptr;
  // The player is made on the first request and reused after that, so it keeps its state between
  // calls.
  if (!c->native) {
    auto movie = std::make_unique<HeadlessMovie>();
    movie->player = std::make_unique<BuiltinPlayer>([this] { return TickCount(); });
    c->native = std::move(movie);
  }
  // The cast relies on native holding the HeadlessMovie stored just above.
  return static_cast<HeadlessMovie*>(c->native.get())->player.get();
}

void HeadlessRuntime::SetVisualStyle(int value) {
  log_.push_back("SetVisualStyle " + std::to_string(value));
  visualStyle_ = value;
}

void HeadlessRuntime::ShowMessage(const std::string& text, const std::string& caption) {
  RecordedMessage m;
  m.text = text;
  m.caption = caption;
  // activeWindow stays empty when no window is in front.
  if (model::Window* front = FrontWindow()) m.activeWindow = front->def.name;
  // The caption is appended after a space only when it is not empty.
  log_.push_back("MessageBox " + text + (caption.empty() ? "" : " " + caption));
  messages_.push_back(std::move(m));
}

// The cast keeps the low 32 bits, so the count wraps: now = 4294967296 + 5 gives 5.
uint32_t HeadlessRuntime::TickCount() { return static_cast<uint32_t>(impl_->now); }

std::string HeadlessRuntime::ProgramFolder() { return impl_->programFolder; }

int HeadlessRuntime::ScreenWidth() { return impl_->screenWidth; }

int HeadlessRuntime::ScreenHeight() { return impl_->screenHeight; }

std::unique_ptr<FileSearchHandle> HeadlessRuntime::FindFiles(const std::string& pattern) { return SearchDisk(pattern); }

std::optional<std::string> HeadlessRuntime::ReadFile(const std::string& path) {
  // The path is recorded even when the read fails.
  fileReads_.push_back(path);
  return ReadDiskFile(path);
}

bool HeadlessRuntime::WriteFileAtomic(const std::string& path, const std::string& bytes) {
  // Logged before the failure check, so scripted failures also appear in the log.
  log_.push_back("WriteFileAtomic " + path);
  const std::string key = SamePathKey(path);
  for (const auto& failing : impl_->failingWrites)
    if (SamePathKey(failing) == key) return false;
  return WriteDiskFile(path, bytes);
}

std::string HeadlessRuntime::HttpGet(const std::string& url) {
  httpRequests_.push_back(url);
  auto it = impl_->httpReplies.find(url);
  // An unscripted URL returns an empty body.
  return it == impl_->httpReplies.end() ? std::string() : it->second;
}

void HeadlessRuntime::ShellOpen(const std::string& address) {
  log_.push_back("ShellOpen " + address);
  shellOpens_.push_back(address);
}

bool HeadlessRuntime::StartProgram(const std::string& commandLine) {
  log_.push_back("StartProgram " + commandLine);
  programStarts_.push_back(commandLine);
  return impl_->startProgramResult;
}

std::string HeadlessRuntime::DesktopFolder() { return impl_->desktopFolder; }

bool HeadlessRuntime::CreateShortcut(const std::string& linkPath, const std::string& target) {
  log_.push_back("CreateShortcut " + linkPath + " " + target);
  shortcuts_.emplace_back(linkPath, target);
  // Shortcut creation never fails here; it is only recorded.
  return true;
}

void HeadlessRuntime::BeginBusy() { log_.push_back("BeginBusy"); }

void HeadlessRuntime::EndBusy() { log_.push_back("EndBusy"); }

void HeadlessRuntime::ExitProcess(int code) {
  log_.push_back("ExitProcess " + std::to_string(code));
  // The throw unwinds the caller, so nothing after ExitProcess runs.
  throw ProcessExited(code);
}

// No loop runs: tests deliver events themselves, so this only reports the exit code.
int HeadlessRuntime::RunMessageLoop() { return ExitCode(); }

// --- driving ---

void HeadlessRuntime::AdvanceTime(uint32_t ms) {
  SweepClosed();
  // The target is fixed up front, so timers re-armed by handlers fire only if they fall due by
  // then.
  const uint64_t target = Now() + ms;
  // Each due time in turn, so every handler sees the tick count of its own tick.
  for (std::optional<uint64_t> due = NextDueTime(); due && *due <= target; due = NextDueTime()) {
    // The max keeps the clock from going backwards when a timer is already overdue.
    impl_->now = std::max(impl_->now, *due);
    RunDueTimers(Now());
    SweepClosed();
  }
  // For example, with target 250 and due times 100 and 200, handlers run at 100 and then at 200,
  // and the clock ends at 250; a due time of exactly 250 would still fire.
  impl_->now = target;
  Now();
}

void HeadlessRuntime::Stall(uint32_t ms) {
  SweepClosed();
  // Unlike AdvanceTime, the clock jumps straight to the end and RunDueTimers is called only once,
  // so handlers see the final time.
  impl_->now = Now() + ms;
  RunDueTimers(Now());
}

void HeadlessRuntime::SetTickCount(uint32_t tick) {
  // Both the model clock and the virtual time move to the new tick.
  RestartClock(tick);
  impl_->now = tick;
}

void HeadlessRuntime::SetScreenSize(int width, int height) {
  impl_->screenWidth = width;
  impl_->screenHeight = height;
}

void HeadlessRuntime::LimitWindowWidth(int maxWidth) { impl_->widthLimit = maxWidth; }

void HeadlessRuntime::Click(const std::string& window, const std::string& control) {
  SweepClosed();
  model::Window* w = WindowNamed(window);
  if (!w) return;
  model::Control* c = FindControl(window, control);
  // The window system's own buttons decide their clicks themselves; the park's go through a press.
  if (!model::Lightweight(*c)) {
    UserClick(*w, *c);
    return;
  }
  const model::PressStart start = UserPress(*w, *c);
  // The release happens over the control, and only for these two press outcomes; any other outcome
  // ends the click without a release.
  if (start == model::PressStart::Held || start == model::PressStart::DragOrClick) UserRelease(true);
}

model::PressStart HeadlessRuntime::PressMouse(const std::string& window, const std::string& control) {
  SweepClosed();
  model::Window* w = WindowNamed(window);
  // An unknown window means nothing was pressed.
  if (!w) return model::PressStart::None;
  return UserPress(*w, *FindControl(window, control));
}

void HeadlessRuntime::MoveMouse(bool inside) { UserPressMoved(inside); }

void HeadlessRuntime::ReleaseMouse(bool inside) {
  SweepClosed();
  UserRelease(inside);
}

void HeadlessRuntime::LoseMouse() { UserPressLost(); }

void HeadlessRuntime::PressSpace(const std::string& window) {
  if (model::Window* w = WindowNamed(window)) UserSpaceDown(*w);
}

void HeadlessRuntime::ReleaseSpace(const std::string& window) {
  SweepClosed();
  if (model::Window* w = WindowNamed(window)) UserSpaceUp(*w);
}

void HeadlessRuntime::FocusAnotherWindow(const std::string& window) {
  if (model::Window* w = WindowNamed(window)) UserFocusLeft(*w);
}

bool HeadlessRuntime::ShowsPressed(const std::string& window, const std::string& control) {
  model::Window* w = WindowNamed(window);
  return w && ModelRuntime::ShowsPressed(*w, *FindControl(window, control));
}

void HeadlessRuntime::DoubleClick(const std::string& window, const std::string& control) {
  SweepClosed();
  model::Window* w = WindowNamed(window);
  if (!w) return;
  UserDoubleClick(*w, *FindControl(window, control));
}

void HeadlessRuntime::ChooseItem(const std::string& window, const std::string& list, int index) {
  SweepClosed();
  model::Window* w = WindowNamed(window);
  if (!w) return;
  UserChoose(*w, *FindControl(window, list), index);
}

void HeadlessRuntime::RequestClose(const std::string& window) {
  SweepClosed();
  if (model::Window* w = WindowNamed(window)) UserCloseRequest(*w);
}

void HeadlessRuntime::PressEsc(const std::string& window) {
  SweepClosed();
  if (model::Window* w = WindowNamed(window)) UserEsc(*w);
}

void HeadlessRuntime::PressTab(const std::string& window, bool shift) {
  // The model's flag means forward, so Shift+Tab moves backwards through the focus order.
  if (model::Window* w = WindowNamed(window)) UserTab(*w, !shift);
}

void HeadlessRuntime::Focus(const std::string& window, const std::string& control) {
  model::Window* w = WindowNamed(window);
  if (!w) return;
  model::Control* c = FindControl(window, control);
  // The model moves focus by the control's index, and only to a usable control.
  if (Usable(*w, *c)) UserFocused(*w, c->index);
}

std::string HeadlessRuntime::Focused(const std::string& window) {
  model::Window* w = WindowNamed(window);
  // A negative focus means no control has it, which gives "".
  return w && w->focus >= 0 ? w->controls[static_cast<size_t>(w->focus)].def.name : "";
}

bool HeadlessRuntime::Input(const std::string& window, const std::string& control, const std::string& text,
                            model::InputKind kind) {
  model::Window* w = WindowNamed(window);
  if (!w) return false;
  model::Control* c = FindControl(window, control);
  if (!Usable(*w, *c)) return false;
  // At the end of the box's text, nothing selected.
  const std::optional<std::string> in = model::AcceptedInput(c->def, c->text, "", text, kind);
  if (!in) return false;
  // The accepted piece is appended to the box's current text.
  UserTyped(*c, c->text + *in);
  return true;
}

void HeadlessRuntime::TypeText(const std::string& window, const std::string& control, const std::string& text) {
  model::Window* w = WindowNamed(window);
  if (!w) return;
  model::Control* c = FindControl(window, control);
  if (!Usable(*w, *c)) return;
  // The box is emptied first, which is why TypeText replaces the text rather than adding to it.
  UserTyped(*c, "");
  // One key per character.
  for (size_t i = 0; i < text.size();) {
    size_t n = 1;
    while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80) ++n;
    // A refused key is dropped and typing goes on with the next one.
    Input(window, control, text.substr(i, n), model::InputKind::Typed);
    i += n;
  }
}

bool HeadlessRuntime::Paste(const std::string& window, const std::string& control, const std::string& text) {
  // The whole text arrives as one input, taken or refused as a unit.
  return Input(window, control, text, model::InputKind::Pasted);
}

// --- scripted outside world ---

void HeadlessRuntime::SetHttpReply(const std::string& url, const std::string& body) { impl_->httpReplies[url] = body; }

void HeadlessRuntime::SetDesktopFolder(const std::string& folder) { impl_->desktopFolder = folder; }

// Failing paths accumulate; none is ever removed.
void HeadlessRuntime::FailWritesTo(const std::string& path) { impl_->failingWrites.push_back(path); }
// Names accumulate, so each listed window fails every time it is created.
void HeadlessRuntime::FailWindowCreation(const std::string& window) { impl_->failingWindows.push_back(window); }

void HeadlessRuntime::SetStartProgramResult(bool ok) { impl_->startProgramResult = ok; }

// --- records ---

std::string HeadlessRuntime::Tune(const std::string& window) {
  model::Window* w = WindowNamed(window);
  // An unknown window reads as silent.
  return w ? w->tune : std::string();
}

std::optional<uint32_t> HeadlessRuntime::NextTimerDueIn(const std::string& window, const std::string& timer) {
  if (!WindowNamed(window)) return std::nullopt;
  model::Control* c = FindControl(window, timer);
  // An unknown window or an unarmed timer gives no value.
  if (!c->timer.armed) return std::nullopt;
  // For example, due at 1500 with Now() at 1200 gives 300.
  return static_cast<uint32_t>(c->timer.due - Now());
}

}  // namespace park
