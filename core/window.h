// Windows as data: a window is a record of its caption, geometry and flags and of its controls;
// the front ends render it, the driver reads it. Geometry is in twips.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/task.h"

namespace zen {

class Game;

enum class Kind { Label, Button, Option, Frame, ListBox, HScroll, Image, Picture, Shape, Line, Timer, Menu };
enum class Align { Left, Right, Center };
enum class Border { None, Fixed, Sizable };
enum class WinState { Normal, Minimized, Maximized };

// The keys that the game gives a meaning (Backtab is Shift+Tab). A front end reports every one
// of them to the game, which decides what it does; F10 stands for every way a platform has of
// taking the keyboard to the menu bar (Alt alone included). PageUp, PageDown, Home and End
// scroll a list box.
enum class Key { Tab, Backtab, Left, Right, Up, Down, Enter, Space, Escape, F10, PageUp, PageDown, Home, End };
// What a menu bar reports: a press on a title (opening or closing its drop-down), the pointer
// moving onto another title while a drop-down is open, a drop-down opened from the keyboard,
// and a drop-down closed without a choice (Escape, a click elsewhere).
enum class MenuReport { Press, Slide, Keyboard, Dismiss };

// The windows were laid out at 12 twips a pixel: a front end draws them at that scale.
constexpr int kTwipsPerPixel = 12;

// &H00BBGGRR colours; kDefault means the toolkit's own colour for that kind of control.
constexpr std::uint32_t kDefault = 0xFFFFFFFFu;
constexpr std::uint32_t kBlack = 0x000000, kWhite = 0xFFFFFF, kRed = 0x0000FF, kBlue = 0xFF0000,
                        kYellow = 0x00FFFF, kLightGreen = 0xC0FFC0, kPaleCyan = 0xFFFFC0,
                        kLightGrey = 0xC0C0C0, kPaleGrey = 0xE0E0E0, kLightYellow = 0xC0FFFF,
                        kDarkGreen = 0x008000;

struct Font {
  std::string family;  // empty: the window's font
  double size = 0;     // points; 0: the window's size
  bool bold = false;
};

// One drawing operation of a picture box, in twips with the palette index of its colour.
struct DrawOp {
  enum Type { Line, Box, PSet } type;
  double x1, y1, x2, y2;
  int color;  // 1 dark blue, 2 dark green, 12 bright red
};

struct Control {
  Kind kind = Kind::Label;
  std::string name;
  int index = -1;            // index within a control array, -1 for a single control
  std::string container;     // the frame or picture box that holds it; empty: the window
  int left = 0, top = 0, width = 0, height = 0;  // a Line runs from (left, top) to (left + width, top + height)
  std::string caption;
  std::uint32_t forecolor = kDefault, backcolor = kDefault;
  Font font;
  Align align = Align::Left;
  bool border = false;       // single border (labels, pictures)
  bool enabled = true, visible = true;
  bool transparent = false;  // a label that shows its container's background
  // The control that Escape presses: the one that leaves its window without a new choice.
  bool cancel = false;
  // The button that Enter presses while the focus is on one of the window's option buttons: the
  // one that confirms the choice made there.
  bool isdefault = false;
  // What assistive technology reads for a control that shows no text (a picture box's drawing).
  std::string spoken;
  int value = 0;             // option: 1 selected; scroll bar: its value
  int min = 0, max = 0, smallchange = 1, largechange = 1;
  std::vector<std::string> items;  // list box
  int topindex = 0;          // list box: its first line shown (the game keeps it in range)
  std::string picture;       // image and picture boxes: the name of the picture shown
  bool stretch = false;
  // Picture box drawing since it was last cleared, and its pen.
  std::vector<DrawOp> drawing;
  double penx = 0, peny = 0;
  int cleared = 0;           // counts clears, so a renderer knows when to start afresh
  // Timer: enabled above; interval in ms (0: none); generation counts restarts.
  int interval = 0;
  std::uint64_t generation = 0;
  // Menu entry: the title it belongs to (empty for a title or a bare entry).
  std::string menu;
  // Events.
  Handler click;
  Handler change;

  std::string key() const { return index < 0 ? name : name + "(" + std::to_string(index) + ")"; }
  // A timer runs, and its clock counts, while it is enabled and has an interval.
  bool running() const { return kind == Kind::Timer && enabled && interval > 0; }
};

// A window: its design data, its controls and its state. Each window of the game derives from it
// and adds its own event procedures, named as the game names them.
class Window {
 public:
  Window(Game& g, std::string name) : g(g), name(std::move(name)) {}
  virtual ~Window() = default;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  Game& g;
  const std::string name;
  std::string caption;
  int left = 0, top = 0, width = 0, height = 0;  // client area, twips
  std::uint32_t backcolor = kDefault;
  Border border = Border::Fixed;
  bool titlebar = true, controlbox = true, minbutton = false, maxbutton = false;
  Font font{"ＭＳ 明朝", 9.6};
  bool loaded = false, visible = false, enabled = true;
  WinState windowstate = WinState::Normal;
  std::deque<Control> controls;  // a deque keeps references stable while controls are added

  // The keyboard: the control that has the focus (null: none), kept while the window cannot
  // take the keyboard (hidden, disabled, under a message box) so that it comes back there; the
  // menu title whose drop-down is open (null: none) and the entry of it that the keyboard has
  // reached (null: none). The game sets all three; a front end draws them.
  Control* focus = nullptr;
  Control* openmenu = nullptr;
  Control* menuitem = nullptr;

  // Title-bar close button: what it does where the game foresees none. Empty: nothing.
  Handler onclose;
  // Whether the window has a title-bar close button at all.
  bool hasclosebox() const { return border != Border::None && titlebar && controlbox; }

  // Controls by name, for the driver, the front ends' generic code and tests. The rules reach
  // the controls they use through members of their window instead, which build() binds anew at
  // every load (so a misspelt name fails to compile rather than at run time).
  Control* find(std::string_view cname, int index = -1);
  const Control* find(std::string_view cname, int index = -1) const;
  Control& ctl(std::string_view cname, int index = -1);  // the control, which must exist
  // A menu title that has a drop-down (entries that name it); a title without one is a command
  // of the bar itself.
  bool hasdropdown(const Control& title) const;

  // Design data: caption, geometry and controls. Called on every load.
  virtual void build() = 0;
  // The window's own Form_Load, after build().
  virtual void Form_Load() {}

 protected:
  Control& add(Kind kind, std::string cname, int index, int l, int t, int w, int h, std::string caption = {});
  Control& label(std::string cname, int index, int l, int t, int w, int h, std::string caption = {});
  Control& button(std::string cname, int index, int l, int t, int w, int h, std::string caption);
  Control& option(std::string cname, int index, int l, int t, int w, int h, std::string caption);
  Control& menu(std::string cname, std::string title, std::string caption);
  Control& timer(std::string cname);
  // A white box: a white label with a single border and centred text.
  Control& whitebox(std::string cname, int index, int l, int t, int w, int h);
  friend class Game;

 public:
  void reset();  // drops the controls and window state before a rebuild
};

// A list box's lines: every line is as tall as its font, and a front end draws them so (in
// twips, whole pixels); the box shows as many whole lines as fit inside its two-pixel frame, and
// the game scrolls it no further than to show its last line at the bottom.
int listrowheight(const Window& w, const Control& c);
int listrows(const Window& w, const Control& c);
int listmaxtop(const Window& w, const Control& c);

}  // namespace zen
