/*
 * Keeps the state of every loaded window and control, applies the window rules to it, then tells
 * the deriving runtime through the View* hooks. Loading builds a Window from its definition, runs
 * Created and only then shows it. Setters log a Note, change the model and mostly call a hook only
 * when something changed. Closed windows move to a list kept alive until SweepClosed, so a press,
 * found by window instance and control index, can still be ended on them. Timers run on the
 * extended tick time and fire one at a time in due order.
 */
#include "park/runtime/model/window_model.h"

#include <algorithm>

namespace park::model {

namespace {

// Names used in Note entries; a value outside the enumeration gives "?".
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

// As WindowPropName, for the control properties in SetControlInt's Note entries.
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

// The range may be written either way round: min 100 and max 0 clamp 150 to 100 and -5 to 0.
int ClampPosition(const Control& c, int value) {
  const int lo = std::min(c.def.rangeMin, c.def.rangeMax), hi = std::max(c.def.rangeMin, c.def.rangeMax);
  return std::clamp(value, lo, hi);
}

// An index outside the items gives -1 (no item) rather than the nearest one: with 3 items, both 5
// and -2 give -1.
int ClampListIndex(const Control& c, int value) {
  return value >= 0 && value < static_cast<int>(c.items.size()) ? value : -1;
}

}  // namespace

bool HasBinding(const std::vector<Binding>& events, EventKind kind) {
  return std::any_of(events.begin(), events.end(), [kind](const Binding& b) { return b.event == kind; });
}

// Buttons and radio buttons count only when they show a picture; every other kind, timers among
// them, is not lightweight.
bool Lightweight(const Control& c) {
  switch (c.def.kind) {
    case ControlKind::PictureBox:
    case ControlKind::Label:
    case ControlKind::Hyperlink: return true;
    case ControlKind::Button:
    case ControlKind::RadioButton: return !c.def.picture.empty();
    default: return false;
  }
}

bool PictureButton(const Control& c) {
  return (c.def.kind == ControlKind::Button || c.def.kind == ControlKind::RadioButton) && !c.def.picture.empty();
}

namespace {

// Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), so "é" in its two bytes
// counts once.
size_t CharCount(const std::string& utf8) {
  size_t n = 0;
  for (char ch : utf8) n += (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
  return n;
}

// The first `n` characters of UTF-8 text.
std::string FirstChars(const std::string& utf8, size_t n) {
  // Stops at the lead byte of character n+1 and cuts before it: "aéb" with n = 2 stops at 'b',
  // byte 3, giving "aé"; shorter text comes back whole.
  size_t chars = 0;
  for (size_t i = 0; i < utf8.size(); ++i) {
    if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80 && chars++ == n) return utf8.substr(0, i);
  }
  return utf8;
}

}  // namespace

std::optional<std::string> AcceptedInput(const ControlDef& box, const std::string& before, const std::string& after,
                                         const std::string& insert, InputKind kind) {
  // A one-line box takes the first line of what is pasted, as the window system's boxes do.
  std::string in = kind == InputKind::Pasted ? insert.substr(0, insert.find_first_of("\r\n")) : insert;
  // Empty input is refused, and that includes a paste that starts with a line break.
  if (in.empty()) return std::nullopt;
  // Only ASCII digits pass; a minus sign or a space refuses the whole insert.
  if (box.digitsOnly && in.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  // A maxLength of 0 or less means no limit. With maxLength 5, before "ab" and after "c", the room
  // is 2, so a pasted "1234" goes in as "12".
  if (box.maxLength > 0) {
    const size_t kept = CharCount(before) + CharCount(after);
    // Text already longer than the limit leaves a room of 0 instead of wrapping the unsigned
    // subtraction.
    const size_t room = kept < static_cast<size_t>(box.maxLength) ? box.maxLength - kept : 0;
    if (CharCount(in) > room) {
      // A key beyond the limit does nothing; a paste keeps what fits.
      if (kind == InputKind::Typed || room == 0) return std::nullopt;
      in = FirstChars(in, room);
    }
  }
  return in;
}

namespace {
// Half-open edges: a box ending at x = 10 does not overlap one starting at 10, and a box with no
// width or height overlaps nothing.
bool Overlap(const Rect& a, const Rect& b) {
  return a.width > 0 && a.height > 0 && b.width > 0 && b.height > 0 && a.left < b.left + b.width &&
         b.left < a.left + a.width && a.top < b.top + b.height && b.top < a.top + a.height;
}
}  // namespace

std::vector<bool> NeedsWindow(const Window& w, const std::vector<bool>& windowed) {
  std::vector<bool> needs(w.controls.size(), false);
  // Stacking lists the top control first, so walking it backwards visits the bottom control first.
  // Every control below the current one is then already decided.
  for (auto it = w.stacking.rbegin(); it != w.stacking.rend(); ++it) {
    const Control& c = w.controls[static_cast<size_t>(*it)];
    // Timers stay false, and so count as having no window for the controls above them.
    if (c.def.kind == ControlKind::Timer) continue;
    bool own = !Lightweight(c) || (c.index < static_cast<int>(windowed.size()) && windowed[c.index]);
    // Only controls visited before this one lie below it. With stacking [2, 1, 0], a label 2 that
    // overlaps button 0 in the same container gets a window of its own.
    for (auto below = w.stacking.rbegin(); !own && below != it; ++below) {
      const Control& b = w.controls[static_cast<size_t>(*below)];
      own = needs[b.index] && b.container == c.container && Overlap(b.rect, c.rect);
    }
    needs[c.index] = own;
  }
  return needs;
}

// Gives the first control of that name in definition order; when two controls share a name, only
// the first is reachable.
Control* Window::Find(const std::string& name) {
  for (auto& c : controls)
    if (c.def.name == name) return &c;
  return nullptr;
}

ModelRuntime::ModelRuntime() = default;

ModelRuntime::~ModelRuntime() = default;

// --- lookup ----------------------------------------------------------------------------

Window* ModelRuntime::WindowNamed(const std::string& name) {
  // LoadWindow builds each definition once while it is loaded, so a name matches at most one
  // loaded window.
  for (auto& w : windows_)
    if (w->def.name == name) return w.get();
  return nullptr;
}

// An unknown window gives null without calling UnknownControl; only an unknown control in a known
// window is reported.
Control* ModelRuntime::FindControl(const std::string& window, const std::string& control) {
  Window* w = WindowNamed(window);
  if (!w) return nullptr;
  if (Control* c = w->Find(control)) return c;
  UnknownControl(window, control);
  return nullptr;
}

// windows_ runs back to front, so its last entry is the front window.
Window* ModelRuntime::FrontWindow() { return windows_.empty() ? nullptr : windows_.back().get(); }

// A name alone could match a later load of the same definition; the instance number tells the two
// apart.
bool ModelRuntime::StillThere(const std::string& name, uint64_t instance) {
  Window* w = WindowNamed(name);
  return w && w->instance == instance;
}

std::vector<std::string> ModelRuntime::StackingOrder(const std::string& window) {
  std::vector<std::string> names;
  if (Window* w = WindowNamed(window))
    for (int i : w->stacking) names.push_back(w->controls[static_cast<size_t>(i)].def.name);
  return names;
}

std::vector<std::string> ModelRuntime::LoadedWindows() const {
  std::vector<std::string> names;
  for (const auto& w : windows_) names.push_back(w->def.name);
  return names;
}

// --- events ----------------------------------------------------------------------------

// The bindings are copied first: a handler may close the window that holds them.
void ModelRuntime::Fire(const std::vector<Binding>& events, EventKind kind) {
  // Without a handler table, no event runs.
  if (!handlers_) return;
  std::vector<Binding> due;
  for (const auto& b : events)
    if (b.event == kind) due.push_back(b);
  // Every matching binding runs, in the order the definition lists them.
  for (const auto& b : due) handlers_->Invoke(b.handler, b.arg);
}

// --- windows ---------------------------------------------------------------------------

void ModelRuntime::Centre(Window& w) {
  // Takes integer halves of the runtime's screen: width 400 on a 1024-wide screen gives left 312,
  // and a window wider than the screen gets a negative left.
  w.rect.left = (ScreenWidth() - w.rect.width) / 2;
  w.rect.top = (ScreenHeight() - w.rect.height) / 2;
}

void ModelRuntime::LoadWindow(const WindowDef& def) {
  if (exitCode_ == kWindowSystemFailedExit) return;  // it could not be shown either
  if (Window* loaded = WindowNamed(def.name)) {
    // One instance per definition: a second load brings the one there is to the front.
    auto it = std::find_if(windows_.begin(), windows_.end(), [loaded](const auto& p) { return p.get() == loaded; });
    // Moves the window to the end, which is the front; the other windows keep their order.
    std::rotate(it, it + 1, windows_.end());
    ViewFront(*loaded);
    return;
  }
  auto owned = std::make_unique<Window>();
  Window& w = *owned;
  w.def = def;
  // Instance numbers start at 1 and only count up, so a reload gets a new one.
  w.instance = nextInstance_++;
  w.rect = def.rect;
  w.visible = def.visible;
  w.enabled = def.enabled;
  w.alwaysOnTop = def.alwaysOnTop;
  w.borderStyle = def.borderStyle;
  w.caption = def.caption;
  w.tune = def.tune;
  w.icon = def.icon;
  if (def.centred) Centre(w);
  w.controls.reserve(def.controls.size());
  for (const auto& cd : def.controls) {
    Control c;
    c.def = cd;
    // index is the control's place both in w.controls and in the definition. It is the key that
    // stacking, container, focus and the press all use.
    c.index = static_cast<int>(w.controls.size());
    c.rect = cd.rect;
    c.visible = cd.visible;
    c.enabled = cd.enabled;
    c.text = cd.text;
    c.address = cd.address;
    c.timer.period = cd.period;
    // Stacking starts in definition order, with the first control on top.
    w.stacking.push_back(c.index);
    w.controls.push_back(std::move(c));
  }
  for (auto& c : w.controls) {
    // Only a group box holds controls; any other parent name means the window itself.
    if (Control* p = c.def.parent.empty() ? nullptr : w.Find(c.def.parent))
      if (p != &c && p->def.kind == ControlKind::GroupBox) c.container = p->index;
  }
  // Runs after every control exists and has its container, because SetChecked clears the radio
  // buttons in the same container. Two radios defined checked in one group leave only the later
  // one checked.
  for (auto& c : w.controls) {
    if (c.def.kind == ControlKind::ProgressBar) c.position = ClampPosition(c, c.def.position);
    if (c.def.checked) SetChecked(w, c, true);
    // A timer arms from the time of loading, and only when it is enabled with a period above 0.
    if (c.def.kind == ControlKind::Timer) Arm(c);
  }
  // Kept apart from the window, because a Created handler may close it, or close it and load it
  // again under a new instance.
  const std::string name = def.name;
  const uint64_t instance = w.instance;
  windows_.push_back(std::move(owned));
  Note("LoadWindow " + name);
  // On failure the program ends and every window closes, this one too, and Created does not run.
  if (!ViewCreate(w)) {
    WindowSystemFailed();
    return;
  }
  // Loading armed its timers, so the next due time may have moved.
  ViewTimersChanged();

  // Created sees the controls as defined and the window placed, not yet shown; what it
  // writes (Visible among it) is what the window shows with.
  Fire(def.events, EventKind::Created);
  if (!StillThere(name, instance)) return;
  // Looked up again by name now that the handler has run.
  Window* win = WindowNamed(name);
  win->created = true;
  ViewCreated(*win);
  // A window whose Visible is off stays hidden until SetWindowInt turns it on.
  if (win->visible) ViewShow(*win);
}

bool ModelRuntime::IsLoaded(const std::string& window) { return WindowNamed(window) != nullptr; }

void ModelRuntime::CloseWindow(const std::string& window) {
  auto it = std::find_if(windows_.begin(), windows_.end(), [&](const auto& w) { return w->def.name == window; });
  // A window that is already closed is no longer in windows_, so a second close does nothing.
  if (it == windows_.end()) return;
  Note("CloseWindow " + window);
  // Taken out of windows_ before the hooks run, so lookups by name no longer find it. closed_
  // keeps the object alive for handlers still using it, until SweepClosed.
  std::unique_ptr<Window> w = std::move(*it);
  windows_.erase(it);
  w->closed = true;
  for (auto& c : w->controls) c.timer.Disarm();
  const bool ends = w->def.endsProgram;
  ViewClose(*w);
  closed_.push_back(std::move(w));
  // A press held on this window now finds it unusable, since a closed window is not shown, and
  // ends.
  EndPressIfUnusable();
  if (ends) {
    // The end of the message loop takes every other window with it.
    programEnded_ = true;
    while (!windows_.empty()) CloseWindow(windows_.back()->def.name);
    // Called once the last window has closed.
    ViewProgramEnded();
  }
  // The closed windows' timers no longer count, so the next due time may have moved.
  ViewTimersChanged();
}

void ModelRuntime::SweepClosed() {
  while (!closed_.empty()) {
    // Takes from the back of closed_, so the window closed last is freed first. Each Window is
    // destroyed when its unique_ptr leaves the loop body.
    std::unique_ptr<Window> w = std::move(closed_.back());
    closed_.pop_back();
    ViewFree(*w);
  }
}

void ModelRuntime::WindowSystemFailed() {
  // Runs once. After the program has ended, through this call or through closing a window that
  // ends it, a later failure changes nothing, the exit code included.
  if (programEnded_) return;
  Note("WindowSystemFailed");
  programEnded_ = true;
  // Set before the windows close; LoadWindow checks it and refuses every later load.
  exitCode_ = kWindowSystemFailedExit;
  CloseEveryWindow();
  ViewProgramEnded();
  ViewTimersChanged();
}

void ModelRuntime::CloseEveryWindow() {
  // Unlike CloseWindow, there is no Note per window and no endsProgram check; the press ends once,
  // after all the windows are gone.
  while (!windows_.empty()) {
    std::unique_ptr<Window> w = std::move(windows_.back());
    windows_.pop_back();
    w->closed = true;
    for (auto& c : w->controls) c.timer.Disarm();
    ViewClose(*w);
    closed_.push_back(std::move(w));
  }
  EndPress();
}

void ModelRuntime::CloseAllWindows() {
  // Closes and frees in one step, with no handlers run.
  CloseEveryWindow();
  SweepClosed();
}

int ModelRuntime::GetWindowInt(const std::string& window, WindowProp prop) {
  Window* w = WindowNamed(window);
  // An unknown window reads as 0 for every property.
  if (!w) return 0;
  switch (prop) {
    case WindowProp::Left: return w->rect.left;
    case WindowProp::Top: return w->rect.top;
    case WindowProp::Width: return w->rect.width;
    case WindowProp::Height: return w->rect.height;
    // Gives the definition's setting, not whether the window sits centred now; writing Centred
    // does not change it.
    case WindowProp::Centred: return w->def.centred ? 1 : 0;
    case WindowProp::BorderStyle: return w->borderStyle;
    case WindowProp::AlwaysOnTop: return w->alwaysOnTop ? 1 : 0;
    case WindowProp::Visible: return w->visible ? 1 : 0;
    case WindowProp::Enabled: return w->enabled ? 1 : 0;
  }
  return 0;
}

void ModelRuntime::SetWindowInt(const std::string& window, WindowProp prop, int value) {
  Window* w = WindowNamed(window);
  if (!w) return;
  // Noted even when the value does not change.
  Note("SetWindowInt " + window + " " + WindowPropName(prop) + " " + std::to_string(value));
  switch (prop) {
    case WindowProp::Left: w->rect.left = value; ViewPlace(*w); break;
    case WindowProp::Top: w->rect.top = value; ViewPlace(*w); break;
    // A size below zero is kept as zero.
    case WindowProp::Width: w->rect.width = std::max(0, value); ViewPlace(*w); break;
    case WindowProp::Height: w->rect.height = std::max(0, value); ViewPlace(*w); break;
    case WindowProp::Centred:
      // Only the value 1 centres, once, from the current size; any other value does nothing.
      if (value == 1) {
        Centre(*w);
        ViewPlace(*w);
      }
      break;
    case WindowProp::BorderStyle: w->borderStyle = value; ViewWindow(*w, prop); break;
    case WindowProp::AlwaysOnTop: w->alwaysOnTop = value != 0; ViewWindow(*w, prop); break;
    case WindowProp::Visible:
      // An unchanged value calls no hook and leaves any press alone.
      if (w->visible == (value != 0)) break;
      w->visible = value != 0;
      // Before Created has finished, only the property changes; LoadWindow shows the window after
      // Created if the property is on.
      if (w->created) ViewShow(*w);
      // Hiding or disabling the window ends a press held on one of its controls.
      EndPressIfUnusable();
      break;
    case WindowProp::Enabled:
      if (w->enabled == (value != 0)) break;
      w->enabled = value != 0;
      ViewWindow(*w, prop);
      EndPressIfUnusable();
      break;
  }
}

std::string ModelRuntime::GetCaption(const std::string& window) {
  Window* w = WindowNamed(window);
  return w ? w->caption : std::string();
}

void ModelRuntime::SetCaption(const std::string& window, const std::string& caption) {
  Window* w = WindowNamed(window);
  if (!w) return;
  Note("SetCaption " + window + " " + caption);
  // Unlike SetText, the caption hook runs even when the caption is the same.
  w->caption = caption;
  ViewCaption(*w);
}

void ModelRuntime::SetBackgroundTune(const std::string& window, const std::string& tune) {
  Window* w = WindowNamed(window);
  if (!w) return;
  Note("SetBackgroundTune " + window + " " + tune);
  w->tune = tune;
  ViewTune(*w);
}

void ModelRuntime::SetWindowIcon(const std::string& window, const std::string& icon) {
  Window* w = WindowNamed(window);
  if (!w) return;
  Note("SetWindowIcon " + window + " " + icon);
  w->icon = icon;
  ViewIcon(*w);
}

// --- controls --------------------------------------------------------------------------

int ModelRuntime::GetControlInt(const std::string& window, const std::string& control, ControlProp prop) {
  Control* c = FindControl(window, control);
  // An unknown control reads as 0, and as -1 (no item) for ListIndex.
  if (!c) return prop == ControlProp::ListIndex ? -1 : 0;
  switch (prop) {
    case ControlProp::Left: return c->rect.left;
    case ControlProp::Top: return c->rect.top;
    case ControlProp::Width: return c->rect.width;
    case ControlProp::Height: return c->rect.height;
    case ControlProp::Visible: return c->visible ? 1 : 0;
    case ControlProp::Enabled: return c->enabled ? 1 : 0;
    case ControlProp::Checked: return c->checked ? 1 : 0;
    case ControlProp::Period: return c->timer.period;
    case ControlProp::Position: return c->position;
    case ControlProp::ListIndex: return c->listIndex;
    case ControlProp::ListCount: return static_cast<int>(c->items.size());
  }
  return 0;
}

void ModelRuntime::SetControlInt(const std::string& window, const std::string& control, ControlProp prop, int value) {
  Control* c = FindControl(window, control);
  // ListCount is read-only: a write to it is dropped before any Note.
  if (!c || prop == ControlProp::ListCount) return;
  // This cannot be null, because FindControl found the control in this window.
  Window& w = *WindowNamed(window);
  Note("SetControlInt " + window + " " + control + " " + ControlPropName(prop) + " " + std::to_string(value));
  switch (prop) {
    case ControlProp::Left: c->rect.left = value; break;
    case ControlProp::Top: c->rect.top = value; break;
    // A size below zero is kept as zero, as the window system keeps it.
    case ControlProp::Width: c->rect.width = std::max(0, value); break;
    case ControlProp::Height: c->rect.height = std::max(0, value); break;
    case ControlProp::Visible:
      // An unchanged value returns with no hook.
      if (c->visible == (value != 0)) return;
      c->visible = value != 0;
      break;
    case ControlProp::Enabled:
      if (c->enabled == (value != 0)) return;
      c->enabled = value != 0;
      // A timer stops while disabled and starts its rhythm again when enabled.
      if (c->def.kind == ControlKind::Timer) {
        // Arm sets armed only while the control is enabled, so disabling stops the timer and
        // enabling starts a fresh period from now.
        Arm(*c);
        ViewTimersChanged();
      }
      break;
    case ControlProp::Checked:
      // SetChecked calls the hook itself, for this control and for the radios it clears.
      SetChecked(w, *c, value != 0);
      return;
    case ControlProp::Period:
      // Every write starts the rhythm again, the first tick one period later.
      c->timer.period = value;
      // A period of 0 or less, or a control that is not a timer, leaves it disarmed.
      Arm(*c);
      ViewTimersChanged();
      return;
    case ControlProp::Position: {
      const int clamped = ClampPosition(*c, value);
      if (clamped == c->position) return;  // nothing for the bar to show
      c->position = clamped;
      break;
    }
    case ControlProp::ListIndex: {
      // An out-of-range index stores -1, which clears the selection.
      const int index = ClampListIndex(*c, value);
      if (index == c->listIndex) return;
      c->listIndex = index;
      break;
    }
    case ControlProp::ListCount:
      return;
  }
  // Reached only by writes that did not return earlier: left, top, width, height, and a changed
  // Visible, Enabled, Position or ListIndex.
  ViewControl(w, *c, prop);
  // Hiding or disabling may leave a held press on a control that is no longer usable; enabling
  // leaves the press as it is.
  if (prop == ControlProp::Visible || prop == ControlProp::Enabled) EndPressIfUnusable();
}

void ModelRuntime::SetChecked(Window& w, Control& c, bool checked) {
  // One group per container: checking one clears the others, hidden ones too.
  if (checked && c.def.kind == ControlKind::RadioButton) {
    for (auto& other : w.controls) {
      // Radios in other group boxes, or in the window itself when this one lies in a box, are left
      // alone.
      if (&other == &c || other.def.kind != ControlKind::RadioButton || other.container != c.container) continue;
      if (!other.checked) continue;
      other.checked = false;
      ViewControl(w, other, ControlProp::Checked);
    }
  }
  // Unchecking clears only this radio; no other one becomes checked.
  if (c.checked == checked) return;
  c.checked = checked;
  ViewControl(w, c, ControlProp::Checked);
}

std::string ModelRuntime::GetText(const std::string& window, const std::string& control) {
  Control* c = FindControl(window, control);
  return c ? c->text : std::string();
}

void ModelRuntime::SetText(const std::string& window, const std::string& control, const std::string& text) {
  Control* c = FindControl(window, control);
  if (!c) return;
  // Noted even when the text is the same; the hook runs only on a change.
  Note("SetText " + window + " " + control + " " + text);
  if (c->text == text) return;
  c->text = text;
  ViewText(*WindowNamed(window), *c);
}

void ModelRuntime::SetLinkAddress(const std::string& window, const std::string& control, const std::string& url) {
  Control* c = FindControl(window, control);
  if (!c) return;
  Note("SetLinkAddress " + window + " " + control + " " + url);
  // No hook runs: the address is read when the link opens.
  c->address = url;
}

std::string ModelRuntime::GetLinkAddress(const std::string& window, const std::string& control) {
  Control* c = FindControl(window, control);
  return c ? c->address : std::string();
}

void ModelRuntime::ListAdd(const std::string& window, const std::string& control, const std::string& item) {
  Control* c = FindControl(window, control);
  // Only list boxes take items; any other kind ignores the call without a Note.
  if (!c || c->def.kind != ControlKind::ListBox) return;
  Note("ListAdd " + window + " " + control + " " + item);
  c->items.push_back(item);
  ViewListAdd(*WindowNamed(window), *c);
}

std::string ModelRuntime::ListItem(const std::string& window, const std::string& control, int index) {
  Control* c = FindControl(window, control);
  // An index out of range, or an unknown control, gives an empty string.
  if (!c || index < 0 || index >= static_cast<int>(c->items.size())) return "";
  return c->items[static_cast<size_t>(index)];
}

void ModelRuntime::ControlOperation(const std::string& window, const std::string& control, int arg) {
  Control* c = FindControl(window, control);
  if (!c) return;
  Note("ControlOperation " + window + " " + control + " " + std::to_string(arg));
  // Every argument is noted; only 3 acts, by raising the control.
  if (arg != 3) return;
  Window& w = *WindowNamed(window);
  auto it = std::find(w.stacking.begin(), w.stacking.end(), c->index);
  // Moves the control to the top and keeps the others in order: raising 2 in [0, 1, 2] gives [2,
  // 0, 1].
  std::rotate(w.stacking.begin(), it, it + 1);
  ViewRaise(w, *c);
}

// --- rules -----------------------------------------------------------------------------

bool ModelRuntime::Usable(const Window& w, const Control& c) {
  if (!w.Shown() || !w.enabled) return false;
  // Walks from the control up through the group boxes that hold it, and stops at the window (-1).
  for (const Control* cur = &c; cur;
       cur = cur->container < 0 ? nullptr : &w.controls[static_cast<size_t>(cur->container)]) {
    if (!cur->visible || !cur->enabled) return false;
  }
  return true;
}

std::vector<int> ModelRuntime::TabOrder(const Window& w) {
  std::vector<int> order;
  // Depth first through the listed order: a group box's controls stand in its place.
  auto walk = [&](auto&& self, int container) -> void {
    for (const auto& c : w.controls) {
      if (c.container != container) continue;
      // A group box is never a tab stop itself; only the controls in it take part.
      if (c.def.kind == ControlKind::GroupBox) self(self, c.index);
      else if (c.def.tabStop && c.def.kind != ControlKind::Timer && Usable(w, c)) order.push_back(c.index);
    }
  };
  // With control 0 a button, 1 a group box holding edit box 2, and 3 a button, all of them tab
  // stops, the order is 0, 2, 3.
  walk(walk, -1);
  return order;
}

int ModelRuntime::NextTabStop(const Window& w, int from, bool forward) {
  const std::vector<int> order = TabOrder(w);
  if (order.empty()) return -1;
  // from is -1 when the window itself has the focus, and no order contains -1.
  auto it = std::find(order.begin(), order.end(), from);
  // From outside the order (the window itself, or a control that takes no part in it), Tab
  // starts at the first and Shift+Tab at the last.
  if (it == order.end()) return forward ? order.front() : order.back();
  const size_t pos = static_cast<size_t>(it - order.begin());
  const size_t n = order.size();
  // Wraps at both ends: of 3 stops, Shift+Tab from the first (pos 0) goes to (0 + 3 - 1) % 3 = 2,
  // the last.
  return order[forward ? (pos + 1) % n : (pos + n - 1) % n];
}

// --- user actions ----------------------------------------------------------------------

void ModelRuntime::UserClick(Window& w, Control& c) {
  if (!Usable(w, c)) return;
  // The radio is checked before Click runs, so the handler reads it as checked.
  if (c.def.kind == ControlKind::RadioButton) SetChecked(w, c, true);
  Fire(c.def.events, EventKind::Click);
}

Window* ModelRuntime::WindowOfInstance(uint64_t instance) {
  for (auto& w : windows_)
    if (w->instance == instance) return w.get();
  // Closed windows that are not yet swept are searched too, so a press on one can still be ended
  // and shown released.
  for (auto& w : closed_)
    if (w->instance == instance) return w.get();
  return nullptr;
}

Control* ModelRuntime::Held() {
  Window* w = press_ ? WindowOfInstance(press_->instance) : nullptr;
  // Null when no press is held, or when its window has been swept.
  return w ? &w->controls[static_cast<size_t>(press_->control)] : nullptr;
}

bool ModelRuntime::ShowsPressed(const Window& w, const Control& c) const {
  return press_ && press_->instance == w.instance && press_->control == c.index && press_->inside;
}

void ModelRuntime::Hold(Window& w, Control& c, PressSource source) {
  // A new press starts with the mouse over the control.
  press_ = Press{w.instance, c.index, source, true};
  ViewPress(w, c, true);
}

void ModelRuntime::EndPress() {
  if (!press_) return;
  const Press p = *press_;
  // Cleared before the hook runs, so ShowsPressed already answers false when the view redraws.
  press_.reset();
  if (Window* w = WindowOfInstance(p.instance)) ViewPress(*w, w->controls[static_cast<size_t>(p.control)], false);
}

void ModelRuntime::EndPressIfUnusable() {
  if (!press_) return;
  Window* w = WindowOfInstance(press_->instance);
  // A window that has gone from both lists also ends the press.
  if (!w || !Usable(*w, *Held())) EndPress();
}

PressStart ModelRuntime::UserPress(Window& w, Control& c) {
  // A press still held (the space bar, or a release the window system never reported) ends first.
  EndPress();
  // Controls that are not lightweight, and controls that are not usable, take no press here.
  if (!Lightweight(c) || !Usable(w, c)) return PressStart::None;
  const uint64_t instance = w.instance;
  const int index = c.index;
  if (PictureButton(c)) {
    // The focus moves before the press is held, because MoveFocus ends any press when the focus
    // changes and would end this one.
    if (c.def.tabStop) MoveFocus(w, index);
  } else if (c.def.kind == ControlKind::Hyperlink) {
    // LeftButtonDown runs at the press, before anything is held.
    Fire(c.def.events, EventKind::LeftButtonDown);
    // The handler may have closed the window, or hidden or disabled what was pressed.
    Window* now = WindowOfInstance(instance);
    if (!now || !Usable(*now, now->controls[static_cast<size_t>(index)])) return PressStart::None;
  } else if (!HasBinding(c.def.events, EventKind::Click)) {
    return c.def.dragsWindow ? PressStart::Drag : PressStart::None;
  }
  // Found again by instance, since the hyperlink's handler may have run in between.
  Window& held = *WindowOfInstance(instance);
  Hold(held, held.controls[static_cast<size_t>(index)], PressSource::Mouse);
  // Picture buttons and hyperlinks never drag, whatever dragsWindow says.
  return c.def.dragsWindow && !PictureButton(c) && c.def.kind != ControlKind::Hyperlink ? PressStart::DragOrClick
                                                                                        : PressStart::Held;
}

void ModelRuntime::UserPressMoved(bool inside) {
  // Only a mouse press follows the mouse, and only a change of side redraws it.
  if (!press_ || press_->source != PressSource::Mouse || press_->inside == inside) return;
  press_->inside = inside;
  if (Window* w = WindowOfInstance(press_->instance)) ViewPress(*w, *Held(), true);
}

void ModelRuntime::UserRelease(bool inside) {
  if (!press_ || press_->source != PressSource::Mouse) return;
  const Press p = *press_;
  // Ended before activating, so the Click handler runs with no press held.
  EndPress();
  // A release away from the control only ends the press.
  if (inside) Activate(p);
}

void ModelRuntime::UserPressLost() {
  if (press_ && press_->source == PressSource::Mouse) EndPress();
}

void ModelRuntime::UserSpaceDown(Window& w) {
  if (w.focus < 0 || !w.enabled) return;
  Control& c = w.controls[static_cast<size_t>(w.focus)];
  // Only a usable picture button that has the focus is pressed by the space bar; any other control
  // does nothing here.
  if (!PictureButton(c) || !Usable(w, c)) return;
  // The key repeats while held; a press of the mouse on the same button keeps going.
  if (press_ && press_->instance == w.instance && press_->control == c.index) return;
  EndPress();
  Hold(w, c, PressSource::Key);
}

void ModelRuntime::UserSpaceUp(Window& w) {
  // A space release ends only a key press on this window. A mouse press on the same button, kept
  // by UserSpaceDown, waits for its own release.
  if (!press_ || press_->source != PressSource::Key || press_->instance != w.instance) return;
  const Press p = *press_;
  EndPress();
  // A key press activates wherever the mouse is.
  Activate(p);
}

void ModelRuntime::Activate(const Press& p) {
  Window* w = WindowOfInstance(p.instance);
  if (!w) return;
  Control& c = w->controls[static_cast<size_t>(p.control)];
  // Checked again, because the control may have become unusable since the press began.
  if (!Usable(*w, c)) return;
  if (c.def.kind == ControlKind::Hyperlink) {
    OpenLink(*w, c);
  } else {
    UserClick(*w, c);
  }
}

void ModelRuntime::OpenLink(Window& w, Control& c) {
  // Marked visited before Click runs, even if the handler then closes the window.
  c.visited = true;
  const std::string window = w.def.name, name = c.def.name;
  const uint64_t instance = w.instance;
  Fire(c.def.events, EventKind::Click);
  // A handler that closed the window, or closed and reloaded it, stops the link from opening.
  if (!StillThere(window, instance)) return;
  // The address it holds now: its button-down handler may just have set it.
  const std::string address = FindControl(window, name)->address;
  // An empty address opens nothing.
  if (!address.empty()) ShellOpen(address);
}

void ModelRuntime::MoveFocus(Window& w, int control) {
  // The press ends only when the focus really moves; the hook runs either way.
  if (w.focus != control) {
    w.focus = control;
    EndPress();
  }
  ViewFocus(w);
}

void ModelRuntime::UserFocused(Window& w, int control) {
  if (w.focus == control) return;
  // No hook runs, because the window system has already moved the focus.
  w.focus = control;
  EndPress();
}

void ModelRuntime::UserFocusLeft(Window& /*w*/) { EndPress(); }

bool ModelRuntime::UserTab(Window& w, bool forward) {
  // A window that is hidden, disabled or not yet created takes no Tab.
  if (!w.Shown() || !w.enabled) return false;
  const int next = NextTabStop(w, w.focus, forward);
  if (next < 0) return false;
  MoveFocus(w, next);
  return true;
}

void ModelRuntime::UserChoose(Window& w, Control& c, int index) {
  if (!Usable(w, c)) return;
  // The choice is stored without a hook. An index outside the items stores -1, and ItemChosen
  // still runs.
  c.listIndex = ClampListIndex(c, index);
  Fire(c.def.events, EventKind::ItemChosen);
}

void ModelRuntime::UserDoubleClick(Window& w, Control& c) {
  if (!Usable(w, c)) return;
  Fire(c.def.events, EventKind::DoubleClick);
}

// Only stores the box's current text: there is no Note, no hook and no event.
void ModelRuntime::UserTyped(Control& c, const std::string& text) { c.text = text; }

void ModelRuntime::UserCloseRequest(Window& w) {
  // A window that is already closed, or one that refuses the user's close, ignores the request.
  if (w.closed || w.def.refuseUserClose) return;
  // The Closing handler decides whether the window closes.
  if (HasBinding(w.def.events, EventKind::Closing)) Fire(w.def.events, EventKind::Closing);
  else CloseWindow(w.def.name);
}

void ModelRuntime::UserEsc(Window& w) {
  // Keys reach only a shown, enabled window.
  if (!w.Shown() || !w.enabled || !w.def.escCloses) return;
  UserCloseRequest(w);
}


// The first activation runs FirstActivated, once per instance, never before Created has finished.
void ModelRuntime::WindowActivated(Window& w) {
  if (!w.Shown() || w.activated) return;
  // Set before the handler runs, so an activation that the handler causes does not run
  // FirstActivated again.
  w.activated = true;
  Fire(w.def.events, EventKind::FirstActivated);
}

// --- timers ----------------------------------------------------------------------------

uint64_t ModelRuntime::Now() { return clock_.Extend(TickCount()); }

void ModelRuntime::RestartClock(uint32_t tick) {
  // Read through the old clock first; afterwards the extended time equals the new tick.
  const uint64_t before = Now();
  clock_.Restart(tick, tick);
  for (auto& w : windows_)
    for (auto& c : w->controls) {
      // Shifts every timer by tick - before in unsigned arithmetic: with before 5000 and tick 100,
      // a due time of 5300 becomes 400, still 300 ahead.
      c.timer.start = c.timer.start - before + tick;
      c.timer.due = c.timer.due - before + tick;
    }
}

// Only timers tick: a period written to another kind of control is kept and does nothing.
void ModelRuntime::Arm(Control& c) {
  // Each arm takes a new seq, so of two timers due at the same moment, the one armed earlier runs
  // first.
  c.timer.Arm(Now(), c.enabled && c.def.kind == ControlKind::Timer, nextArmSeq_++);
}

std::optional<uint64_t> ModelRuntime::NextDueTime() const {
  // Stays empty when no timer is armed.
  std::optional<uint64_t> next;
  for (const auto& w : windows_)
    for (const auto& c : w->controls)
      if (c.timer.armed && (!next || c.timer.due < *next)) next = c.timer.due;
  return next;
}

void ModelRuntime::RunDueTimers(uint64_t now) {
  // A call from inside a tick handler returns at once; the outer loop then takes whatever is due
  // by its own now.
  if (inTick_) return;
  // Clears the flag on every way out of the function, including an exception from a handler.
  struct TickScope {
    bool& flag;
    explicit TickScope(bool& f) : flag(f) { flag = true; }
    ~TickScope() { flag = false; }
  } scope(inTick_);
  for (;;) {
    // The timer due first; of two due at once, the one armed first.
    Control* best = nullptr;
    for (auto& w : windows_)
      for (auto& c : w->controls)
        if (c.timer.DueBy(now) &&
            (!best || c.timer.due < best->timer.due || (c.timer.due == best->timer.due && c.timer.seq < best->timer.seq)))
          best = &c;
    if (!best) break;
    best->timer.Take(now);
    // Take runs first, so the handler finds the next due time already set. The scan then starts
    // over, because a handler may arm, disarm, close or load timers.
    Fire(best->def.events, EventKind::Tick);
  }
  // Called once, after the last tick has run.
  ViewTimersChanged();
}

}  // namespace park::model
