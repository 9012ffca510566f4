// Answers the end-to-end driver (driver_query.h), in the builds made for tests only.
#include "park/runtime/win32/driver_query.h"

#include <windows.h>

#include <cstdio>
#include <string>

#include "common/text.h"
#include "park/runtime/win32/win32_runtime.h"

namespace park::win32 {

namespace {

// The short kind word in a reply line's third field; any kind not named here, such as an edit box
// or a timer, reads "other".
const char* KindName(ControlKind k) {
  switch (k) {
    case ControlKind::PictureBox: return "picture";
    case ControlKind::Label: return "label";
    case ControlKind::Hyperlink: return "link";
    case ControlKind::Button: return "button";
    case ControlKind::RadioButton: return "radio";
    case ControlKind::GroupBox: return "group";
    default: return "other";
  }
}

// One reply line for `c`. The container field is empty for a control at the window's top level
// (container -1). Position and size come from the model's rect, not from any window.
std::string Line(model::Window& w, const model::Control& c) {
  const std::string box = c.container >= 0 ? w.controls[static_cast<size_t>(c.container)].def.name : "";
  char host[32];
  NativeControl* nc = Native(const_cast<model::Control&>(c));
  HWND on = nc ? HostOf(*nc) : nullptr;  // none for a control not made yet
  // The host is written as lowercase hex with no prefix, so a control with no native record shows
  // "0".
  snprintf(host, sizeof host, "%llx", static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(on)));
  // Tabs and line breaks in the text become spaces, so the text can neither split the line's
  // fields nor end the line early. For example, "a\tb" is sent as "a b".
  std::string text = c.text;
  for (char& ch : text)
    if (ch == '\t' || ch == '\n' || ch == '\r') ch = ' ';
  return c.def.name + "\t" + box + "\t" + KindName(c.def.kind) + "\t" + host + "\t" + std::to_string(c.rect.left) +
         "\t" + std::to_string(c.rect.top) + "\t" + std::to_string(c.rect.width) + "\t" +
         std::to_string(c.rect.height) + "\t" + (c.visible ? "1" : "0") + "\t" + (c.enabled ? "1" : "0") + "\t" +
         (c.checked ? "1" : "0") + "\t" + text + "\n";
}

}  // namespace

// Checks the query, builds the whole reply as UTF-8, then sends it to the asker as UTF-16. Returns
// TRUE only when a reply was sent and the asker answered in time.
LRESULT Win32Runtime::AnswerQuery(NativeWindow& nw, WPARAM wp, LPARAM lp) {
  // Refused: no data, a size that is no whole UTF-16 text or longer than any query, an asker gone.
  const auto* query = reinterpret_cast<const COPYDATASTRUCT*>(lp);
  HWND asker = reinterpret_cast<HWND>(wp);
  if (!query || query->dwData != kDriverQuery || !query->lpData || query->cbData == 0 ||
      query->cbData % sizeof(wchar_t) != 0 || query->cbData > kDriverQueryMaxBytes || !IsWindow(asker))
    return FALSE;
  const std::wstring q(static_cast<const wchar_t*>(query->lpData), query->cbData / sizeof(wchar_t));
  // Only the first tab splits the query: "find\tok" gives op "find" and name "ok". A query with no
  // tab, such as "list", is all operation, and the name stays empty.
  const size_t tab = q.find(L'\t');
  const std::string op = mirako::WideToUtf8(q.substr(0, tab));
  const std::string name = tab == std::wstring::npos ? std::string() : mirako::WideToUtf8(q.substr(tab + 1));
  model::Window& w = *nw.window;
  std::string reply;
  if (op == "find") {
    for (auto& c : w.controls) {
      NativeControl* nc = Native(c);
      // A name shared by several controls gives one line for each.
      if (c.def.name == name && c.def.kind != ControlKind::Timer && (!nc || nc->drawn)) reply += Line(w, c);
    }
  } else if (op == "list") {
    for (auto& c : w.controls) {
      NativeControl* nc = Native(c);
      if (nc && nc->drawn) reply += Line(w, c);
    }
  } else if (op == "zorder") {
    const model::Control* box = name.empty() ? nullptr : w.Find(name);
    const int container = box ? box->index : -1;
    // An empty name lists the window's top-level controls. A name that matches no control gets no
    // reply at all.
    if (!name.empty() && !box) return FALSE;
    for (int i : w.stacking) {
      model::Control& c = w.controls[static_cast<size_t>(i)];
      if (c.container == container && c.def.kind != ControlKind::Timer) reply += c.def.name + "\n";
    }
  } else if (op == "focus") {
    // Answered only when the model's focused control is drawn and its host window holds the
    // keyboard focus right now.
    if (w.focus >= 0) {
      model::Control& c = w.controls[static_cast<size_t>(w.focus)];
      NativeControl* nc = Native(c);
      if (nc && nc->drawn && GetFocus() == HostOf(*nc)) reply = c.def.name + "\n";
    }
  } else {
    return FALSE;
  }
  // A query that matched nothing sends no WM_COPYDATA back.
  if (reply.empty()) return FALSE;
  const std::wstring text = mirako::Utf8ToWide(reply);
  COPYDATASTRUCT out{kDriverReply, static_cast<DWORD>(text.size() * sizeof(wchar_t)), const_cast<wchar_t*>(text.data())};
  DWORD_PTR answered = 0;
  // An asker that does not take the reply in time is given up on: the park goes on.
  return SendMessageTimeoutW(asker, WM_COPYDATA, reinterpret_cast<WPARAM>(nw.hwnd), reinterpret_cast<LPARAM>(&out),
                             SMTO_ABORTIFHUNG | SMTO_BLOCK, kDriverReplyTimeoutMs, &answered) != 0
             ? TRUE
             : FALSE;
}

}  // namespace park::win32
