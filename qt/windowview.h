// One top-level window of the game, built from its window data and kept in line with it.
#pragma once
#include <QHash>
#include <QMargins>
#include <QWidget>
#include <cstdint>
#include <string>
#include <vector>

#include "core/window.h"

class QAction;
class QListWidget;
class QMenu;
class QMenuBar;

namespace zenqt {

class Blocker;
class QtPlatform;
class TitleBar;

class WindowView : public QWidget {
  Q_OBJECT
 public:
  // owner: the window this one stays above, if any.
  WindowView(QtPlatform& port, zen::Window& w, QWidget* owner = nullptr);

  zen::Window& window() const { return w_; }
  // Brings the window and every control in line with the data; only what changed since the
  // last call is touched.
  void sync();
  // The window was unloaded: nothing is dispatched to the game any more, and the controls'
  // data is not read again. It is hidden unless it is to stay on the screen a moment longer.
  void retire(bool hide = true);
  bool retired() const { return retired_; }
  // A window that lingers stays on the screen after the game hid it, until this is cleared.
  void setLinger(bool on) { linger_ = on; }

  QWidget* client() const { return client_; }
  QMenuBar* menuBar() const { return menubar_; }
  // The game's own title bar, where the window draws one (see TitleBar); else none.
  TitleBar* titleBar() const { return bar_; }
  QWidget* widgetOf(const zen::Control& c) const;
  QAction* actionOf(const zen::Control& c) const;  // a menu entry's action (a title's menu action)
  QMenu* menuOf(const zen::Control& c) const;      // a menu title's drop-down, if it has one
  // A key pressed in the window or in one of its drop-downs: the game decides what it does.
  void key(zen::Key k, bool repeat = false);
  // A window of a fixed size (every one but a sizable window with a title bar) is never
  // maximised: the game's state may say so, the screen keeps it as it is.
  bool fixedSize() const;

 signals:
  // The window's contents have been drawn for the first time since it was shown.
  void drawn();

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void changeEvent(QEvent* e) override;
  void moveEvent(QMoveEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  // What was last applied of a control, so a sync touches only what changed.
  struct Applied {
    bool init = false;
    int left = 0, top = 0, width = 0, height = 0;
    std::string caption;
    std::uint32_t fore = 0, back = 0;
    std::string family;
    double size = 0;
    bool bold = false;
    zen::Align align = zen::Align::Left;
    bool border = false, enabled = true, visible = true, transparent = false;
    int value = 0, min = 0, max = 0, smallchange = 0, largechange = 0;
    qreal dpr = 0;
    std::vector<std::string> items;
    std::string picture;
    bool stretch = false;
  };
  struct Item {
    zen::Control* c = nullptr;
    QWidget* widget = nullptr;  // none for timers and menu entries
    QAction* action = nullptr;  // menu entries
    QMenu* menu = nullptr;      // menu titles with a drop-down
    Applied a;
  };
  struct WindowApplied {
    bool init = false;
    std::string caption;
    int left = 0, top = 0, width = 0, height = 0, menuh = 0;
    std::uint32_t back = 0;
    std::string family;
    double size = 0;
    bool bold = false;
    qreal dpr = 0;
    QMargins frame;
    bool enabled = true, visible = false;
    zen::WinState state = zen::WinState::Normal;
    Qt::WindowFlags flags;
  };

  QWidget* create(zen::Control& c, QWidget* parent);
  void buildMenus();
  void linkCaptions();
  void applyWindow();
  void applyControl(Item& it);
  void applyMenu(Item& it);
  void applyColors(Item& it);
  void setBlocked(bool blocked);
  void applyBar();
  QMargins frame() const;
  void layoutFrame();
  int menuHeight() const;
  void applySize();
  void watchNativeWindow();
  void maximiseAsked(Qt::WindowState state);
  void unfix();
  void compositorMaximised(Qt::WindowStates states);
  Qt::WindowFlags flagsFor() const;
  void click(zen::Control* c);
  void scrolled(zen::Control* c, int value);
  void listScrolled(zen::Control* c, int top);
  void fitList(Item& it);
  void setWindowType();
  void applyKeyboard();
  // The menu bar reports what the pointer does there; the game decides what opens.
  bool menuBarEvent(QEvent* e);
  zen::Control* titleAt(QPoint p) const;
  void menuHidden(zen::Control* title);
  bool menuShownFor(const zen::Control* title) const;

  QtPlatform& port_;
  zen::Window& w_;
  QWidget* client_ = nullptr;
  QMenuBar* menubar_ = nullptr;
  TitleBar* bar_ = nullptr;
  Blocker* blocker_ = nullptr;
  std::vector<Item> items_;
  QHash<const zen::Control*, int> index_;
  WindowApplied wa_;
  bool retired_ = false;
  bool applying_ = false;
  bool drawn_ = false;
  bool linger_ = false;
  std::uint64_t shownAt_ = 0;  // when it was last shown, in the order of the shows
  // No native window, or the platform has reported it unmapped since it was last shown.
  bool unmapped_ = true;
  // A fixed-size window that a compositor maximised anyway: it takes the size it is given until
  // it is back to normal.
  bool unfixed_ = false;
};

}  // namespace zenqt
