// End-to-end driver: finds the park's windows and controls by their names and reads or works them.
// Every park HWND carries the property L"MirakoName", a global atom holding its definition name.
// Controls that the park draws on their container, without windows of their own, are asked of
// the park window itself: a WM_COPYDATA query, answered with a WM_COPYDATA reply (see Ask).
//
//   e2e_driver COMMAND ARGS... [+ COMMAND ARGS...]
//
// A PATH is "Window[/Control[/Control]]": the window by its definition name, then controls by name
// among the descendants of the previous element (falling back to the whole window, since a group
// box need not be the Win32 parent of the controls drawn inside it).
// Exit code: 0 done, 1 not found / time-out / check false, 2 usage.
#include <windows.h>
#include <commctrl.h>
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "park/runtime/win32/driver_query.h"

using park::win32::kDriverQuery;
using park::win32::kDriverReply;

namespace {

const wchar_t kNameProp[] = L"MirakoName";

// Converts with the usual two-call pattern: the first call, with no buffer, returns the UTF-8 byte
// count, and the second fills a string of exactly that size. An empty input returns early, because
// a zero-length conversion would report failure.
std::string ToUtf8(const std::wstring& w) {
  if (w.empty()) return {};
  int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
  std::string s(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), s.data(), n, nullptr, nullptr);
  return s;
}

// Each call writes one record and a newline, then flushes at once, so a test that reads stdout
// sees every answer as soon as it is made, even while the driver waits in a later command.
void Out(const std::string& s) {
  std::fwrite(s.data(), 1, s.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}
void Out(const std::wstring& w) { Out(ToUtf8(w)); }

void Err(const std::wstring& w) {
  std::string s = ToUtf8(w);
  std::fwrite(s.data(), 1, s.size(), stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
}

// The property value is not a pointer but an atom, cast back from the handle. A window without the
// property gives an empty name. A failed atom lookup also gives an empty name, because
// GlobalGetAtomNameW then returns 0 characters.
std::wstring NameOf(HWND h) {
  HANDLE v = GetPropW(h, kNameProp);
  if (!v) return {};
  wchar_t buf[256];
  UINT n = GlobalGetAtomNameW(static_cast<ATOM>(reinterpret_cast<UINT_PTR>(v)), buf, 256);
  return std::wstring(buf, n);
}

std::wstring ClassOf(HWND h) {
  wchar_t buf[256];
  int n = GetClassNameW(h, buf, 256);
  return std::wstring(buf, n > 0 ? n : 0);
}

// Both messages go through SendMessageTimeoutW with SMTO_ABORTIFHUNG and 3 s, so a hung target
// yields an empty or partial text instead of blocking the driver. The buffer is two characters
// longer than the reported length to leave room for the terminator. It is then cut to the count
// actually copied.
std::wstring TextOf(HWND h) {
  DWORD_PTR len = 0;
  if (!SendMessageTimeoutW(h, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 3000, &len)) return {};
  std::wstring buf(len + 2, L'\0');
  DWORD_PTR got = 0;
  SendMessageTimeoutW(h, WM_GETTEXT, buf.size(), reinterpret_cast<LPARAM>(buf.data()), SMTO_ABORTIFHUNG,
                      3000, &got);
  buf.resize(got);
  return buf;
}

// --- window enumeration -----------------------------------------------------------------------
struct Collect {
  std::vector<HWND> found;
  std::wstring name;  // empty: all
};

// Shared by TopWindows and Descendants. An empty name keeps every window, and a non-empty one
// keeps only windows whose MirakoName matches exactly. It returns TRUE so the enumeration never
// stops early.
BOOL CALLBACK CollectTop(HWND h, LPARAM lp) {
  auto* c = reinterpret_cast<Collect*>(lp);
  if (c->name.empty() || NameOf(h) == c->name) c->found.push_back(h);
  return TRUE;
}

std::vector<HWND> TopWindows(const std::wstring& name) {
  Collect c;
  c.name = name;
  EnumWindows(CollectTop, reinterpret_cast<LPARAM>(&c));
  return c.found;
}

// EnumChildWindows visits children at every depth, and the name in Collect is left empty, so this
// returns all descendants in enumeration order, named or not.
std::vector<HWND> Descendants(HWND parent) {
  Collect c;
  EnumChildWindows(parent, CollectTop, reinterpret_cast<LPARAM>(&c));
  return c.found;
}

// Empty segments are dropped, so "Main//Ok/" gives "Main" and "Ok". The loop runs while start <=
// size so the segment after the last slash is still taken. A slash at the very end moves start
// past the end, which ends the loop.
std::vector<std::wstring> Split(const std::wstring& path) {
  std::vector<std::wstring> parts;
  size_t start = 0;
  while (start <= path.size()) {
    size_t slash = path.find(L'/', start);
    if (slash == std::wstring::npos) slash = path.size();
    if (slash > start) parts.push_back(path.substr(start, slash - start));
    start = slash + 1;
  }
  return parts;
}

HWND FindChild(HWND parent, const std::wstring& name) {
  // Breadth-first by depth: the nearest named descendant wins.
  std::vector<HWND> level{parent};
  // Each pass checks all children of the current level before going one level deeper. A direct
  // child therefore beats a grandchild of the same name, and among equals the first in Win32 child
  // order wins. Returns null when no descendant carries the name.
  while (!level.empty()) {
    std::vector<HWND> next;
    for (HWND p : level) {
      for (HWND c = GetWindow(p, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        if (NameOf(c) == name) return c;
        next.push_back(c);
      }
    }
    level.swap(next);
  }
  return nullptr;
}

// --- controls drawn without windows: asked of the park window ---------------------------------
struct Drawn {
  std::wstring name, container, kind, text;
  HWND host = nullptr;
  RECT rc{};  // in the host's client area
  bool visible = false, enabled = false, checked = false;
};

// The reply slot that ReplyProc fills and that Ask clears before each question. A single global
// works because the driver asks one question at a time on one thread.
std::wstring g_reply;

// Only WM_COPYDATA tagged kDriverReply is taken. cbData counts bytes, so it is divided by the
// wide-character size to get the length, and no terminator is expected. Everything else falls
// through to default handling.
LRESULT CALLBACK ReplyProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_COPYDATA) {
    const auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(lp);
    if (cds->dwData == kDriverReply) {
      g_reply.assign(static_cast<const wchar_t*>(cds->lpData), cds->cbData / sizeof(wchar_t));
      return TRUE;
    }
  }
  return DefWindowProcW(h, msg, wp, lp);
}

HWND ReplyWindow() {
  // Created once, on first use, as a message-only window (HWND_MESSAGE) that is never shown. It
  // serves as the return address for park replies and as the clipboard owner in PutOnClipboard.
  static HWND h = [] {
    WNDCLASSW wc{};
    wc.lpfnWndProc = ReplyProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"MirakoDriverReply";
    RegisterClassW(&wc);
    return CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
  }();
  return h;
}

// The park window's answer to "OP\tARG", or empty.
std::wstring Ask(HWND top, const std::wstring& op, const std::wstring& arg) {
  // The query is the operation and its argument joined by one tab. The empty argument of "list"
  // gives "list\t".
  std::wstring q = op + L"\t" + arg;
  // The byte count excludes the terminator, matching the length arithmetic in ReplyProc.
  COPYDATASTRUCT cds{kDriverQuery, static_cast<DWORD>(q.size() * sizeof(wchar_t)), q.data()};
  // Cleared first so that an old answer can never be returned for this question.
  g_reply.clear();
  DWORD_PTR answered = 0;
  // While this thread waits in SendMessageTimeoutW, messages sent to it from other threads are
  // still dispatched. A reply the park sends while handling the query therefore lands in g_reply
  // before the call returns. A time-out, a hung park, or a zero result all give an empty answer.
  if (!SendMessageTimeoutW(top, WM_COPYDATA, reinterpret_cast<WPARAM>(ReplyWindow()), reinterpret_cast<LPARAM>(&cds),
                           SMTO_ABORTIFHUNG, 3000, &answered) ||
      !answered)
    return {};
  return g_reply;
}

// Splits on '\n' without a trailing empty line. "a\n\nb\n" gives "a", "", "b", and empty text
// gives no lines.
std::vector<std::wstring> Lines(const std::wstring& text) {
  std::vector<std::wstring> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(L'\n', start);
    if (end == std::wstring::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// name, container, kind, host, left, top, width, height, visible, enabled, checked, text
std::vector<Drawn> ParseDrawn(const std::wstring& reply) {
  std::vector<Drawn> all;
  for (const std::wstring& line : Lines(reply)) {
    std::vector<std::wstring> f;
    size_t start = 0;
    // Takes at most 11 tab-terminated fields. Whatever follows the eleventh tab is the text, which
    // may itself contain tabs. A line with fewer than 11 tabs is skipped as malformed.
    for (int i = 0; i < 11; ++i) {
      size_t tab = line.find(L'\t', start);
      if (tab == std::wstring::npos) break;
      f.push_back(line.substr(start, tab - start));
      start = tab + 1;
    }
    if (f.size() != 11) continue;
    Drawn d;
    d.name = f[0];
    d.container = f[1];
    d.kind = f[2];
    // The host window arrives as a hexadecimal handle value.
    d.host = reinterpret_cast<HWND>(static_cast<UINT_PTR>(wcstoull(f[3].c_str(), nullptr, 16)));
    const long l = wcstol(f[4].c_str(), nullptr, 10), t = wcstol(f[5].c_str(), nullptr, 10);
    // The reply gives left, top, width and height, and the rectangle stores right and bottom. For
    // example, 10 20 30 40 becomes {10, 20, 40, 60}.
    d.rc = RECT{l, t, l + wcstol(f[6].c_str(), nullptr, 10), t + wcstol(f[7].c_str(), nullptr, 10)};
    d.visible = f[8] == L"1";
    d.enabled = f[9] == L"1";
    d.checked = f[10] == L"1";
    d.text = line.substr(start);
    all.push_back(d);
  }
  return all;
}

// A named element: a window, or a control drawn on one.
struct Elem {
  // Exactly one of the two forms is meaningful. hwnd is used when drawn is false, and d (with
  // d.host as the window) when drawn is true.
  HWND hwnd = nullptr;
  bool drawn = false;
  Drawn d;
  HWND Window() const { return drawn ? d.host : hwnd; }
  // A point of the element (its own coordinates) in the client area of Window().
  POINT At(int x, int y) const { return drawn ? POINT{d.rc.left + x, d.rc.top + y} : POINT{x, y}; }
  // For a drawn control the centre of its own rectangle is offset into the host's client area
  // through At. For a window it is the centre of its own client area.
  POINT Centre() const {
    if (drawn) return At((d.rc.right - d.rc.left) / 2, (d.rc.bottom - d.rc.top) / 2);
    RECT r;
    GetClientRect(hwnd, &r);
    return POINT{r.right / 2, r.bottom / 2};
  }
};

// Several windows may share a definition name. A visible one is preferred, and otherwise the first
// in EnumWindows order is used, which is null when none exists.
HWND TopWindow(const std::wstring& name) {
  std::vector<HWND> tops = TopWindows(name);
  for (HWND h : tops) {  // prefer a shown instance
    if (IsWindowVisible(h)) return h;
  }
  return tops.empty() ? nullptr : tops[0];
}

// The first part names a top-level window. Each later part is searched below the previous element
// first, then anywhere in the top window. Only the last part may resolve to a control drawn
// without a window, through a "find" query, and the first match the park lists is used. For
// example, with "Main/Options/Ok", Ok is searched under Options, then in all of Main, then asked
// of Main.
bool ResolveElem(const std::wstring& path, Elem& e) {
  std::vector<std::wstring> parts = Split(path);
  if (parts.empty()) return false;
  HWND top = TopWindow(parts[0]);
  if (!top) return false;
  HWND cur = top;
  for (size_t i = 1; i < parts.size(); ++i) {
    HWND next = FindChild(cur, parts[i]);
    if (!next) next = FindChild(top, parts[i]);
    if (!next && i + 1 == parts.size()) {
      std::vector<Drawn> found = ParseDrawn(Ask(top, L"find", parts[i]));
      if (found.empty()) return false;
      e.drawn = true;
      e.d = found[0];
      return true;
    }
    if (!next) return false;
    cur = next;
  }
  e.hwnd = cur;
  return true;
}

// Ends the whole process with exit code 1 on failure, so commands after a '+' never run.
Elem NeedElem(const std::wstring& path) {
  Elem e;
  if (!ResolveElem(path, e)) {
    Err(L"not found: " + path);
    std::exit(1);
  }
  return e;
}

// Commands that need a window of the element's own.
HWND Need(const std::wstring& path) {
  Elem e = NeedElem(path);
  if (e.drawn) {
    Err(L"drawn without a window of its own: " + path);
    std::exit(1);
  }
  return e.hwnd;
}

// A child window's screen rectangle is mapped into its parent's client coordinates, with both
// corners converted as two points. A top-level window keeps screen coordinates, as the usage text
// promises for "rect".
RECT RelativeRect(HWND h) {
  RECT r;
  GetWindowRect(h, &r);
  HWND parent = (GetWindowLongW(h, GWL_STYLE) & WS_CHILD) ? GetParent(h) : nullptr;
  if (parent) MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// Prints as "left top width height", the same order the park uses in its drawn-control replies.
std::wstring RectText(const RECT& r) {
  return std::to_wstring(r.left) + L" " + std::to_wstring(r.top) + L" " + std::to_wstring(r.right - r.left) +
         L" " + std::to_wstring(r.bottom - r.top);
}

// Asks the park from a window whose thread never takes its messages; then asks as usual. "answered"
// when the usual question still gets its answer, "held" when the first one holds the park.
std::string AskFromStalledWindow(HWND top) {
  // The window is created on the helper thread, so messages sent to it wait for that thread. That
  // thread only sleeps.
  HWND stalled = nullptr;
  HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  std::thread asker([&] {
    stalled = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    SetEvent(ready);
    Sleep(15000);  // never pumps
  });
  // Detached so the driver can return without joining. The process exit ends the sleeping thread.
  asker.detach();  // the process ends with it
  // Waits up to 5 s for the window to exist before its handle is used as the reply address.
  WaitForSingleObject(ready, 5000);
  std::wstring q = L"list\t";
  COPYDATASTRUCT cds{kDriverQuery, static_cast<DWORD>(q.size() * sizeof(wchar_t)), q.data()};
  DWORD_PTR answered = 0;
  // The result of this send is ignored. What matters is whether the park can still answer the
  // ordinary Ask that follows, whose reply goes to the driver's own pumping window.
  SendMessageTimeoutW(top, WM_COPYDATA, reinterpret_cast<WPARAM>(stalled), reinterpret_cast<LPARAM>(&cds),
                      SMTO_NORMAL, 2000, &answered);
  return Ask(top, L"list", L"").empty() ? "held" : "answered";
}

// The clipboard is opened for the message-only reply window.
bool PutOnClipboard(const std::wstring& text) {
  if (!OpenClipboard(ReplyWindow())) return false;
  EmptyClipboard();
  // The size includes the terminator, because CF_UNICODETEXT data is read as a null-terminated
  // string.
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
  bool ok = false;
  if (mem) {
    memcpy(GlobalLock(mem), text.c_str(), (text.size() + 1) * sizeof(wchar_t));
    GlobalUnlock(mem);
    // On success the clipboard owns the memory. It is freed here only when SetClipboardData
    // refused it.
    ok = SetClipboardData(CF_UNICODETEXT, mem) != nullptr;
    if (!ok) GlobalFree(mem);
  }
  CloseClipboard();
  return ok;
}

// --- message boxes ----------------------------------------------------------------------------
BOOL CALLBACK CollectDialogs(HWND h, LPARAM lp) {
  // Keeps visible standard-dialog-class windows ("#32770") of other processes. The driver's own
  // process is skipped, so only dialogs of the tested program count.
  auto* c = reinterpret_cast<Collect*>(lp);
  DWORD pid = 0;
  GetWindowThreadProcessId(h, &pid);
  if (pid != GetCurrentProcessId() && IsWindowVisible(h) && ClassOf(h) == L"#32770") c->found.push_back(h);
  return TRUE;
}

HWND FindMessageBox() {
  Collect c;
  EnumWindows(CollectDialogs, reinterpret_cast<LPARAM>(&c));
  return c.found.empty() ? nullptr : c.found[0];
}

// Walks the direct children and keeps the last Static control with non-empty text, so a text-less
// icon static never replaces the message.
std::wstring MessageBoxText(HWND dlg) {
  // The message is the static control that holds text (the icon static has none).
  std::wstring text;
  for (HWND c = GetWindow(dlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    if (ClassOf(c) == L"Static") {
      std::wstring t = TextOf(c);
      if (!t.empty()) text = t;
    }
  }
  return text;
}

// --- input ------------------------------------------------------------------------------------
UINT KeyCode(const std::wstring& k) {
  // Named keys map to virtual-key codes, and a single character maps to its upper-case form.
  // Anything else is parsed as a number with base 0, so "0x70" and "112" both work. An unparsable
  // name gives 0.
  if (k == L"esc" || k == L"escape") return VK_ESCAPE;
  if (k == L"enter" || k == L"return") return VK_RETURN;
  if (k == L"tab") return VK_TAB;
  if (k == L"space") return VK_SPACE;
  if (k == L"f4") return VK_F4;
  if (k == L"x") return 'X';
  if (k.size() == 1) return static_cast<UINT>(towupper(k[0]));
  return static_cast<UINT>(wcstoul(k.c_str(), nullptr, 0));
}

// The messages are posted, not sent, so they queue in order after anything already waiting and the
// driver does not block. No real pointer moves. The double-click form follows the system order
// down, up, double-click, up.
void PostClickAt(HWND h, int x, int y, bool twice) {
  LPARAM pt = MAKELPARAM(x, y);
  PostMessageW(h, WM_MOUSEMOVE, 0, pt);
  PostMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, pt);
  PostMessageW(h, WM_LBUTTONUP, 0, pt);
  if (twice) {
    PostMessageW(h, WM_LBUTTONDBLCLK, MK_LBUTTON, pt);
    PostMessageW(h, WM_LBUTTONUP, 0, pt);
  }
}

void SendMouse(DWORD flags) {
  INPUT in{};
  in.type = INPUT_MOUSE;
  in.mi.dwFlags = flags;
  SendInput(1, &in, sizeof in);
}

// Real input: moves the pointer over the point (client coordinates of h) and clicks there.
void RealClickAt(HWND h, int x, int y, int clicks) {
  POINT p{x, y};
  ClientToScreen(h, &p);
  SetCursorPos(p.x, p.y);
  Sleep(50);
  for (int i = 0; i < clicks; ++i) {
    SendMouse(MOUSEEVENTF_LEFTDOWN);
    SendMouse(MOUSEEVENTF_LEFTUP);
    Sleep(30);
  }
}

// Parts are joined by '-': "alt-f4" gives VK_MENU then VK_F4. All keys are pressed in the given
// order and released in reverse, in one SendInput call, so the modifiers are held while the last
// key goes down.
void SendKeyCombo(const std::wstring& spec) {
  std::vector<UINT> keys;
  size_t start = 0;
  while (start <= spec.size()) {
    size_t plus = spec.find(L'-', start);
    if (plus == std::wstring::npos) plus = spec.size();
    std::wstring part = spec.substr(start, plus - start);
    if (part == L"alt") keys.push_back(VK_MENU);
    else if (part == L"ctrl") keys.push_back(VK_CONTROL);
    else if (part == L"shift") keys.push_back(VK_SHIFT);
    else if (!part.empty()) keys.push_back(KeyCode(part));
    start = plus + 1;
  }
  std::vector<INPUT> ins;
  for (UINT k : keys) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = static_cast<WORD>(k);
    ins.push_back(in);
  }
  for (auto it = keys.rbegin(); it != keys.rend(); ++it) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = static_cast<WORD>(*it);
    in.ki.dwFlags = KEYEVENTF_KEYUP;
    ins.push_back(in);
  }
  SendInput(static_cast<UINT>(ins.size()), ins.data(), sizeof(INPUT));
}

// Gives h the keyboard focus of its own thread.
void FocusWindow(HWND h) {
  DWORD target = GetWindowThreadProcessId(h, nullptr);
  DWORD self = GetCurrentThreadId();
  AttachThreadInput(self, target, TRUE);
  SetForegroundWindow(GetAncestor(h, GA_ROOT));
  SetFocus(h);
  AttachThreadInput(self, target, FALSE);
}

// Asks the GUI state of h's thread for its focused window. It returns h itself when the query
// fails or nothing has focus.
HWND FocusOf(HWND h) {
  GUITHREADINFO gi{};
  gi.cbSize = sizeof gi;
  if (GetGUIThreadInfo(GetWindowThreadProcessId(h, nullptr), &gi) && gi.hwndFocus) return gi.hwndFocus;
  return h;
}

// The condition is tested before the first sleep, so a wait of 0 ms still checks once. The
// unsigned subtraction of tick counts stays correct when GetTickCount wraps around.
bool WaitFor(DWORD ms, bool (*cond)(const std::wstring&), const std::wstring& arg, DWORD poll = 50) {
  DWORD start = GetTickCount();
  for (;;) {
    if (cond(arg)) return true;
    if (GetTickCount() - start >= ms) return false;
    Sleep(poll);
  }
}

// A drawn control counts as shown only when the park reports it visible and its host window is
// visible. A window needs only IsWindowVisible, which also requires visible ancestors.
bool Shown(const std::wstring& path) {
  Elem e;
  if (!ResolveElem(path, e)) return false;
  return (!e.drawn || e.d.visible) && IsWindowVisible(e.Window());
}
bool Gone(const std::wstring& path) { return !Shown(path); }
// Shown, and no part of it waiting to be painted.
bool Painted(const std::wstring& path) {
  Elem e;
  if (!ResolveElem(path, e)) return false;
  return Shown(path) && !GetUpdateRect(e.Window(), nullptr, FALSE);
}
bool MsgBoxUp(const std::wstring&) { return FindMessageBox() != nullptr; }

// Prints one indented line per window and recurses over its children in Win32 child order, two
// spaces per level. Only at the root is the park asked for its drawn controls. These are listed
// one level in, and a window that answers nothing lists none.
void DumpTree(HWND h, int depth) {
  RECT r = RelativeRect(h);
  LONG style = GetWindowLongW(h, GWL_STYLE);
  std::wstring line(static_cast<size_t>(depth) * 2, L' ');
  std::wstring name = NameOf(h);
  line += (name.empty() ? L"?" : name) + L" [" + ClassOf(h) + L"] " + RectText(r);
  line += (style & WS_VISIBLE) ? L" visible" : L" hidden";
  if (style & WS_DISABLED) line += L" disabled";
  std::wstring t = TextOf(h);
  if (!t.empty()) line += L" \"" + t + L"\"";
  Out(line);
  for (HWND c = GetWindow(h, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) DumpTree(c, depth + 1);
  if (depth == 0) {
    for (const Drawn& d : ParseDrawn(Ask(h, L"list", L""))) {
      const std::wstring on = d.container.empty() ? L"the window" : d.container;
      std::wstring dl = L"  " + d.name + L" [drawn " + d.kind + L" on " + on + L"] " + RectText(d.rc) +
                        (d.visible ? L" visible" : L" hidden");
      if (!d.enabled) dl += L" disabled";
      if (!d.text.empty()) dl += L" \"" + d.text + L"\"";
      Out(dl);
    }
  }
}

const wchar_t kUsage[] =
    L"commands (join several with +):\n"
    L"  wait-window PATH [ms]   wait until PATH exists and is shown (default 10000 ms)\n"
    L"  wait-gone PATH [ms]     wait until PATH is gone or hidden\n"
    L"  wait-painted PATH [ms]  wait until PATH is shown with nothing left to paint (polls every 5 ms)\n"
    L"  exists PATH | shown PATH | visible PATH | enabled PATH    print 1 or 0\n"
    L"  rect PATH               left top width height (screen for windows, parent client for controls)\n"
    L"  (a control drawn on its container answers for itself; commands that work its window use the container's)\n"
    L"  client PATH             width height of the client area\n"
    L"  text PATH | class PATH | style PATH (hex style exstyle) | count PATH\n"
    L"  zorder PATH             names of PATH's named children, top first\n"
    L"  dump [PATH]             tree of windows with names, classes, geometry, state and texts\n"
    L"  click PATH | click-at PATH x y | dblclick PATH [x y]      posted messages\n"
    L"  mouse-click PATH [x y] | mouse-dblclick PATH [x y]        real pointer input\n"
    L"  key PATH KEY            post key down/up to PATH's focused control (esc, enter, tab, ...)\n"
    L"  send-keys COMBO         real keyboard input, e.g. esc, alt-f4, alt-x, shift-tab\n"
    L"  key-down KEY | key-up KEY | mouse-down PATH [x y] | mouse-up      real input, one half of a press\n"
    L"  cursor PATH X Y         the cursor shown over X,Y of PATH's window (hex handle); arrow-cursor: the arrow's\n"
    L"  paste PATH TEXT         TEXT on the clipboard, then Ctrl+V in the edit box PATH\n"
    L"  stalled-query WINDOW    a query from a window that never pumps, then a usual one: answered or held\n"
    L"  focused WINDOW          name of the control that has the window's keyboard focus\n"
    L"  above PATH PATH         1 when the first window lies above the second\n"
    L"  gdi-count PATH          GDI objects of the process that owns PATH\n"
    L"  foreground              name of the window in front (empty when it is none of the park's)\n"
    L"  drag PATH X Y DX DY     real mouse: press at X,Y of PATH, move by DX,DY, let go\n"
    L"  focus PATH | set-text PATH TEXT | type PATH TEXT | close PATH\n"
    L"  list-items PATH | list-sel PATH | list-choose PATH INDEX | progress PATH | checked PATH\n"
    L"  msgbox-wait [ms] | msgbox-text (caption, then text) | msgbox-ok | msgbox-count\n"
    L"  class-count CLASS       number of shown top-level windows of a window class\n"
    L"  screen | tick | sleep MS | pid PATH\n";

// Exit code 2 marks wrong use, matching a missing argument in Run.
int Usage() {
  Err(kUsage);
  return 2;
}

// Runs one command with its arguments. The result becomes the process exit code, and any non-zero
// result stops wmain from running further commands.
int Run(const std::vector<std::wstring>& a) {
  if (a.empty()) return Usage();
  const std::wstring& cmd = a[0];
  // A missing required argument ends the process at once with exit code 2.
  auto arg = [&](size_t i) -> const std::wstring& {
    if (i >= a.size()) {
      Err(L"missing argument for " + cmd);
      std::exit(2);
    }
    return a[i];
  };
  // An absent argument takes the default, and a non-numeric one parses as 0.
  auto num = [&](size_t i, long def) { return i < a.size() ? wcstol(a[i].c_str(), nullptr, 10) : def; };

  if (cmd == L"wait-window") return WaitFor(static_cast<DWORD>(num(2, 10000)), Shown, arg(1)) ? 0 : 1;
  if (cmd == L"wait-painted") return WaitFor(static_cast<DWORD>(num(2, 10000)), Painted, arg(1), 5) ? 0 : 1;
  if (cmd == L"wait-gone") return WaitFor(static_cast<DWORD>(num(2, 10000)), Gone, arg(1)) ? 0 : 1;
  if (cmd == L"exists") {
    Elem e;
    Out(ResolveElem(arg(1), e) ? "1" : "0");
    return 0;
  }
  if (cmd == L"shown") { Out(Shown(arg(1)) ? "1" : "0"); return 0; }
  if (cmd == L"visible") {
    Elem e = NeedElem(arg(1));
    Out((e.drawn ? e.d.visible : (GetWindowLongW(e.hwnd, GWL_STYLE) & WS_VISIBLE) != 0) ? "1" : "0");
    return 0;
  }
  if (cmd == L"enabled") {
    Elem e = NeedElem(arg(1));
    Out((e.drawn ? e.d.enabled : IsWindowEnabled(e.hwnd) != FALSE) ? "1" : "0");
    return 0;
  }
  if (cmd == L"rect") {
    Elem e = NeedElem(arg(1));
    Out(RectText(e.drawn ? e.d.rc : RelativeRect(e.hwnd)));
    return 0;
  }
  if (cmd == L"client") {
    Elem e = NeedElem(arg(1));
    // For a drawn control the rectangle is moved to the origin, so right and bottom become its
    // width and height. For a window, the copy of d.rc is overwritten by GetClientRect.
    RECT r = e.d.rc;
    if (e.drawn) OffsetRect(&r, -r.left, -r.top);
    else GetClientRect(e.hwnd, &r);
    Out(std::to_wstring(r.right) + L" " + std::to_wstring(r.bottom));
    return 0;
  }
  if (cmd == L"text") {
    Elem e = NeedElem(arg(1));
    Out(e.drawn ? e.d.text : TextOf(e.hwnd));
    return 0;
  }
  if (cmd == L"class") {
    Elem e = NeedElem(arg(1));
    Out(e.drawn ? L"drawn " + e.d.kind : ClassOf(e.hwnd));
    return 0;
  }
  if (cmd == L"style") {
    HWND h = Need(arg(1));
    wchar_t buf[64];
    swprintf(buf, 64, L"%08lx %08lx", static_cast<unsigned long>(GetWindowLongW(h, GWL_STYLE)),
             static_cast<unsigned long>(GetWindowLongW(h, GWL_EXSTYLE)));
    Out(buf);
    return 0;
  }
  if (cmd == L"count") {
    // A single part counts top-level windows of that name. Otherwise everything before the last
    // slash must resolve to a window, and named descendants at any depth under it are counted.
    std::vector<std::wstring> parts = Split(arg(1));
    size_t n = 0;
    if (parts.size() == 1) {
      n = TopWindows(parts[0]).size();
    } else {
      HWND parent = Need(arg(1).substr(0, arg(1).rfind(L'/')));
      for (HWND h : Descendants(parent)) n += NameOf(h) == parts.back();
    }
    Out(std::to_string(n));
    return 0;
  }
  if (cmd == L"zorder") {
    // The park answers for its containers, drawn controls included; other windows by their children.
    HWND h = Need(arg(1));
    // The park is asked about the last named part, or with an empty argument for the window
    // itself. An empty answer falls back to Win32 child order, which runs from top to bottom.
    std::vector<std::wstring> parts = Split(arg(1));
    const std::wstring answer =
        Ask(TopWindow(parts[0]), L"zorder", parts.size() > 1 ? parts.back() : std::wstring());
    if (!answer.empty()) {
      for (const std::wstring& n : Lines(answer)) Out(n);
      return 0;
    }
    for (HWND c = GetWindow(h, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
      std::wstring n = NameOf(c);
      if (!n.empty()) Out(n);
    }
    return 0;
  }
  if (cmd == L"dump") {
    if (a.size() > 1) {
      DumpTree(Need(a[1]), 0);
    } else {
      // Only park windows, which carry a name, and standard dialogs are dumped, so unrelated
      // desktop windows stay out.
      for (HWND h : TopWindows(L"")) {
        if (!NameOf(h).empty() || ClassOf(h) == L"#32770") DumpTree(h, 0);
      }
    }
    return 0;
  }
  if (cmd == L"click") {
    Elem e = NeedElem(arg(1));
    // Button windows get BM_CLICK, which does not depend on coordinates. Everything else, drawn
    // controls included, gets posted mouse messages at its centre.
    if (!e.drawn && ClassOf(e.hwnd) == L"Button") {
      PostMessageW(e.hwnd, BM_CLICK, 0, 0);
    } else {
      const POINT p = e.Centre();
      PostClickAt(e.Window(), p.x, p.y, false);
    }
    return 0;
  }
  if (cmd == L"click-at") {
    Elem e = NeedElem(arg(1));
    const POINT p = e.At(static_cast<int>(num(2, 0)), static_cast<int>(num(3, 0)));
    PostClickAt(e.Window(), p.x, p.y, false);
    return 0;
  }
  if (cmd == L"dblclick" || cmd == L"mouse-click" || cmd == L"mouse-dblclick") {
    Elem e = NeedElem(arg(1));
    // X and Y are used only when both are given. Otherwise the element's centre is used.
    const POINT p = a.size() > 3 ? e.At(static_cast<int>(num(2, 0)), static_cast<int>(num(3, 0))) : e.Centre();
    if (cmd == L"dblclick") PostClickAt(e.Window(), p.x, p.y, true);
    else RealClickAt(e.Window(), p.x, p.y, cmd == L"mouse-click" ? 1 : 2);
    return 0;
  }
  if (cmd == L"key") {
    // Key messages go to the control that has focus in the element's window thread, not to the
    // named element itself.
    HWND h = FocusOf(NeedElem(arg(1)).Window());
    UINT vk = KeyCode(arg(2));
    // lParam 1 is a repeat count of one. The key-up value also sets the previous-state and
    // transition bits that a real key release carries.
    PostMessageW(h, WM_KEYDOWN, vk, 1);
    PostMessageW(h, WM_KEYUP, vk, static_cast<LPARAM>(0xC0000001u));
    return 0;
  }
  if (cmd == L"send-keys") { SendKeyCombo(arg(1)); return 0; }
  if (cmd == L"key-down" || cmd == L"key-up") {
    // Real input: one key held down or let go, for presses that other input comes between.
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = static_cast<WORD>(KeyCode(arg(1)));
    if (cmd == L"key-up") in.ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(1, &in, sizeof in);
    return 0;
  }
  if (cmd == L"mouse-down") {
    // Real input: the pointer over PATH (its centre, or X Y of it), the left button held down.
    Elem e = NeedElem(arg(1));
    POINT p = a.size() > 3 ? e.At(static_cast<int>(num(2, 0)), static_cast<int>(num(3, 0))) : e.Centre();
    ClientToScreen(e.Window(), &p);
    SetCursorPos(p.x, p.y);
    Sleep(50);
    SendMouse(MOUSEEVENTF_LEFTDOWN);
    return 0;
  }
  if (cmd == L"mouse-up") { SendMouse(MOUSEEVENTF_LEFTUP); return 0; }
  if (cmd == L"cursor") {
    // The cursor shown with the pointer over X Y of PATH's window (client coordinates, a scroll
    // bar's too), as a handle in hex.
    Elem e = NeedElem(arg(1));
    // The pointer first goes one pixel to the left and then onto the point, so the window gets a
    // real move there and sets its cursor. The pauses give it time before the cursor is read.
    POINT p = e.At(static_cast<int>(num(2, 0)), static_cast<int>(num(3, 0)));
    ClientToScreen(e.Window(), &p);
    SetCursorPos(p.x - 1, p.y);
    Sleep(100);
    SetCursorPos(p.x, p.y);
    Sleep(400);
    CURSORINFO ci{};
    ci.cbSize = sizeof ci;
    GetCursorInfo(&ci);
    char hex[32];
    snprintf(hex, sizeof hex, "%llx", static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(ci.hCursor)));
    Out(hex);
    return 0;
  }
  if (cmd == L"arrow-cursor") {
    char hex[32];
    snprintf(hex, sizeof hex, "%llx",
             static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(LoadCursorW(nullptr, IDC_ARROW))));
    Out(hex);
    return 0;
  }
  if (cmd == L"paste") {
    // TEXT on the clipboard, then Ctrl+V in the box PATH.
    HWND box = Need(arg(1));
    if (!PutOnClipboard(arg(2))) {
      Err(L"clipboard refused");
      return 1;
    }
    FocusWindow(box);
    Sleep(100);
    SendKeyCombo(L"ctrl-v");
    Sleep(300);
    return 0;
  }
  if (cmd == L"stalled-query") { Out(AskFromStalledWindow(Need(arg(1)))); return 0; }
  if (cmd == L"focused") {
    // The named control at or above the focus of the window's thread.
    HWND root = Need(arg(1));
    // A park that tracks focus among drawn controls answers first, and the first line of its
    // answer is the name.
    const std::wstring drawn = Ask(root, L"focus", L"");
    if (!drawn.empty()) {
      Out(Lines(drawn)[0]);
      return 0;
    }
    HWND h = FocusOf(root);
    while (h && h != root && NameOf(h).empty()) h = GetParent(h);
    Out(h && h != root ? NameOf(h) : std::wstring());
    return 0;
  }
  if (cmd == L"gdi-count") {
    // GDI objects of the process that owns PATH's window.
    DWORD pid = 0;
    GetWindowThreadProcessId(NeedElem(arg(1)).Window(), &pid);
    // Prints 0 when the process cannot be opened for querying.
    HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, pid);
    Out(std::to_string(process ? GetGuiResources(process, GR_GDIOBJECTS) : 0));
    if (process) CloseHandle(process);
    return 0;
  }
  if (cmd == L"foreground") { Out(NameOf(GetForegroundWindow())); return 0; }
  if (cmd == L"above") {
    // 1 when the first window lies above the second in the screen's stacking order.
    HWND upper = Need(arg(1)), lower = Need(arg(2));
    bool found = false;
    // Walks upward from the lower window through GW_HWNDPREV, which visits only its siblings.
    // Windows at different levels therefore report 0.
    for (HWND h = GetWindow(lower, GW_HWNDPREV); h && !found; h = GetWindow(h, GW_HWNDPREV)) found = h == upper;
    Out(found ? "1" : "0");
    return 0;
  }
  if (cmd == L"drag") {
    // Real input: presses the left button at a point of PATH (client coordinates) and moves the
    // pointer by DX, DY in small steps before letting go.
    Elem e = NeedElem(arg(1));
    HWND h = e.Window();
    POINT p = e.At(static_cast<int>(num(2, 0)), static_cast<int>(num(3, 0)));
    // Each of the ten steps moves to i tenths of the distance. With DX 50 the pointer sits 5, 10,
    // … 50 pixels right of the press point. The zero-delta move input after each SetCursorPos
    // makes every position arrive as mouse input.
    const long dx = num(4, 0), dy = num(5, 0);
    ClientToScreen(h, &p);
    SetCursorPos(p.x, p.y);
    Sleep(100);
    SendMouse(MOUSEEVENTF_LEFTDOWN);
    Sleep(100);
    for (int i = 1; i <= 10; ++i) {
      SetCursorPos(p.x + static_cast<int>(dx * i / 10), p.y + static_cast<int>(dy * i / 10));
      INPUT in{};
      in.type = INPUT_MOUSE;
      in.mi.dwFlags = MOUSEEVENTF_MOVE;
      SendInput(1, &in, sizeof in);
      Sleep(40);
    }
    SendMouse(MOUSEEVENTF_LEFTUP);
    Sleep(200);
    return 0;
  }
  if (cmd == L"focus") { FocusWindow(NeedElem(arg(1)).Window()); return 0; }
  if (cmd == L"set-text") {
    SendMessageW(Need(arg(1)), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(arg(2).c_str()));
    return 0;
  }
  if (cmd == L"type") {
    HWND h = Need(arg(1));
    // Each character is posted as WM_CHAR with a repeat count of one, without key-down or key-up
    // messages.
    for (wchar_t ch : arg(2)) PostMessageW(h, WM_CHAR, ch, 1);
    return 0;
  }
  if (cmd == L"close") { PostMessageW(Need(arg(1)), WM_CLOSE, 0, 0); return 0; }
  if (cmd == L"list-items") {
    HWND h = Need(arg(1));
    LRESULT n = SendMessageW(h, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
      // One extra character for the terminator. The string is then cut to the length LB_GETTEXT
      // reports.
      std::wstring t(static_cast<size_t>(SendMessageW(h, LB_GETTEXTLEN, i, 0)) + 1, L'\0');
      t.resize(static_cast<size_t>(SendMessageW(h, LB_GETTEXT, i, reinterpret_cast<LPARAM>(t.data()))));
      Out(t);
    }
    return 0;
  }
  if (cmd == L"list-sel") { Out(std::to_string(SendMessageW(Need(arg(1)), LB_GETCURSEL, 0, 0))); return 0; }
  if (cmd == L"list-choose") {
    HWND h = Need(arg(1));
    // Selects the item first, then posts a click on its rectangle, so the list box's own handling
    // sends the selection notification to its parent.
    WPARAM index = static_cast<WPARAM>(num(2, 0));
    SendMessageW(h, LB_SETCURSEL, index, 0);
    RECT item{};
    SendMessageW(h, LB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&item));
    // A click on the item, as a user makes it: the list box notifies its parent itself.
    PostClickAt(h, (item.left + item.right) / 2, (item.top + item.bottom) / 2, false);
    return 0;
  }
  if (cmd == L"progress") { Out(std::to_string(SendMessageW(Need(arg(1)), PBM_GETPOS, 0, 0))); return 0; }
  if (cmd == L"checked") {
    Elem e = NeedElem(arg(1));
    // A window prints BM_GETCHECK's raw value, which can be 2 for an indeterminate three-state
    // box. A drawn control prints only 1 or 0.
    Out(e.drawn ? (e.d.checked ? "1" : "0") : std::to_string(SendMessageW(e.hwnd, BM_GETCHECK, 0, 0)));
    return 0;
  }
  if (cmd == L"msgbox-wait") return WaitFor(static_cast<DWORD>(num(1, 10000)), MsgBoxUp, L"") ? 0 : 1;
  if (cmd == L"msgbox-count") {
    Collect c;
    EnumWindows(CollectDialogs, reinterpret_cast<LPARAM>(&c));
    Out(std::to_string(c.found.size()));
    return 0;
  }
  if (cmd == L"msgbox-text") {
    HWND dlg = FindMessageBox();
    if (!dlg) { Err(L"no message box"); return 1; }
    Out(TextOf(dlg));
    Out(MessageBoxText(dlg));
    return 0;
  }
  if (cmd == L"msgbox-ok") {
    HWND dlg = FindMessageBox();
    if (!dlg) { Err(L"no message box"); return 1; }
    // Dialogs without an IDOK button get the WM_COMMAND that such a button would send.
    HWND ok = GetDlgItem(dlg, IDOK);
    if (ok) PostMessageW(ok, BM_CLICK, 0, 0);
    else PostMessageW(dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    return 0;
  }
  if (cmd == L"screen") {
    Out(std::to_string(GetSystemMetrics(SM_CXSCREEN)) + " " + std::to_string(GetSystemMetrics(SM_CYSCREEN)));
    return 0;
  }
  if (cmd == L"class-count") {
    size_t n = 0;
    // Counts visible top-level windows of any owner whose class name matches exactly.
    for (HWND h : TopWindows(L"")) n += IsWindowVisible(h) && ClassOf(h) == arg(1);
    Out(std::to_string(n));
    return 0;
  }
  if (cmd == L"tick") { Out(std::to_string(GetTickCount())); return 0; }
  if (cmd == L"sleep") { Sleep(static_cast<DWORD>(num(1, 0))); return 0; }
  if (cmd == L"pid") {
    DWORD pid = 0;
    GetWindowThreadProcessId(NeedElem(arg(1)).Window(), &pid);
    Out(std::to_string(pid));
    return 0;
  }
  Err(L"unknown command: " + cmd);
  return Usage();
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  // Binary mode stops the C runtime from turning '\n' into CRLF or touching the UTF-8 bytes.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  std::vector<std::wstring> cmd;
  int rc = 0;
  // The loop runs one step past the last argument so that the final group is run too. "a b + c"
  // runs {a, b} and then {c}. An empty group, such as from a trailing '+' or no arguments, reaches
  // Usage and stops with 2.
  for (int i = 1; i <= argc; ++i) {
    if (i == argc || std::wstring(argv[i]) == L"+") {
      rc = Run(cmd);
      if (rc != 0) return rc;
      cmd.clear();
    } else {
      cmd.emplace_back(argv[i]);
    }
  }
  return rc;
}
