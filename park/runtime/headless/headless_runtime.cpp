#include "park/runtime/headless/headless_runtime.h"

#include <algorithm>
#include <functional>

#include "common/file_io.h"
#include "park/movie/builtin_player.h"

namespace park {

namespace {

const char* WindowPropName(WindowProp p) {
  switch (p) {
    case WindowProp::Left: return "Left";
    case WindowProp::Top: return "Top";
    case WindowProp::Width: return "Width";
    case WindowProp::Height: return "Height";
    case WindowProp::Centred: return "Centred";
    case WindowProp::BorderStyle: return "BorderStyle";
    case WindowProp::AlwaysOnTop: return "AlwaysOnTop";
    case WindowProp::Visible: return "Visible";
    case WindowProp::Enabled: return "Enabled";
  }
  return "?";
}

const char* ControlPropName(ControlProp p) {
  switch (p) {
    case ControlProp::Left: return "Left";
    case ControlProp::Top: return "Top";
    case ControlProp::Width: return "Width";
    case ControlProp::Height: return "Height";
    case ControlProp::Visible: return "Visible";
    case ControlProp::Enabled: return "Enabled";
    case ControlProp::Checked: return "Checked";
    case ControlProp::Period: return "Period";
    case ControlProp::Position: return "Position";
    case ControlProp::ListIndex: return "ListIndex";
    case ControlProp::ListCount: return "ListCount";
  }
  return "?";
}

// Paths are compared with either separator, as the park joins them with backslashes.
std::string SamePathKey(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

// Keeps at most `n` characters (not bytes) of UTF-8 text.
std::string FirstChars(const std::string& text, size_t n) {
  size_t chars = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      if (chars == n) return text.substr(0, i);
      ++chars;
    }
  }
  return text;
}

class HeadlessFileSearch : public FileSearchHandle {
 public:
  explicit HeadlessFileSearch(const std::string& pattern) : search_(pattern) {}
  std::string Next() override { return search_.Next(); }

 private:
  mirako::FileSearch search_;
};

}  // namespace

struct HeadlessRuntime::Impl {
  struct Control {
    ControlDef def;
    Rect rect;
    bool visible = true, enabled = true, checked = false;
    std::string text, address;
    int position = 0, listIndex = -1;
    std::vector<std::string> items;
    std::unique_ptr<BuiltinPlayer> movie;
    // timers
    int period = 0;
    bool armed = false;
    uint64_t start = 0, due = 0;  // virtual time; the k-th tick is due at start + k * period
    uint64_t armSeq = 0;          // orders timers that fall due at the same moment
  };

  struct Window {
    WindowDef def;
    uint64_t instance = 0;  // tells a window apart from a later load of the same definition
    Rect rect;
    bool visible = false, enabled = true;
    bool created = false, activated = false;
    std::string caption, tune, icon;
    std::vector<Control> controls;  // stacking order, first on top
  };

  explicit Impl(HeadlessRuntime& owner, std::string folder) : self(owner), programFolder(std::move(folder)) {}

  HeadlessRuntime& self;
  std::string programFolder;
  const HandlerTable* handlers = nullptr;
  std::map<std::string, std::unique_ptr<Window>> windows;
  std::vector<std::string> loadOrder;  // names of loaded windows, oldest first
  uint64_t nextInstance = 1, nextArmSeq = 1;
  uint64_t now = 0;  // virtual milliseconds; the tick count is its low 32 bits
  int screenWidth = 1920, screenHeight = 1080;
  std::optional<int> widthLimit;
  std::map<std::string, std::string> httpReplies;
  std::vector<std::string> failingWrites;
  std::string desktopFolder = "C:\\Users\\Public\\Desktop\\";
  bool startProgramResult = true;
  int busyDepth = 0;

  Window* FindWindow(const std::string& name) {
    auto it = windows.find(name);
    return it == windows.end() ? nullptr : it->second.get();
  }

  // A handler naming a control its window does not have is a fault worth seeing at once.
  Control* FindControl(const std::string& window, const std::string& control) {
    Window* w = FindWindow(window);
    if (!w) return nullptr;
    for (auto& c : w->controls)
      if (c.def.name == control) return &c;
    throw std::logic_error("no control " + control + " in " + window);
  }

  bool StillThere(const std::string& name, uint64_t instance) {
    Window* w = FindWindow(name);
    return w && w->instance == instance;
  }

  // The binding is copied first: the handler may close the window that holds it.
  void Fire(const std::vector<Binding>& events, EventKind kind) {
    std::vector<Binding> due;
    for (const auto& b : events)
      if (b.event == kind) due.push_back(b);
    for (const auto& b : due)
      if (handlers) handlers->Invoke(b.handler, b.arg);
  }

  void Log(std::string entry) { self.log_.push_back(std::move(entry)); }

  void Arm(Control& c) {
    c.armed = c.period > 0;
    c.start = now;
    c.due = now + static_cast<uint64_t>(c.period > 0 ? c.period : 0);
    c.armSeq = nextArmSeq++;
  }

  void SetChecked(Window& w, Control& c, bool checked) {
    if (checked && c.def.kind == ControlKind::RadioButton) {
      for (auto& other : w.controls)
        if (&other != &c && other.def.kind == ControlKind::RadioButton && other.def.parent == c.def.parent)
          other.checked = false;
    }
    c.checked = checked;
  }

  int ClampPosition(const Control& c, int value) {
    return std::clamp(value, std::min(c.def.rangeMin, c.def.rangeMax), std::max(c.def.rangeMin, c.def.rangeMax));
  }

  // Shown and usable: the control, every group box it lies in, and its window.
  bool Usable(const Window& w, const Control& c) {
    if (!w.visible || !w.enabled) return false;
    const Control* cur = &c;
    for (int depth = 0; cur && depth < 16; ++depth) {
      if (!cur->visible || !cur->enabled) return false;
      if (cur->def.parent.empty()) return true;
      const Control* parent = nullptr;
      for (const auto& p : w.controls)
        if (p.def.name == cur->def.parent) parent = &p;
      cur = parent;
    }
    return cur != nullptr;
  }

  void Centre(Window& w) {
    w.rect.left = (screenWidth - w.rect.width) / 2;
    w.rect.top = (screenHeight - w.rect.height) / 2;
  }

  // The first showing activates the window; FirstActivated runs once per instance,
  // never before its Created handler has finished.
  void MaybeActivate(const std::string& name) {
    Window* w = FindWindow(name);
    if (!w || !w->created || !w->visible || w->activated) return;
    w->activated = true;
    std::vector<Binding> events = w->def.events;
    Fire(events, EventKind::FirstActivated);
  }

  // The armed timer that falls due first (at or before `limit`), or none.
  std::pair<std::string, std::string> NextDue(uint64_t limit) {
    const Window* bestWindow = nullptr;
    const Control* best = nullptr;
    for (const auto& name : loadOrder) {
      const Window* w = FindWindow(name);
      if (!w) continue;
      for (const auto& c : w->controls) {
        if (c.def.kind != ControlKind::Timer || !c.armed || c.due > limit) continue;
        if (!best || c.due < best->due || (c.due == best->due && c.armSeq < best->armSeq)) {
          best = &c;
          bestWindow = w;
        }
      }
    }
    if (!best) return {};
    return {bestWindow->def.name, best->def.name};
  }

  // Fires every timer due up to now at most once each, in due order. A timer whose due
  // time has passed fires once for all the ticks it missed and is re-armed to its next due
  // time after now, as a window timer's merged messages are.
  void FireDueTimers() {
    for (;;) {
      auto [window, timer] = NextDue(now);
      if (window.empty()) return;
      Control* c = FindControl(window, timer);
      uint64_t period = static_cast<uint64_t>(c->period);
      uint64_t missed = (now - c->due) / period;
      c->due += (missed + 1) * period;
      Fire(c->def.events, EventKind::Tick);
    }
  }

  void AdvanceTo(uint64_t target) {
    for (;;) {
      auto [window, timer] = NextDue(target);
      if (window.empty()) break;
      now = std::max(now, FindControl(window, timer)->due);
      FireDueTimers();
    }
    now = target;
  }
};

HeadlessRuntime::HeadlessRuntime(std::string programFolder)
    : impl_(std::make_unique<Impl>(*this, std::move(programFolder))) {}

HeadlessRuntime::~HeadlessRuntime() = default;

void HeadlessRuntime::SetHandlers(const HandlerTable* handlers) { impl_->handlers = handlers; }

void HeadlessRuntime::LoadWindow(const WindowDef& def) {
  if (impl_->FindWindow(def.name)) return;  // one instance per definition
  auto w = std::make_unique<Impl::Window>();
  w->def = def;
  w->instance = impl_->nextInstance++;
  w->rect = def.rect;
  w->enabled = def.enabled;
  w->caption = def.caption;
  w->tune = def.tune;
  w->icon = def.icon;
  for (const auto& cd : def.controls) {
    Impl::Control c;
    c.def = cd;
    c.rect = cd.rect;
    c.visible = cd.visible;
    c.enabled = cd.enabled;
    c.text = cd.text;
    c.address = cd.address;
    c.period = cd.period;
    w->controls.push_back(std::move(c));
  }
  for (auto& c : w->controls) {
    if (c.def.kind == ControlKind::ProgressBar) c.position = impl_->ClampPosition(c, c.def.position);
    if (c.def.checked) impl_->SetChecked(*w, c, true);
    if (c.def.kind == ControlKind::Timer) impl_->Arm(c);
  }
  if (def.centred) impl_->Centre(*w);
  const std::string name = def.name;
  const uint64_t instance = w->instance;
  impl_->windows[name] = std::move(w);
  impl_->loadOrder.push_back(name);
  log_.push_back("LoadWindow " + name);

  impl_->Fire(def.events, EventKind::Created);
  if (!impl_->StillThere(name, instance)) return;
  Impl::Window* win = impl_->FindWindow(name);
  win->created = true;
  if (def.visible) win->visible = true;
  impl_->MaybeActivate(name);
}

bool HeadlessRuntime::IsLoaded(const std::string& window) { return impl_->FindWindow(window) != nullptr; }

void HeadlessRuntime::CloseWindow(const std::string& window) {
  if (!impl_->FindWindow(window)) return;
  log_.push_back("CloseWindow " + window);
  impl_->windows.erase(window);
  auto& order = impl_->loadOrder;
  order.erase(std::remove(order.begin(), order.end(), window), order.end());
  if (window == "MainWindow") {
    // The end of the message loop takes every other window with it.
    mainClosed_ = true;
    std::vector<std::string> rest = order;
    for (const auto& other : rest) CloseWindow(other);
  }
}

int HeadlessRuntime::GetWindowInt(const std::string& window, WindowProp prop) {
  Impl::Window* w = impl_->FindWindow(window);
  if (!w) return 0;
  switch (prop) {
    case WindowProp::Left: return w->rect.left;
    case WindowProp::Top: return w->rect.top;
    case WindowProp::Width: return w->rect.width;
    case WindowProp::Height: return w->rect.height;
    case WindowProp::Centred: return w->def.centred ? 1 : 0;
    case WindowProp::BorderStyle: return w->def.borderStyle;
    case WindowProp::AlwaysOnTop: return w->def.alwaysOnTop ? 1 : 0;
    case WindowProp::Visible: return w->visible ? 1 : 0;
    case WindowProp::Enabled: return w->enabled ? 1 : 0;
  }
  return 0;
}

void HeadlessRuntime::SetWindowInt(const std::string& window, WindowProp prop, int value) {
  Impl::Window* w = impl_->FindWindow(window);
  if (!w) return;
  log_.push_back("SetWindowInt " + window + " " + WindowPropName(prop) + " " + std::to_string(value));
  switch (prop) {
    case WindowProp::Left: w->rect.left = value; break;
    case WindowProp::Top: w->rect.top = value; break;
    case WindowProp::Width:
      w->rect.width = impl_->widthLimit ? std::min(value, *impl_->widthLimit) : value;
      break;
    case WindowProp::Height: w->rect.height = value; break;
    case WindowProp::Centred:
      if (value) impl_->Centre(*w);
      break;
    case WindowProp::BorderStyle: w->def.borderStyle = value; break;
    case WindowProp::AlwaysOnTop: w->def.alwaysOnTop = value != 0; break;
    case WindowProp::Visible:
      w->visible = value != 0;
      impl_->MaybeActivate(window);
      break;
    case WindowProp::Enabled: w->enabled = value != 0; break;
  }
}

std::string HeadlessRuntime::GetCaption(const std::string& window) {
  Impl::Window* w = impl_->FindWindow(window);
  return w ? w->caption : std::string();
}

void HeadlessRuntime::SetCaption(const std::string& window, const std::string& caption) {
  Impl::Window* w = impl_->FindWindow(window);
  if (!w) return;
  log_.push_back("SetCaption " + window + " " + caption);
  w->caption = caption;
}

void HeadlessRuntime::SetBackgroundTune(const std::string& window, const std::string& tune) {
  Impl::Window* w = impl_->FindWindow(window);
  if (!w) return;
  log_.push_back("SetBackgroundTune " + window + " " + tune);
  w->tune = tune;
}

void HeadlessRuntime::SetWindowIcon(const std::string& window, const std::string& icon, const std::string& text) {
  Impl::Window* w = impl_->FindWindow(window);
  if (!w) return;
  log_.push_back("SetWindowIcon " + window + " " + icon + (text.empty() ? "" : " " + text));
  w->icon = icon;
}

int HeadlessRuntime::GetControlInt(const std::string& window, const std::string& control, ControlProp prop) {
  Impl::Control* c = impl_->FindControl(window, control);
  if (!c) return 0;
  switch (prop) {
    case ControlProp::Left: return c->rect.left;
    case ControlProp::Top: return c->rect.top;
    case ControlProp::Width: return c->rect.width;
    case ControlProp::Height: return c->rect.height;
    case ControlProp::Visible: return c->visible ? 1 : 0;
    case ControlProp::Enabled: return c->enabled ? 1 : 0;
    case ControlProp::Checked: return c->checked ? 1 : 0;
    case ControlProp::Period: return c->period;
    case ControlProp::Position: return c->position;
    case ControlProp::ListIndex: return c->listIndex;
    case ControlProp::ListCount: return static_cast<int>(c->items.size());
  }
  return 0;
}

void HeadlessRuntime::SetControlInt(const std::string& window, const std::string& control, ControlProp prop,
                                    int value) {
  Impl::Control* c = impl_->FindControl(window, control);
  if (!c || prop == ControlProp::ListCount) return;
  log_.push_back("SetControlInt " + window + " " + control + " " + ControlPropName(prop) + " " +
                 std::to_string(value));
  switch (prop) {
    case ControlProp::Left: c->rect.left = value; break;
    case ControlProp::Top: c->rect.top = value; break;
    case ControlProp::Width: c->rect.width = value; break;
    case ControlProp::Height: c->rect.height = value; break;
    case ControlProp::Visible: c->visible = value != 0; break;
    case ControlProp::Enabled: c->enabled = value != 0; break;
    case ControlProp::Checked: impl_->SetChecked(*impl_->FindWindow(window), *c, value != 0); break;
    case ControlProp::Period:
      c->period = value;
      impl_->Arm(*c);
      break;
    case ControlProp::Position: c->position = impl_->ClampPosition(*c, value); break;
    case ControlProp::ListIndex:
      c->listIndex = (value >= 0 && value < static_cast<int>(c->items.size())) ? value : -1;
      break;
    case ControlProp::ListCount: break;
  }
}

std::string HeadlessRuntime::GetText(const std::string& window, const std::string& control) {
  Impl::Control* c = impl_->FindControl(window, control);
  return c ? c->text : std::string();
}

void HeadlessRuntime::SetText(const std::string& window, const std::string& control, const std::string& text) {
  Impl::Control* c = impl_->FindControl(window, control);
  if (!c) return;
  log_.push_back("SetText " + window + " " + control + " " + text);
  c->text = text;
}

void HeadlessRuntime::SetLinkAddress(const std::string& window, const std::string& control, const std::string& url) {
  Impl::Control* c = impl_->FindControl(window, control);
  if (!c) return;
  log_.push_back("SetLinkAddress " + window + " " + control + " " + url);
  c->address = url;
}

std::string HeadlessRuntime::GetLinkAddress(const std::string& window, const std::string& control) {
  Impl::Control* c = impl_->FindControl(window, control);
  return c ? c->address : std::string();
}

void HeadlessRuntime::ListAdd(const std::string& window, const std::string& control, const std::string& item) {
  Impl::Control* c = impl_->FindControl(window, control);
  if (!c) return;
  log_.push_back("ListAdd " + window + " " + control + " " + item);
  c->items.push_back(item);
}

std::string HeadlessRuntime::ListItem(const std::string& window, const std::string& control, int index) {
  Impl::Control* c = impl_->FindControl(window, control);
  if (!c || index < 0 || index >= static_cast<int>(c->items.size())) return "";
  return c->items[static_cast<size_t>(index)];
}

MovieControl* HeadlessRuntime::Movie(const std::string& window, const std::string& control) {
  Impl::Control* c = impl_->FindControl(window, control);
  if (!c || c->def.kind != ControlKind::Movie) return nullptr;
  if (!c->movie) c->movie = std::make_unique<BuiltinPlayer>([this] { return TickCount(); });
  return c->movie.get();
}

void HeadlessRuntime::ControlOperation(const std::string& window, const std::string& control, int arg) {
  Impl::Control* c = impl_->FindControl(window, control);
  if (!c) return;
  log_.push_back("ControlOperation " + window + " " + control + " " + std::to_string(arg));
  if (arg == 3) {
    auto& list = impl_->FindWindow(window)->controls;
    auto it = list.begin() + (c - list.data());
    std::rotate(list.begin(), it, it + 1);
  }
}

void HeadlessRuntime::SetVisualStyle(int value) {
  log_.push_back("SetVisualStyle " + std::to_string(value));
  visualStyle_ = value;
}

void HeadlessRuntime::MessageBox(const std::string& text, const std::string& caption) {
  RecordedMessage m;
  m.text = text;
  m.caption = caption;
  if (!impl_->loadOrder.empty()) m.activeWindow = impl_->loadOrder.back();
  log_.push_back("MessageBox " + text + (caption.empty() ? "" : " " + caption));
  messages_.push_back(std::move(m));
}

uint32_t HeadlessRuntime::TickCount() { return static_cast<uint32_t>(impl_->now); }

std::string HeadlessRuntime::ProgramFolder() { return impl_->programFolder; }

int HeadlessRuntime::ScreenWidth() { return impl_->screenWidth; }

int HeadlessRuntime::ScreenHeight() { return impl_->screenHeight; }

std::unique_ptr<FileSearchHandle> HeadlessRuntime::FindFiles(const std::string& pattern) {
  return std::make_unique<HeadlessFileSearch>(pattern);
}

std::optional<std::string> HeadlessRuntime::ReadFile(const std::string& path) {
  fileReads_.push_back(path);
  return mirako::ReadWholeFile(path);
}

bool HeadlessRuntime::WriteFileAtomic(const std::string& path, const std::string& bytes) {
  log_.push_back("WriteFileAtomic " + path);
  const std::string key = SamePathKey(path);
  for (const auto& failing : impl_->failingWrites)
    if (SamePathKey(failing) == key) return false;
  return mirako::WriteFileAtomic(path, bytes) == mirako::WriteResult::Ok;
}

std::string HeadlessRuntime::HttpGet(const std::string& url) {
  httpRequests_.push_back(url);
  auto it = impl_->httpReplies.find(url);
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
  return true;
}

void HeadlessRuntime::BeginBusy() {
  log_.push_back("BeginBusy");
  ++impl_->busyDepth;
}

void HeadlessRuntime::EndBusy() {
  log_.push_back("EndBusy");
  --impl_->busyDepth;
}

void HeadlessRuntime::ExitProcess(int code) {
  log_.push_back("ExitProcess " + std::to_string(code));
  throw ProcessExited(code);
}

int HeadlessRuntime::RunMessageLoop() { return 0; }

// --- driving ---

void HeadlessRuntime::AdvanceTime(uint32_t ms) { impl_->AdvanceTo(impl_->now + ms); }

void HeadlessRuntime::Stall(uint32_t ms) {
  impl_->now += ms;
  impl_->FireDueTimers();
}

void HeadlessRuntime::SetTickCount(uint32_t tick) {
  // Armed timers keep their distance to now.
  const uint64_t target = tick;
  for (auto& [name, w] : impl_->windows)
    for (auto& c : w->controls) {
      c.start = c.start - impl_->now + target;
      c.due = c.due - impl_->now + target;
    }
  impl_->now = target;
}

void HeadlessRuntime::SetScreenSize(int width, int height) {
  impl_->screenWidth = width;
  impl_->screenHeight = height;
}

void HeadlessRuntime::LimitWindowWidth(int maxWidth) { impl_->widthLimit = maxWidth; }

void HeadlessRuntime::Click(const std::string& window, const std::string& control) {
  Impl::Window* w = impl_->FindWindow(window);
  if (!w) return;
  Impl::Control* c = impl_->FindControl(window, control);
  if (!impl_->Usable(*w, *c)) return;
  if (c->def.kind == ControlKind::Hyperlink) {
    const uint64_t instance = w->instance;
    impl_->Fire(c->def.events, EventKind::LeftButtonDown);
    if (!impl_->StillThere(window, instance)) return;
    std::string address = impl_->FindControl(window, control)->address;
    if (!address.empty()) ShellOpen(address);
    return;
  }
  if (c->def.kind == ControlKind::RadioButton) impl_->SetChecked(*w, *c, true);
  impl_->Fire(c->def.events, EventKind::Click);
}

void HeadlessRuntime::DoubleClick(const std::string& window, const std::string& control) {
  Impl::Window* w = impl_->FindWindow(window);
  if (!w) return;
  Impl::Control* c = impl_->FindControl(window, control);
  if (!impl_->Usable(*w, *c)) return;
  impl_->Fire(c->def.events, EventKind::DoubleClick);
}

void HeadlessRuntime::ChooseItem(const std::string& window, const std::string& list, int index) {
  Impl::Window* w = impl_->FindWindow(window);
  if (!w) return;
  Impl::Control* c = impl_->FindControl(window, list);
  if (!impl_->Usable(*w, *c)) return;
  c->listIndex = (index >= 0 && index < static_cast<int>(c->items.size())) ? index : -1;
  impl_->Fire(c->def.events, EventKind::ItemChosen);
}

void HeadlessRuntime::RequestClose(const std::string& window) {
  Impl::Window* w = impl_->FindWindow(window);
  if (!w || w->def.refuseUserClose) return;
  bool hasClosing = std::any_of(w->def.events.begin(), w->def.events.end(),
                                [](const Binding& b) { return b.event == EventKind::Closing; });
  if (hasClosing) {
    impl_->Fire(w->def.events, EventKind::Closing);  // the handler decides whether it closes
  } else {
    CloseWindow(window);
  }
}

void HeadlessRuntime::PressEsc(const std::string& window) {
  Impl::Window* w = impl_->FindWindow(window);
  // Keys reach only a shown, enabled window.
  if (!w || !w->visible || !w->enabled || !w->def.escCloses) return;
  RequestClose(window);
}

void HeadlessRuntime::TypeText(const std::string& window, const std::string& control, const std::string& text) {
  Impl::Window* w = impl_->FindWindow(window);
  if (!w) return;
  Impl::Control* c = impl_->FindControl(window, control);
  if (!impl_->Usable(*w, *c)) return;
  std::string typed;
  for (char ch : text)
    if (!c->def.digitsOnly || (ch >= '0' && ch <= '9')) typed += ch;
  if (c->def.maxLength > 0) typed = FirstChars(typed, static_cast<size_t>(c->def.maxLength));
  c->text = typed;
}

// --- scripted outside world ---

void HeadlessRuntime::SetHttpReply(const std::string& url, const std::string& body) { impl_->httpReplies[url] = body; }

void HeadlessRuntime::SetDesktopFolder(const std::string& folder) { impl_->desktopFolder = folder; }

void HeadlessRuntime::FailWritesTo(const std::string& path) { impl_->failingWrites.push_back(path); }

void HeadlessRuntime::SetStartProgramResult(bool ok) { impl_->startProgramResult = ok; }

// --- records ---

std::string HeadlessRuntime::Tune(const std::string& window) {
  Impl::Window* w = impl_->FindWindow(window);
  return w ? w->tune : std::string();
}

std::string HeadlessRuntime::WindowIcon(const std::string& window) {
  Impl::Window* w = impl_->FindWindow(window);
  return w ? w->icon : std::string();
}

std::optional<uint32_t> HeadlessRuntime::NextTimerDueIn(const std::string& window, const std::string& timer) {
  if (!impl_->FindWindow(window)) return std::nullopt;
  Impl::Control* c = impl_->FindControl(window, timer);
  if (!c->armed) return std::nullopt;
  return static_cast<uint32_t>(c->due - impl_->now);
}

int HeadlessRuntime::BusyDepth() const { return impl_->busyDepth; }

std::vector<std::string> HeadlessRuntime::StackingOrder(const std::string& window) {
  std::vector<std::string> names;
  if (Impl::Window* w = impl_->FindWindow(window))
    for (const auto& c : w->controls) names.push_back(c.def.name);
  return names;
}

std::vector<std::string> HeadlessRuntime::LoadedWindows() const { return impl_->loadOrder; }

}  // namespace park
