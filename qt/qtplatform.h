// The Qt implementation of the game's port: message boxes, pauses, the clock, the screen, the
// windows and the timers.
#pragma once
#include <QObject>
#include <QPointer>
#include <map>
#include <unordered_map>

#include "core/game.h"
#include "core/platform.h"

class QMessageBox;
class QTimer;

namespace zenqt {

class WindowView;

class QtPlatform : public QObject, public zen::Platform {
  Q_OBJECT
 public:
  QtPlatform();
  ~QtPlatform() override;
  QtPlatform(const QtPlatform&) = delete;
  QtPlatform& operator=(const QtPlatform&) = delete;

  // The game this port serves; it is built with the port, so it is attached afterwards.
  void attach(zen::Game& game) { game_ = &game; }
  // Where the save file is kept; until one is given, in memory for this run only.
  void setstorage(zen::Storage& s) { storage_ = &s; }
  zen::Game* game() const { return game_; }

  void msgbox(zen::Wait& w) override;
  void pause(zen::Wait& w) override;
  void dropped(zen::Wait& w) override;
  std::uint64_t clockMs() override;
  int screenwidth() override;
  int screenheight() override;
  void quit() override;
  void shown(zen::Window& w) override;
  void hidden(zen::Window& w) override;
  void activated(zen::Window& w) override;
  void unloaded(zen::Window& w) override;
  void timerchanged(zen::Window& w, zen::Control& t) override;
  void sync() override;
  zen::Storage& storage() override { return *storage_; }
  std::string_view edition() const override { return "Qt 6 版"; }
  void log(std::string_view line) override;

  // What the widgets report, passed to the game when it can happen.
  virtual void click(zen::Window& w, zen::Control& c);
  virtual void scroll(zen::Window& w, zen::Control& c, int value);
  virtual void closebox(zen::Window& w);
  virtual void key(zen::Window& w, zen::Key k, bool repeat = false);
  virtual void menu(zen::Window& w, zen::Control* title, zen::MenuReport r);
  virtual void moved(zen::Window& w, int left, int top);
  virtual void statechanged(zen::Window& w, zen::WinState state);

  bool quitting() const { return quitting_; }
  WindowView* view(const zen::Window& w) const;
  // The game's window that a widget belongs to, a drop-down of its menu bar included; none for
  // anything else (a message box).
  static WindowView* viewOf(QObject* o);

 protected:
  // Every key that the game gives a meaning to, pressed in one of its windows, goes to the
  // game and nowhere else; Alt pressed and let go alone is the menu bar's key, as F10.
  bool eventFilter(QObject* o, QEvent* e) override;

 public:
  QTimer* timer(const zen::Control& t) const;

 protected:
  // False where something else keeps the game's clock (the replay mode's virtual one): the
  // game's timers then run no QTimer.
  bool realtimers_ = true;

 private:
  struct TimerEntry {
    zen::Window* window = nullptr;
    zen::Control* control = nullptr;
    QTimer* timer = nullptr;
    std::uint64_t generation = 0;
  };
  WindowView* ensureView(zen::Window& w);
  void dropView(zen::Window& w);
  void followTimer(zen::Window& w, zen::Control& t);
  void dropTimer(const zen::Control& t);
  void fired(const zen::Control* t);
  WindowView* frontView() const;
  void giveBackKeyboard(WindowView* to, QWidget* gone = nullptr);
  void linger(WindowView* v);
  void endLinger();
  // At most this long, should the next window never be drawn.
  static constexpr int kLingerMs = 2000;

  zen::Game* game_ = nullptr;
  zen::MemoryStorage memory_;
  zen::Storage* storage_ = &memory_;
  std::map<const zen::Window*, WindowView*> views_;
  std::unordered_map<const zen::Control*, TimerEntry> timers_;
  std::unordered_map<const zen::Wait*, QPointer<QMessageBox>> boxes_;  // open, until answered
  std::unordered_map<const zen::Wait*, QTimer*> pauses_;                // running

  QPointer<WindowView> lingering_;  // unloaded, but on the screen until the next window is drawn
  bool quitting_ = false;
  bool syncing_ = false;
  bool altAlone_ = false;  // Alt is down, and no other key has come since
};

}  // namespace zenqt
