// The port in Qt: modal message boxes with Qt's Japanese buttons and pauses on a timer, both
// completing the game's wait from the one event loop; a window per window of the game, and a
// QTimer per timer of the game.
#include "qt/qtplatform.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QSpacerItem>
#include <QScreen>
#include <QTimer>
#include <cstdio>
#include <vector>

#include "qt/japanese.h"
#include "qt/titlebar.h"
#include "qt/widgets.h"
#include "qt/windowview.h"

namespace zenqt {

QtPlatform::QtPlatform() {
  if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
}

QtPlatform::~QtPlatform() {
  if (lingering_ && lingering_->retired()) delete lingering_.data();  // no longer among the views
  // The main window's view owns the others: those go first.
  for (bool owned : {true, false})
    for (auto& [w, v] : views_)
      if (v && (v->parentWidget() != nullptr) == owned) {
        delete v;
        v = nullptr;
      }
}

namespace {

// The window manager draws a box's title beside its icon and its buttons, commonly in bold: a box
// sized to a short text ("毎度ありぃ。") would cut its title to "ゼ…". Qt leaves room for the
// text of the title only, so the box is widened to the title in bold plus an icon and three
// buttons of the title bar, each about a line of the title high, and a margin as wide again.
void widenForTitle(QMessageBox& box) {
  const QFontMetrics fm(titleFont());
  const int width = fm.horizontalAdvance(box.windowTitle()) + 6 * (fm.height() + 8);
  if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

}  // namespace

// A box that waits without an event loop of its own: shown modal to the whole program, it
// completes its wait when a button is taken, and timers run on meanwhile in the one loop.
void QtPlatform::msgbox(zen::Wait& w) {
  QMessageBox::StandardButton first = QMessageBox::Ok, escape = QMessageBox::Ok;
  QMessageBox::StandardButtons set = QMessageBox::Ok;
  switch (w.buttons) {
    case zen::Buttons::Ok: break;
    case zen::Buttons::OkCancel:
      set = QMessageBox::Ok | QMessageBox::Cancel;
      escape = QMessageBox::Cancel;
      break;
    case zen::Buttons::YesNo:
      set = QMessageBox::Yes | QMessageBox::No;
      first = QMessageBox::Yes;
      escape = QMessageBox::No;
      break;
  }
  // The box belongs to the game's window in front: it stays above that window, and that window
  // has the keyboard again once the box is answered. The window may go while the box is open
  // (the program ends), and the box with it.
  QPointer<WindowView> owner = frontView();
  auto* box = new QMessageBox(owner);
  box->setIcon(QMessageBox::NoIcon);
  box->setWindowTitle(uiText(w.title.text));
  box->setTextFormat(Qt::PlainText);
  box->setText(uiText(w.text));
  box->setStandardButtons(set);
  box->setDefaultButton(first);
  box->setEscapeButton(escape);
  box->setWindowModality(Qt::ApplicationModal);
  widenForTitle(*box);
  if (ownTitleBars()) {
    // Frameless to Qt, with the game's own title bar above its contents: its close button
    // closes the box as a window manager's would, with the box's escape button.
    box->setWindowFlags(box->windowFlags() | Qt::FramelessWindowHint);
    auto* bar = new TitleBar(box);
    bar->setButtons(true, false);
    bar->setCaption(box->windowTitle());
    box->setContentsMargins(bar->margins());
  }
  boxes_[&w] = box;
  zen::Wait* wait = &w;
  connect(box, &QMessageBox::finished, this, [this, wait, box, owner, escape] {
    QMessageBox::StandardButton taken = escape;
    if (QAbstractButton* b = box->clickedButton()) taken = box->standardButton(b);
    boxes_.erase(wait);
    box->hide();
    box->deleteLater();  // inside its own signal
    giveBackKeyboard(owner);
    switch (taken) {
      case QMessageBox::Cancel: wait->complete(zen::Answer::Cancel); break;
      case QMessageBox::Yes: wait->complete(zen::Answer::Yes); break;
      case QMessageBox::No: wait->complete(zen::Answer::No); break;
      default: wait->complete(zen::Answer::Ok); break;
    }
  });
  box->show();
}

void QtPlatform::pause(zen::Wait& w) {
  if (w.ms <= 0) return w.complete();
  auto* t = new QTimer(this);
  t->setSingleShot(true);
  pauses_[&w] = t;
  zen::Wait* wait = &w;
  connect(t, &QTimer::timeout, this, [this, wait, t] {
    pauses_.erase(wait);
    t->deleteLater();
    wait->complete();
  });
  t->start(w.ms);
}

void QtPlatform::dropped(zen::Wait& w) {
  if (auto it = boxes_.find(&w); it != boxes_.end()) {
    if (QMessageBox* box = it->second) {
      box->disconnect(this);
      box->hide();
      box->deleteLater();
    }
    boxes_.erase(it);
  }
  if (auto it = pauses_.find(&w); it != pauses_.end()) {
    it->second->stop();
    it->second->deleteLater();
    pauses_.erase(it);
  }
}

std::uint64_t QtPlatform::clockMs() { return static_cast<std::uint64_t>(QDateTime::currentMSecsSinceEpoch()); }

int QtPlatform::screenwidth() {
  QScreen* s = QGuiApplication::primaryScreen();
  return s ? twips(s->availableGeometry().width()) : Platform::screenwidth();
}

int QtPlatform::screenheight() {
  QScreen* s = QGuiApplication::primaryScreen();
  return s ? twips(s->availableGeometry().height()) : Platform::screenheight();
}

void QtPlatform::log(std::string_view line) {
  // For whoever started the game from a terminal or reads the session's log; the player sees
  // the game's own message box.
  std::fprintf(stderr, "zenitron2: %.*s\n", static_cast<int>(line.size()), line.data());
}

void QtPlatform::quit() {
  if (quitting_) return;
  quitting_ = true;
  for (auto& [t, e] : timers_) e.timer->stop();
  for (auto& [w, v] : views_) {
    v->retire();
    v->deleteLater();
  }
  views_.clear();
  if (lingering_) {
    lingering_->hide();
    lingering_->deleteLater();
  }
  // The boxes and pauses still pending go; the game never resumes what waited on them.
  for (auto& [w, box] : boxes_)
    if (box) {
      box->disconnect(this);
      box->hide();
      box->deleteLater();
    }
  boxes_.clear();
  for (auto& [w, t] : pauses_) {
    t->stop();
    t->deleteLater();
  }
  pauses_.clear();
  QCoreApplication::exit(0);
}

// The game's window that a box or a closed dialog leaves the keyboard to: the one active, or
// the main window, or any that is shown.
WindowView* QtPlatform::frontView() const {
  if (auto* active = qobject_cast<WindowView*>(QApplication::activeWindow()))
    if (!active->retired() && active->isVisible()) return active;
  WindowView* main = game_ ? view(game_->Form1) : nullptr;
  if (main && main->isVisible()) return main;
  for (auto& [w, v] : views_)
    if (v->isVisible()) return v;
  return nullptr;
}

// Window managers give the keyboard back to the window a dialog or a box belonged to when it
// closes; where nothing is active afterwards (no window manager), the port does so itself.
void QtPlatform::giveBackKeyboard(WindowView* to, QWidget* gone) {
  QWidget* active = QApplication::activeWindow();
  if (quitting_ || (active && active != gone && active->isVisible()) || QApplication::activeModalWidget()) return;
  if (!to || !to->isVisible() || to->retired()) to = frontView();
  if (to && to->isVisible()) to->activateWindow();
}

WindowView* QtPlatform::view(const zen::Window& w) const {
  auto it = views_.find(&w);
  return it == views_.end() ? nullptr : it->second;
}

QTimer* QtPlatform::timer(const zen::Control& t) const {
  auto it = timers_.find(&t);
  return it == timers_.end() ? nullptr : it->second.timer;
}

WindowView* QtPlatform::ensureView(zen::Window& w) {
  if (WindowView* v = view(w)) return v;
  // The game's other windows belong to its main window, so they stay above it (where a click
  // on the disabled main window would otherwise bring it to the front over them).
  WindowView* main = game_ && &w != &game_->Form1 ? view(game_->Form1) : nullptr;
  auto* v = new WindowView(*this, w, main);
  views_[&w] = v;
  return v;
}

void QtPlatform::dropView(zen::Window& w) {
  auto it = views_.find(&w);
  if (it == views_.end()) return;
  WindowView* gone = it->second;
  views_.erase(it);
  // The windows it owns live on without it.
  for (auto& [ow, v] : views_)
    if (v->parentWidget() == gone) {
      bool shown = v->isVisible();
      v->setParent(nullptr, (v->windowFlags() & ~Qt::WindowType_Mask) | Qt::Window);
      if (shown) v->show();
    }
  if (gone == lingering_) {
    gone->retire(false);  // it goes once the next window has been drawn
    return;
  }
  // Possibly inside one of its own widgets' signals: hide now, delete once back in the loop.
  gone->retire();
  gone->deleteLater();
}

// The last window on the screen stays there until the next one has been drawn (the title
// screen until the main window has been built and drawn; the main window of a bankrupt game
// until the closing window is up): the game never leaves the desktop without a window of its
// own for a moment.
void QtPlatform::linger(WindowView* v) {
  if (lingering_ || !v->isVisible()) return;
  for (auto& [w, other] : views_)
    if (other != v && other->isVisible()) return;
  lingering_ = v;
  v->setLinger(true);
  QTimer::singleShot(kLingerMs, v, [this] { endLinger(); });
}

void QtPlatform::endLinger() {
  WindowView* v = lingering_;
  lingering_ = nullptr;
  if (!v) return;
  if (v->retired()) {
    v->hide();
    v->deleteLater();
  } else {
    v->setLinger(false);
    v->sync();
  }
}

void QtPlatform::shown(zen::Window& w) {
  if (quitting_) return;
  WindowView* v = ensureView(w);
  if (v == lingering_) {
    lingering_ = nullptr;
    v->setLinger(false);
  } else if (lingering_) {
    connect(v, &WindowView::drawn, this, &QtPlatform::endLinger, Qt::UniqueConnection);
  }
  v->sync();
  v->raise();
  v->activateWindow();
}

void QtPlatform::hidden(zen::Window& w) {
  if (WindowView* v = view(w)) {
    const bool active = v->isActiveWindow();
    linger(v);
    v->sync();
    if (active && !v->isVisible()) giveBackKeyboard(qobject_cast<WindowView*>(v->parentWidget()), v);
  }
}

void QtPlatform::activated(zen::Window& w) {
  if (WindowView* v = view(w)) {
    v->sync();
    v->raise();
    v->activateWindow();
  }
}

void QtPlatform::unloaded(zen::Window& w) {
  dropView(w);
  for (const zen::Control& c : w.controls)
    if (c.kind == zen::Kind::Timer) dropTimer(c);
}

void QtPlatform::timerchanged(zen::Window& w, zen::Control& t) { followTimer(w, t); }

// A timer runs while it is enabled and has an interval; a new generation (a new interval, or
// enabled again) starts its count afresh.
void QtPlatform::followTimer(zen::Window& w, zen::Control& t) {
  if (quitting_ || !realtimers_) return;
  bool run = t.running();
  auto it = timers_.find(&t);
  if (!run) {
    if (it != timers_.end()) {
      it->second.timer->stop();
      it->second.generation = t.generation;
    }
    return;
  }
  if (it == timers_.end()) {
    auto* q = new QTimer(this);
    const zen::Control* key = &t;
    connect(q, &QTimer::timeout, this, [this, key] { fired(key); });
    it = timers_.emplace(&t, TimerEntry{}).first;
    it->second.timer = q;
  }
  TimerEntry& e = it->second;
  e.window = &w;
  e.control = &t;
  if (!e.timer->isActive() || e.generation != t.generation || e.timer->interval() != t.interval)
    e.timer->start(t.interval);
  e.generation = t.generation;
}

void QtPlatform::dropTimer(const zen::Control& t) {
  auto it = timers_.find(&t);
  if (it == timers_.end()) return;
  it->second.timer->stop();
  it->second.timer->deleteLater();  // possibly inside its own timeout
  timers_.erase(it);
}

void QtPlatform::fired(const zen::Control* key) {
  auto it = timers_.find(key);
  if (it == timers_.end() || !game_) return;
  game_->fire(*it->second.window, *it->second.control);
}

// What the player does reaches the game as it is: whether it can happen is the game's answer,
// and a refused action simply does nothing.
void QtPlatform::click(zen::Window& w, zen::Control& c) {
  if (game_) game_->click(w, c);
}

void QtPlatform::scroll(zen::Window& w, zen::Control& c, int value) {
  if (game_) game_->scroll(w, c, value);
}

void QtPlatform::closebox(zen::Window& w) {
  if (game_) game_->closebox(w);
}

void QtPlatform::key(zen::Window& w, zen::Key k, bool repeat) {
  if (game_) game_->key(w, k, repeat);
}

void QtPlatform::menu(zen::Window& w, zen::Control* title, zen::MenuReport r) {
  if (game_) game_->menu(w, title, r);
}

WindowView* QtPlatform::viewOf(QObject* o) {
  auto* widget = qobject_cast<QWidget*>(o);
  QWidget* top = widget ? widget->window() : nullptr;
  // A drop-down is a window of its own, owned by its menu bar (or by the drop-down it hangs from).
  while (qobject_cast<QMenu*>(top)) top = top->parentWidget() ? top->parentWidget()->window() : nullptr;
  return qobject_cast<WindowView*>(top);
}

namespace {

bool gamekey(const QKeyEvent* e, zen::Key& k) {
  const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
  if (e->key() == Qt::Key_Backtab || (e->key() == Qt::Key_Tab && mods == Qt::ShiftModifier)) {
    k = zen::Key::Backtab;
    return true;
  }
  if (mods != Qt::NoModifier) return false;
  switch (e->key()) {
    case Qt::Key_Tab: k = zen::Key::Tab; return true;
    case Qt::Key_Left: k = zen::Key::Left; return true;
    case Qt::Key_Right: k = zen::Key::Right; return true;
    case Qt::Key_Up: k = zen::Key::Up; return true;
    case Qt::Key_Down: k = zen::Key::Down; return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: k = zen::Key::Enter; return true;
    case Qt::Key_Space: k = zen::Key::Space; return true;
    case Qt::Key_Escape: k = zen::Key::Escape; return true;
    case Qt::Key_F10: k = zen::Key::F10; return true;
    case Qt::Key_PageUp: k = zen::Key::PageUp; return true;
    case Qt::Key_PageDown: k = zen::Key::PageDown; return true;
    case Qt::Key_Home: k = zen::Key::Home; return true;
    case Qt::Key_End: k = zen::Key::End; return true;
    default: return false;
  }
}

}  // namespace

bool QtPlatform::eventFilter(QObject* o, QEvent* e) {
  const QEvent::Type t = e->type();
  if (t != QEvent::KeyPress && t != QEvent::KeyRelease) return false;
  WindowView* v = viewOf(o);
  if (!v || v->retired() || quitting_ || view(v->window()) != v) return false;  // another port's
  auto* ke = static_cast<QKeyEvent*>(e);
  if (ke->key() == Qt::Key_Alt) {
    if (t == QEvent::KeyPress)
      altAlone_ = !ke->isAutoRepeat() || altAlone_;
    else if (altAlone_ && !ke->isAutoRepeat()) {
      altAlone_ = false;
      v->key(zen::Key::F10);
    }
    return true;
  }
  if (t == QEvent::KeyPress) altAlone_ = false;
  zen::Key k;
  if (!gamekey(ke, k)) return false;
  // Which held keys repeat is the game's to say.
  if (t == QEvent::KeyPress) v->key(k, ke->isAutoRepeat());
  return true;
}

void QtPlatform::moved(zen::Window& w, int left, int top) {
  if (game_) game_->moved(w, left, top);
}

void QtPlatform::statechanged(zen::Window& w, zen::WinState state) {
  if (game_) game_->statechanged(w, state);
}

void QtPlatform::sync() {
  if (!game_ || syncing_ || quitting_) return;
  syncing_ = true;
  for (zen::Window* w : game_->windows()) {
    if (!w->loaded) continue;
    for (zen::Control& c : w->controls)
      if (c.kind == zen::Kind::Timer) followTimer(*w, c);
    if (w->visible) ensureView(*w);
  }
  std::vector<WindowView*> views;
  views.reserve(views_.size());
  for (auto& [w, v] : views_) views.push_back(v);
  for (WindowView* v : views) {
    if (!v->window().loaded)
      dropView(v->window());
    else
      v->sync();
  }
  syncing_ = false;
}

}  // namespace zenqt
