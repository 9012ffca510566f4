// Window definitions as data: a window's own settings and its control rows.
// The park's four windows are instances of these types (park/forms/); both runtimes
// build windows from them.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace park {

struct Rect {
  int left = 0, top = 0, width = 0, height = 0;
};

// 0xRRGGBB; std::nullopt is the window system's default colour.
using Color = std::optional<uint32_t>;

enum class EventKind {
  Created,         // window: after the controls exist, before the window shows
  Closing,         // window: a close request of the user (close box, system menu, Esc, Alt+F4)
  FirstActivated,  // window: first activation
  Click,           // button, radio button, picture box
  Tick,            // timer
  ItemChosen,      // list box: an item was chosen by the user
  LeftButtonDown,  // hyperlink: before its click opens the address
  DoubleClick,     // movie control
};

// An event bound to a named handler. `arg` is handed to the handler (the category
// buttons carry their folder text this way); most bindings leave it empty.
struct Binding {
  EventKind event;
  std::string handler;
  std::string arg;
};

struct FontDef {
  int height = 0;  // character height in pixels; 0 = the default control font
  int weight = 400;
  std::string face;     // empty = the default face of the character set
  int charset = 134;    // GB2312
  bool IsDefault() const { return height == 0; }
};

enum class ControlKind {
  PictureBox,
  Button,       // push button; with a picture it shows only the picture, centred
  RadioButton,  // with a picture it shows only the picture, centred
  Label,
  EditBox,
  GroupBox,
  Hyperlink,
  Timer,
  ListBox,
  ProgressBar,
  Movie,
};

enum class PictureMode {
  Scaled,   // stretched to the control
  TopLeft,  // natural size from the top-left corner
  Centred,  // natural size, centred (may be cut off)
  Tiled,    // natural size repeated from the top-left corner
};

enum class HAlign { Left, Centre, Right };

// Cursor names: "" is the kind's own default (the hand for hyperlinks, the text cursor for
// edit boxes, the arrow for the rest), "arrow" the system arrow, "hand" the system hand;
// any other name is a cursor asset (a .cur file in park/assets/).
struct ControlDef {
  std::string name;
  ControlKind kind = ControlKind::Label;
  std::string parent;  // empty: the window itself; otherwise a group box of the same window
  Rect rect;
  std::string text;      // caption, label text, edit text, link caption
  std::string picture;   // asset file name ("" = none)
  PictureMode pictureMode = PictureMode::Centred;
  FontDef font;
  Color textColor, backColor;
  Color linkColor1, linkColor2;       // hyperlinks: the two link-state colours
  std::vector<uint32_t> gradient;     // label background gradient, in order
  std::string cursor;
  bool visible = true;
  bool enabled = true;
  bool tabStop = false;  // takes part in the keyboard focus order (Tab, Shift+Tab)
  bool defaultButton = false;
  // Pressing the left button on it and moving the pointer moves its window (pictures and
  // labels that stand for the window's surface).
  bool dragsWindow = false;
  // text layout (labels, edit boxes)
  HAlign align = HAlign::Left;
  bool vcentre = false;
  bool wordWrap = false;
  // edit boxes
  bool password = false;
  bool digitsOnly = false;
  int maxLength = 0;  // 0 = no limit
  // timers: period in ms, 0 = no ticks
  int period = 0;
  // progress bars
  int rangeMin = 0, rangeMax = 100, position = 0;
  // radio buttons
  bool checked = false;
  // hyperlinks: address opened by a click ("" = none)
  std::string address;
  std::vector<Binding> events;
};

struct WindowDef {
  std::string name;
  Rect rect;               // design geometry: outer rectangle
  bool centred = false;    // placement when loaded: centred on the screen, else at rect
  int borderStyle = 0;     // 0 none, 2 fixed with a title bar
  bool minimizeBox = false;
  bool movableByTitle = true;
  std::string caption;
  Color backColor;
  std::string backPicture;
  PictureMode backPictureMode = PictureMode::TopLeft;
  std::string icon;        // .ico asset
  std::string tune;        // .mid asset, repeats while the window is shown
  std::string cursor;
  bool escCloses = false;
  bool dragBySurface = false;  // the window's own surface starts a move (see ControlDef::dragsWindow)
  bool taskbar = true;
  bool alwaysOnTop = false;
  bool visible = true;
  bool enabled = true;
  // Close requests of the user (Esc, Alt+F4, close box, taskbar) are ignored.
  bool refuseUserClose = false;
  // Closing this window ends the message loop and the program, and every other window with it.
  bool endsProgram = false;
  std::vector<Binding> events;
  std::vector<ControlDef> controls;  // stacking order: the first lies on top
};

}  // namespace park
