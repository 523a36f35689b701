// The replay mode: scripts and whole games through the real widgets, on the driver's clock.
#include "qt/replay.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <thread>

#include "core/numbers.h"
#include "persist/posixstorage.h"
#include "persist/savefile.h"
#include "qt/application.h"
#include "qt/japanese.h"
#include "qt/widgets.h"
#include "qt/windowview.h"
#include "sim/autoplay.h"

namespace zenqt {

using zen::Control;
using zen::Kind;
using zen::Refusal;
using zen::Window;

namespace {

std::atomic<std::uint64_t> beats{0};
void beat() { beats.fetch_add(1, std::memory_order_relaxed); }

// The control's name as a script writes it.
std::string nameof(const Window& w, const Control* c) { return c ? w.name + "." + c->key() : w.name; }

QString objectname(const QWidget* w) {
  if (!w) return QStringLiteral("nothing");
  QString n = w->objectName();
  return QStringLiteral("%1 %2").arg(QLatin1String(w->metaObject()->className()), n.isEmpty() ? QStringLiteral("?") : n);
}

// Whether the control is shown and enabled, its frame (or menu title) with it, as the game
// decides whether a click can reach it.
bool shownin(const Window& w, const Control& c, bool enabledtoo) {
  const Control* up = &c;
  for (int depth = 0; up && depth < 8; ++depth) {
    if (!up->visible || (enabledtoo && !up->enabled)) return false;
    const std::string& parent = up->kind == Kind::Menu ? up->menu : up->container;
    up = parent.empty() ? nullptr : w.find(parent);
  }
  return true;
}

bool blocked(const WindowView* v) {
  for (QObject* o : v->children())
    if (auto* b = dynamic_cast<Blocker*>(o)) return b->isVisible();
  return false;
}

// A point where a click on the widget takes: an option button's on its round button, as the
// game's players aim at it; others in their middle.
QPoint aim(const Control& c, const QWidget* w) {
  if (c.kind == Kind::Option) return QPoint(std::min(8, w->width() / 2), w->height() / 2);
  return w->rect().center();
}

QMessageBox::StandardButton buttonof(zen::Answer a) {
  switch (a) {
    case zen::Answer::Ok: return QMessageBox::Ok;
    case zen::Answer::Cancel: return QMessageBox::Cancel;
    case zen::Answer::Yes: return QMessageBox::Yes;
    case zen::Answer::No: return QMessageBox::No;
  }
  return QMessageBox::Ok;
}

const char* answertext(zen::Answer a) {
  switch (a) {
    case zen::Answer::Ok: return "ok";
    case zen::Answer::Cancel: return "cancel";
    case zen::Answer::Yes: return "yes";
    case zen::Answer::No: return "no";
  }
  return "ok";
}

}  // namespace

std::uint64_t replayheartbeat() { return beats.load(std::memory_order_relaxed); }

// ---------------------------------------------------------------------------------------------
// The port

template <class F>
void ReplayPort::pass(const Window& w, const Control* c, F&& f) {
  if (!game() || quitting()) return;
  Refusal r = Refusal::None;
  try {
    r = f();
  } catch (...) {
    // Not through Qt's event delivery: it is raised again once the widget's event is over.
    if (!pending_) pending_ = std::current_exception();
  }
  passed.push_back({&w, c, r});
}

void ReplayPort::click(Window& w, Control& c) {
  pass(w, &c, [&] { return game()->click(w, c); });
}

void ReplayPort::scroll(Window& w, Control& c, int value) {
  pass(w, &c, [&] { return game()->scroll(w, c, value); });
}

void ReplayPort::closebox(Window& w) {
  pass(w, nullptr, [&] { return game()->closebox(w); });
}

void ReplayPort::statechanged(Window& w, zen::WinState state) {
  if (!settingstate) return;
  pass(w, nullptr, [&] {
    game()->statechanged(w, state);
    return Refusal::None;
  });
}

void ReplayPort::rethrow() {
  if (!pending_) return;
  std::exception_ptr e = pending_;
  pending_ = nullptr;
  std::rethrow_exception(e);
}

// ---------------------------------------------------------------------------------------------
// The front end

ReplayFront::ReplayFront(zen::Game& game) : game_(game) {
  port_.attach(game);
  onfault = [](const std::string& what) { std::fprintf(stderr, "zenitron2: front end: %s\n", what.c_str()); };
}

ReplayFront::~ReplayFront() = default;

void ReplayFront::fault(const std::string& what) {
  faults_.push_back(what);
  if (onfault) onfault(what);
}

void ReplayFront::settle() {
  beat();
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A drop-down left open is closed as a player closes it before clicking elsewhere: with a
// click beside it, which the open menu takes.
void ReplayFront::closepopups() {
  for (int i = 0; i < 8; ++i) {
    QWidget* p = QApplication::activePopupWidget();
    if (!p) return;
    QTest::mouseClick(p, Qt::LeftButton, Qt::NoModifier, QPoint(p->width() + 20, p->height() + 20));
    settle();
  }
}

// Whether a player could click the widget at that point: shown, enabled, its window not
// disabled and nothing lying over the point.
bool ReplayFront::clickable(QWidget* target, QPoint at, const std::string& name) {
  std::string why;
  if (!target->isVisible())
    why = "its widget is hidden";
  else if (!target->isEnabled())
    why = "its widget is disabled";
  else if (auto* v = qobject_cast<WindowView*>(target->window()); v && blocked(v))
    why = "its window is covered as a disabled one";
  else {
    // A control laid out beyond its window's edge (the main window's unit panel) is out of a
    // player's reach but not of a script's: the click goes to its widget all the same.
    QWidget* top = target->window();
    const QPoint p = target->mapTo(top, at);
    QWidget* hit = top->childAt(p);
    if (top->rect().contains(p) && hit != target && !target->isAncestorOf(hit))
      why = "its widget is covered by " + objectname(hit).toStdString();
  }
  if (why.empty()) return true;
  fault(name + ": the game takes a click but " + why);
  return false;
}

// Performs a click on the control's widget; false when there is none a player could click.
bool ReplayFront::perform(Window& w, Control& c) {
  const std::string name = nameof(w, &c);
  WindowView* v = port_.view(w);
  if (!v || !v->isVisible()) {
    fault(name + ": the game takes a click but its window is not on the screen");
    return false;
  }
  if (c.kind == Kind::Menu) {
    QAction* a = v->actionOf(c);
    QMenuBar* bar = v->menuBar();
    if (!a || !bar) {
      fault(name + ": no menu entry");
      return false;
    }
    if (c.menu.empty()) {
      // A title, or an entry of the bar itself. Pressed while its own drop-down is open, a
      // title closes it; any other drop-down is closed first.
      QMenu* own = v->menuOf(c);
      if (!own || !own->isVisible()) closepopups();
      const QRect r = bar->actionGeometry(a);
      if (r.isEmpty() || !a->isVisible()) {
        fault(name + ": the game takes a click but its title is not on the menu bar");
        return false;
      }
      if (!a->isEnabled()) {
        fault(name + ": the game takes a click but its title is disabled");
        return false;
      }
      if (!clickable(bar, r.center(), name)) return false;
      QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, r.center());
      return true;
    }
    const Control* title = w.find(c.menu);
    QMenu* m = title ? v->menuOf(*title) : nullptr;
    if (m && m->isVisible()) {
      const QRect r = m->actionGeometry(a);
      if (r.isEmpty() || !a->isVisible() || !a->isEnabled()) {
        fault(name + ": the game takes a click but its entry is " + (a->isEnabled() ? "not shown" : "disabled"));
        return false;
      }
      QTest::mouseClick(m, Qt::LeftButton, Qt::NoModifier, r.center());
      return true;
    }
    // A script may run an entry's command without opening its menu (the driver's menu items
    // run their command only): the entry's action is triggered, as its shortcut would.
    closepopups();
    if (!a->isEnabled() || !a->isVisible()) {
      fault(name + ": the game takes a click but its entry is " + (a->isEnabled() ? "not shown" : "disabled"));
      return false;
    }
    a->trigger();
    return true;
  }

  closepopups();
  QWidget* widget = v->widgetOf(c);
  if (!widget) {
    fault(name + ": no widget");
    return false;
  }
  if (c.kind == Kind::ListBox) {
    auto* l = static_cast<QListWidget*>(widget);
    if (l->count() == 0) return false;  // nothing to click on: the game takes the click itself
    const QRect r = l->visualItemRect(l->item(0));
    if (!clickable(l->viewport(), r.center(), name)) return false;
    QTest::mouseClick(l->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    return true;
  }
  const QPoint at = aim(c, widget);
  if (!clickable(widget, at, name)) return false;
  QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at);
  return true;
}

// Whether the widgets passed an action on to the game after `mark`, and the game's answer to
// it. Passing on nothing, or another control's action, is a fault.
bool ReplayFront::took(std::size_t mark, const Window& w, const Control* c, const std::string& name, Refusal& answer) {
  port_.rethrow();
  if (port_.passed.size() <= mark) {
    fault(name + ": the widget did not pass the action on to the game");
    return false;
  }
  const ReplayPort::Passed p = port_.passed[mark];
  if (p.window != &w || p.control != c)
    fault(name + ": the widget passed on an action of " + nameof(*p.window, p.control));
  answer = p.answer;
  return true;
}

// A refused action is not performed: a player could not have made it. The widget must then
// show why, as the game's data does.
void ReplayFront::checkrefusal(Window& w, Control& c, Refusal r) {
  if (!verifying) return;
  WindowView* v = port_.view(w);
  const std::string name = nameof(w, &c);
  switch (r) {
    case Refusal::WindowDisabled:
      if (v && v->isVisible() && !blocked(v)) fault(name + ": the game's window is disabled but its widgets take clicks");
      break;
    case Refusal::Hidden:
    case Refusal::Disabled: {
      if (!v || !v->isVisible() || blocked(v)) break;
      bool open = false;
      if (c.kind == Kind::Menu) {
        QAction* a = v->actionOf(c);
        open = a && a->isVisible() && a->isEnabled();
        if (open && !c.menu.empty()) {
          const Control* title = w.find(c.menu);
          QAction* t = title ? v->actionOf(*title) : nullptr;
          open = t && t->isVisible() && t->isEnabled();
        }
      } else if (QWidget* x = v->widgetOf(c)) {
        open = x->isVisible() && x->isEnabled();
      }
      if (open) fault(name + ": the game refuses a click (" + std::string(zen::refusaltext(r)) + ") that its widget takes");
      break;
    }
    case Refusal::WindowNotShown:  // a window the game hid may stay on the screen a moment
    case Refusal::None:
    case Refusal::NotRunning:
      break;
  }
}

Refusal ReplayFront::click(Window& w, Control& c) {
  settle();
  if (Refusal r = game_.refusal(w, c); r != Refusal::None) {
    checkrefusal(w, c, r);
    return r;
  }
  // Where the widgets fail, the game takes the click directly, so that the run goes on as the
  // driver's does and every later fault is found too.
  const std::size_t mark = port_.passed.size();
  Refusal r = Refusal::None;
  if (!perform(w, c) || !took(mark, w, &c, nameof(w, &c), r)) r = game_.click(w, c);
  settle();
  verify();
  return r;
}

Refusal ReplayFront::scroll(Window& w, Control& c, int value) {
  settle();
  const std::string name = nameof(w, &c);
  if (Refusal r = game_.refusal(w, c); r != Refusal::None) {
    checkrefusal(w, c, r);
    return r;
  }
  closepopups();
  WindowView* v = port_.view(w);
  auto* bar = v ? qobject_cast<QScrollBar*>(v->widgetOf(c)) : nullptr;
  const int target = std::clamp(value, c.min, c.max);
  Refusal r = Refusal::None;
  const std::size_t mark = port_.passed.size();
  if (!bar || !clickable(bar, bar->rect().center(), name)) {
    if (!bar) fault(name + ": no scroll bar");
    r = game_.scroll(w, c, value);
  } else {
    // The thumb is dragged to the value: pressed, moved and let go, as the bar's own mouse
    // handling does it (a mouse reaches only the values that fall on a pixel of the track).
    bar->setSliderDown(true);
    bar->setSliderPosition(target);
    bar->setSliderDown(false);
    port_.rethrow();
    // A value that stays brings no change event, here as in the game.
    const bool stays = target == c.value && port_.passed.size() == mark;
    if (!stays && !took(mark, w, &c, name, r)) r = game_.scroll(w, c, value);
    if (bar->value() != c.value) fault(name + ": the bar shows " + std::to_string(bar->value()) + ", the game " + std::to_string(c.value));
  }
  settle();
  verify();
  return r;
}

Refusal ReplayFront::closebox(Window& w) {
  settle();
  const std::string name = nameof(w, nullptr);
  if (Refusal r = game_.closerefusal(w); r != Refusal::None) return r;
  closepopups();
  WindowView* v = port_.view(w);
  const std::size_t mark = port_.passed.size();
  Refusal r = Refusal::None;
  if (!v || !v->isVisible()) {
    fault(name + ": the game takes a close but its window is not on the screen");
    r = game_.closebox(w);
  } else {
    // The title bar's close button asks the window to close; the window passes that on.
    v->close();
    if (!took(mark, w, nullptr, name, r)) r = game_.closebox(w);
  }
  settle();
  verify();
  return r;
}

Refusal ReplayFront::fire(Window& w, Control& t) {
  settle();
  Refusal r = game_.fire(w, t);
  settle();
  verify();
  return r;
}

void ReplayFront::statechanged(Window& w, zen::WinState state) {
  settle();
  WindowView* v = port_.view(w);
  const std::size_t mark = port_.passed.size();
  if (v && !v->retired()) {
    Qt::WindowStates s = v->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
    if (state == zen::WinState::Minimized) s |= Qt::WindowMinimized;
    if (state == zen::WinState::Maximized) s |= Qt::WindowMaximized;
    const bool changes = s != v->windowState();
    port_.settingstate = true;
    v->setWindowState(s);
    port_.settingstate = false;
    port_.rethrow();
    if (changes && port_.passed.size() <= mark) fault(w.name + ": the window did not pass its new state on to the game");
  }
  // A window not on the screen, or already in that state: the game takes it as it is.
  if (port_.passed.size() <= mark) game_.statechanged(w, state);
  settle();
  verify();
}

void ReplayFront::msgbox(zen::Title title, std::string_view text, zen::Buttons buttons, zen::Answer answer) {
  beat();
  const QString wanttitle = uiText(title.text), wanttext = uiText(text);
  bool clicked = false;
  QTimer poll;
  poll.setInterval(0);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible() || clicked) return;
    clicked = true;
    poll.stop();
    if (box->windowTitle() != wanttitle || box->text() != wanttext)
      fault("the message box shows \"" + box->windowTitle().toStdString() + "\" \"" + box->text().toStdString() +
            "\" for \"" + std::string(title.text) + "\" \"" + std::string(text) + "\"");
    QAbstractButton* b = box->button(buttonof(answer));
    if (!b || !b->isVisible() || !b->isEnabled()) {
      fault("the message box \"" + std::string(text) + "\" has no button " + answertext(answer));
      b = box->defaultButton();
    }
    if (b) QTest::mouseClick(b, Qt::LeftButton);
    if (box->isVisible()) {
      fault("the message box \"" + std::string(text) + "\" stays open after its button was clicked");
      box->done(0);
    }
  });
  poll.start();
  const zen::Answer got = port_.QtPlatform::msgbox(title, text, buttons);
  poll.stop();
  if (!port_.quitting() && (!clicked || got != answer))
    fault("the message box \"" + std::string(text) + "\" answered " + answertext(got) + " for " + answertext(answer));
}

void ReplayFront::verify() {
  if (!verifying || port_.quitting()) return;
  for (Window* w : game_.windows()) {
    if (!w->loaded || !w->visible) continue;
    WindowView* v = port_.view(*w);
    if (!v || !v->isVisible()) {
      fault(w->name + ": the game shows the window but it is not on the screen");
      continue;
    }
    if (v->windowTitle() != uiText(w->caption))
      fault(w->name + ": the title bar reads \"" + v->windowTitle().toStdString() + "\", the game's caption \"" + w->caption + "\"");
    if (blocked(v) == w->enabled)
      fault(w->name + std::string(w->enabled ? ": the game's window is enabled but its widgets are covered"
                                             : ": the game's window is disabled but its widgets take clicks"));
    for (Control& c : w->controls) {
      const std::string name = nameof(*w, &c);
      auto differs = [&](const char* what, const QString& shown, const std::string& data) {
        if (shown != uiText(data))
          fault(name + ": its " + what + " reads \"" + shown.toStdString() + "\", the game's \"" + data + "\"");
      };
      if (c.kind == Kind::Menu) {
        QAction* a = v->actionOf(c);
        if (!a) continue;
        differs("caption", a->text(), c.caption);
        if (a->isEnabled() != c.enabled || a->isVisible() != c.visible)
          fault(name + ": its menu entry's enabled and visible flags differ from the game's");
        continue;
      }
      QWidget* x = v->widgetOf(c);
      if (!x) continue;
      if (x->isVisibleTo(v) != shownin(*w, c, false)) {
        fault(name + (x->isVisibleTo(v) ? ": the game hides it but its widget is shown" : ": the game shows it but its widget is hidden"));
        continue;
      }
      if (c.kind != Kind::Label && c.kind != Kind::Image && c.kind != Kind::Shape && c.kind != Kind::Line &&
          x->isEnabled() != shownin(*w, c, true) && shownin(*w, c, false))
        fault(name + (x->isEnabled() ? ": the game disables it but its widget is enabled" : ": the game enables it but its widget is disabled"));
      switch (c.kind) {
        case Kind::Label: differs("text", static_cast<QLabel*>(x)->text(), c.caption); break;
        case Kind::Button: differs("caption", static_cast<QPushButton*>(x)->text(), c.caption); break;
        case Kind::Option: {
          auto* o = static_cast<QRadioButton*>(x);
          differs("caption", o->text(), c.caption);
          if (o->isChecked() != (c.value == 1)) fault(name + ": its option button's mark differs from the game's value");
          break;
        }
        case Kind::Frame: differs("caption", static_cast<QGroupBox*>(x)->title(), c.caption); break;
        case Kind::ListBox: {
          auto* l = static_cast<QListWidget*>(x);
          bool same = l->count() == static_cast<int>(c.items.size());
          for (int i = 0; same && i < l->count(); ++i) same = l->item(i)->text() == uiText(c.items[static_cast<std::size_t>(i)]);
          if (!same) fault(name + ": its list differs from the game's");
          break;
        }
        case Kind::HScroll: {
          auto* s = static_cast<QScrollBar*>(x);
          if (s->value() != c.value || s->minimum() != c.min || s->maximum() != c.max)
            fault(name + ": the bar shows " + std::to_string(s->value()) + " of " + std::to_string(s->minimum()) + ".." +
                  std::to_string(s->maximum()) + ", the game " + std::to_string(c.value) + " of " + std::to_string(c.min) +
                  ".." + std::to_string(c.max));
          break;
        }
        case Kind::Image:
          if (static_cast<ImageBox*>(x)->pictureName() != c.picture)
            fault(name + ": it shows the picture \"" + static_cast<ImageBox*>(x)->pictureName() + "\", the game \"" + c.picture + "\"");
          break;
        case Kind::Picture: {
          auto* p = static_cast<PictureBox*>(x);
          if (p->drawn() != c.drawing.size()) fault(name + ": its drawing is behind the game's");
          break;
        }
        case Kind::Shape:
        case Kind::Line:
        case Kind::Timer:
        case Kind::Menu:
          break;
      }
    }
  }
}

// ---------------------------------------------------------------------------------------------
// The command lines

namespace {

// Every warning of Qt's once the application is set up is a fault of the front end: it is
// printed and counted. Two kinds are the machine's, not the game's: what the environment lacks
// while the application starts (a runtime directory, say), and a platform plugin without a
// window manager's features (offscreen cannot raise a window).
std::atomic<int> qtwarnings{0};
std::atomic<bool> counting{false};
QtMessageHandler qtdefault = nullptr;
void countwarnings(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type != QtDebugMsg && type != QtInfoMsg && counting && !message.startsWith(QLatin1String("This plugin does not support")))
    ++qtwarnings;
  if (qtdefault) qtdefault(type, context, message);
}

// A replay that stops moving is a hang of the front end (a message box that nothing answers,
// say): after this long without an action or a timer event, the program ends with status 3.
void watchdog(int seconds) {
  std::thread([seconds] {
    std::uint64_t last = replayheartbeat();
    auto since = std::chrono::steady_clock::now();
    for (;;) {
      std::this_thread::sleep_for(std::chrono::milliseconds(250));
      const std::uint64_t now = replayheartbeat();
      if (now != last) {
        last = now;
        since = std::chrono::steady_clock::now();
      } else if (std::chrono::steady_clock::now() - since > std::chrono::seconds(seconds)) {
        std::fprintf(stderr, "zenitron2: the replay has not moved for %d s: a hang of the front end\n", seconds);
        std::fflush(stdout);
        std::fflush(stderr);
        std::_Exit(3);
      }
    }
  }).detach();
}

// The application of a replay or of whole games: the game's own set-up, Qt's warnings counted
// from here on, and the watchdog against a hang.
std::unique_ptr<QApplication> testapplication(char** argv, int watchdogseconds) {
  qtdefault = qInstallMessageHandler(countwarnings);
  static int qtargc = 1;
  auto app = std::make_unique<QApplication>(qtargc, argv);
  setupApplication(*app);
  counting = true;
  watchdog(watchdogseconds);
  return app;
}

// Runs f inside the application's event loop, as the game runs; returns when f has.
template <class F>
void inloop(F&& f) {
  QTimer::singleShot(0, qApp, [&f] {
    f();
    QCoreApplication::exit(0);
  });
  QApplication::exec();
}

void replayusage(std::FILE* to) {
  std::fprintf(to,
               "usage: zenitron2 --replay SCRIPT\n"
               "\n"
               "Plays a script of zenitron-sim's on the game's real windows (with\n"
               "QT_QPA_PLATFORM=offscreen, or on the desktop): every click, scroll, close and\n"
               "answer is made on the widget that shows it, on the driver's virtual clock, and the\n"
               "driver's transcript is printed. The save file is read and written in the current\n"
               "directory.\n"
               "\n"
               "Exit status: 0 at the end of the script or of the program, 1 on a script error,\n"
               "2 on a usage error, 3 when the windows did not do what the game did (each such\n"
               "fault, and every warning of Qt's, is reported on standard error).\n");
}

}  // namespace

int replaymain(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  const char* script = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--replay") && i + 1 < argc && !script) {
      script = argv[++i];
    } else if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
      replayusage(stdout);
      return 0;
    } else {
      replayusage(stderr);
      return 2;
    }
  }
  if (!script) {
    replayusage(stderr);
    return 2;
  }
  std::ifstream in(script);
  std::error_code ec;
  if (!in || std::filesystem::is_directory(script, ec)) {
    std::fprintf(stderr, "zenitron2: cannot read %s\n", script);
    return 2;
  }
  const std::unique_ptr<QApplication> app = testapplication(argv, 30);

  // As the driver does: the save file in the working directory, the log on standard error.
  zen::sim::Driver d(&std::cout, 0, std::make_unique<zen::PosixStorage>("."));
  d.port.logto = &std::cerr;
  int status = 0;
  {
    ReplayFront front(d.game);
    d.port.front = &front;
    inloop([&] {
      status = d.run(in, std::cerr);
      front.settle();
    });
    d.port.front = nullptr;
    std::cout.flush();
    if (status == 0 && !front.faults().empty()) status = 3;
  }
  if (status == 0 && qtwarnings > 0) {
    std::fprintf(stderr, "zenitron2: %d warnings of Qt's\n", qtwarnings.load());
    status = 3;
  }
  return status;
}

// ---------------------------------------------------------------------------------------------
// Whole games

namespace {

using zen::sim::GameResult;
using zen::sim::Outcome;
using zen::sim::PlayOptions;

std::string describe(const GameResult& r) {
  return std::string(zen::sim::outcomename(r.outcome)) + " in year " + std::to_string(r.year) + " after " +
         std::to_string(r.ticks) + " ticks, yen " + zen::numtext(r.yen) + ", dollars " + zen::numtext(r.dollars);
}

bool same(const GameResult& a, const GameResult& b) {
  return a.outcome == b.outcome && a.year == b.year && a.ticks == b.ticks && a.endtick == b.endtick &&
         a.yen == b.yen && a.dollars == b.dollars && a.total == b.total;
}

// Interjects clicks on the menu titles and on the entries that open a window into a player's
// game, as the GUI monkey does, and closes the windows they open; the player's own moves go on
// in between.
class MenuMonkey : public zen::sim::Player {
 public:
  MenuMonkey(zen::sim::Player& inner, std::uint64_t seed) : inner_(inner) { rng_.seed(seed); }

  void act(zen::sim::Driver& d) override {
    zen::Game& g = d.game;
    // A window it opened is closed again first: from its title bar, or with its first button
    // where it has no close button.
    for (Window* w : {static_cast<Window*>(&g.sokudo), static_cast<Window*>(&g.asobi), static_cast<Window*>(&g.verinfo),
                      static_cast<Window*>(&g.hyoujigraph), static_cast<Window*>(&g.sakireslt), static_cast<Window*>(&g.nenhyo)}) {
      if (g.closerefusal(*w) == Refusal::None) {
        d.close(w->name);
        return;
      }
      if (g.closerefusal(*w) != Refusal::Disabled) continue;
      for (Control& c : w->controls)
        if (c.kind == Kind::Button && g.refusal(*w, c) == Refusal::None) {
          d.click(w->name + "." + c.key());
          return;
        }
    }
    if (rng_.Rnd() < 0.9) {
      inner_.act(d);
      return;
    }
    static const char* const titles[] = {"game", "opt", "heurpu"};
    static const char* const entries[] = {"speed", "nenmatu", "sakisaki", "sougraph", "asobikata", "ver"};
    const double x = rng_.Rnd();
    if (x < 0.5) {
      // A glance at a menu: its title clicked twice, which pauses and resumes the market.
      const std::string t = std::string("Form1.") + titles[static_cast<int>(rng_.Rnd() * 3)];
      d.click(t);
      d.click(t);
    } else {
      const std::string e = std::string("Form1.") + entries[static_cast<int>(rng_.Rnd() * 6)];
      Control* c = g.Form1.find(e.substr(6));
      if (c && g.refusal(g.Form1, *c) == Refusal::None) {
        d.click("Form1." + c->menu);
        d.click(e);
      }
    }
  }

  zen::Answer answer(std::string_view t, std::string_view x, zen::Buttons b) override { return inner_.answer(t, x, b); }

 private:
  zen::sim::Player& inner_;
  zen::Rng rng_;
};

struct GameSpec {
  int level = 0;
  std::string strategy;
  std::uint64_t seed = 0;
  std::string save;
};

struct WidgetRun {
  GameResult result;
  std::vector<std::string> faults;
};

WidgetRun playwidgets(const GameSpec& g, bool menus, std::ostream* transcript) {
  PlayOptions o;
  o.transcript = transcript;
  o.level = g.level;
  o.strategy = g.strategy;
  o.seed = g.seed;
  o.save = g.save;
  WidgetRun run;
  o.front = [&run](zen::sim::Driver& d) {
    auto f = std::make_unique<ReplayFront>(d.game);
    f->onfault = [&run](const std::string& what) {
      if (run.faults.size() < 20) std::fprintf(stderr, "zenitron2: front end: %s\n", what.c_str());
      run.faults.push_back(what);
    };
    return f;
  };
  inloop([&] {
    std::unique_ptr<zen::sim::Player> player = zen::sim::makeplayer(g.strategy, zen::Rng::mix(g.seed + 1));
    if (!player) player = zen::sim::makeplayer("idle", 0);
    if (menus) {
      MenuMonkey monkey(*player, zen::Rng::mix(g.seed + 2));
      run.result = zen::sim::playgame(o, monkey);
    } else {
      run.result = zen::sim::playgame(o, *player);
    }
  });
  return run;
}

GameResult playdriver(const GameSpec& g) {
  PlayOptions o;
  o.level = g.level;
  o.strategy = g.strategy;
  o.seed = g.seed;
  o.save = g.save;
  return zen::sim::playgame(o);
}

// A saved game a moment before its bankruptcy: yen and dollars both below zero. A game started
// afresh never gets there by its clicks (the year end pays a shortfall of yen with dollars and
// leaves the yen at 0, and only the year end takes the dollars below 0), but the game takes such
// a file, as the game it is modelled on did, and then ends as bankrupt.
std::string bankruptsave() {
  zen::SaveData s;
  s.yearbase = 300000000000;
  s.level = 2;
  s.principal = 300000000000;
  s.year = 2;
  s.ttsrate = 101.05;
  s.ttbrate = 99.05;
  s.yenheld = -1000000000;
  s.dollarheld = -100000;
  s.chartx = 1400;
  s.ttsy = 1450;
  s.loan = 0;
  return zen::encode(s).value_or(std::string());
}


// "all" (the driver's strategies), one name, or several joined by commas.
bool strategylist(const std::string& text, std::vector<std::string>& out) {
  std::vector<std::string> names;
  std::size_t b = 0;
  for (;;) {
    const std::size_t e = text.find(',', b);
    const std::string name = text.substr(b, e == std::string::npos ? std::string::npos : e - b);
    if (name == "all") {
      for (const std::string& n : zen::sim::strategies()) names.push_back(n);
    } else if (zen::sim::makeplayer(name, 0)) {
      names.push_back(name);
    } else {
      return false;
    }
    if (e == std::string::npos) break;
    b = e + 1;
  }
  out = names;
  return true;
}

void gamesusage(std::FILE* to) {
  std::fprintf(to,
               "usage: zenitron2 --autoplay N [--level 0..4|all] [--strategy NAME|all] [--seed S] [--menus]\n"
               "       zenitron2 --autoplay N --level L --strategy NAME [--seed S] [--menus] --replay I\n"
               "       zenitron2 --endings [--seed S]\n"
               "\n"
               "Plays whole games on the game's real windows (with QT_QPA_PLATFORM=offscreen, or\n"
               "on the desktop), by zenitron-sim's autoplay players, every click and answer made\n"
               "on its widget, on the driver's virtual clock, and compares each game's ending and\n"
               "final holdings with the same game played by the driver.\n"
               "\n"
               "--autoplay N   N games for each level and strategy; game i plays from a seed made\n"
               "               of S and i, as the driver's --autoplay plays it\n"
               "--strategy S   a strategy of the driver's, all (idle, random, forward, trend and\n"
               "               expert), or several joined by commas (all,steady)\n"
               "--replay I     plays only game I and prints its transcript\n"
               "--menus        also clicks the menus at random, as the GUI monkey does, and closes\n"
               "               the windows that opens; the games then differ from the driver's\n"
               "               and are not compared\n"
               "--endings      each of the five endings once: the first game of the run that the\n"
               "               driver ends that way (the required profit by idle at レベル１, the\n"
               "               customers by random at レベル５, 6000億円 by expert at レベル５, the\n"
               "               ten years by steady at レベル５, bankruptcy by continuing a saved\n"
               "               game whose yen and dollars are below zero)\n"
               "\n"
               "Exit status: 0 when every game ended as the driver's did and the windows did what\n"
               "the game did, 1 otherwise, 2 on a usage error, 3 when the windows hung.\n");
}

}  // namespace

int gamesmain(int argc, char** argv) {
  unsigned long long n = 0, seed = 1, replay = 0;
  bool endings = false, menus = false, autoplay = false, replaying = false;
  std::vector<int> levels{0};
  std::vector<std::string> strats{"idle"};
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
    unsigned long long x;
    if (a == "--endings") {
      endings = true;
      continue;
    }
    if (a == "--menus") {
      menus = true;
      continue;
    }
    if (a == "--help" || a == "-h") {
      gamesusage(stdout);
      return 0;
    }
    if (a == "--autoplay" && zen::sim::wholearg(v, x, 100000)) n = x, autoplay = true;
    else if (a == "--seed" && zen::sim::wholearg(v, x)) seed = x;
    else if (a == "--replay" && zen::sim::wholearg(v, x)) replay = x, replaying = true;
    else if (a == "--level" && v && std::string(v) == "all") levels = {0, 1, 2, 3, 4};
    else if (a == "--level" && zen::sim::wholearg(v, x, 4)) levels = {static_cast<int>(x)};
    else if (a == "--strategy" && v && strategylist(v, strats)) {
    } else {
      std::fprintf(stderr, "zenitron2: bad option %s%s%s\n\n", a.c_str(), v ? " " : "", v ? v : "");
      gamesusage(stderr);
      return 2;
    }
    ++i;
  }
  if (endings == autoplay || (endings && menus) || (replaying && (endings || levels.size() != 1 || strats.size() != 1))) {
    gamesusage(stderr);
    return 2;
  }
  const std::unique_ptr<QApplication> app = testapplication(argv, 60);

  std::vector<GameSpec> games;
  bool failed = false;
  if (endings) {
    struct Want {
      Outcome outcome;
      int level;
      const char* strategy;
      bool fromsave;
    };
    const Want wants[] = {{Outcome::Profit, 0, "idle", false},
                          {Outcome::Customers, 4, "random", false},
                          {Outcome::Goal, 4, "expert", false},
                          {Outcome::TenYears, 4, "steady", false},
                          {Outcome::Bankrupt, 2, "idle", true}};
    for (const Want& w : wants) {
      GameSpec g;
      g.level = w.level;
      g.strategy = w.strategy;
      if (w.fromsave) g.save = bankruptsave();
      bool found = false;
      for (std::uint64_t i = 0; i < 1000 && !found; ++i) {
        g.seed = zen::sim::gameseed(seed, i);
        found = playdriver(g).outcome == w.outcome;
      }
      if (!found) {
        std::printf("no game of %s at level %d ends with %s in 1000 games\n", w.strategy, w.level,
                    std::string(zen::sim::outcomename(w.outcome)).c_str());
        failed = true;
        continue;
      }
      games.push_back(g);
    }
  } else {
    for (int l : levels)
      for (const std::string& st : strats)
        for (std::uint64_t i = 0; i < n; ++i)
          if (!replaying || i == replay) games.push_back({l, st, zen::sim::gameseed(seed, i), {}});
  }
  if (replaying) {
    // One game's transcript, as the driver prints it with the same options.
    if (games.empty()) return 0;
    WidgetRun run = playwidgets(games[0], menus, &std::cout);
    std::cout.flush();
    return run.faults.empty() && qtwarnings == 0 ? 0 : 1;
  }

  int differ = 0, broken = 0;
  for (const GameSpec& g : games) {
    const auto t0 = std::chrono::steady_clock::now();
    WidgetRun run = playwidgets(g, menus, nullptr);
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::string verdict = "played";
    if (!menus) {
      const GameResult want = playdriver(g);
      if (same(want, run.result)) {
        verdict = "as the driver";
      } else {
        verdict = "DIFFERS from the driver: " + describe(want);
        ++differ;
      }
    }
    if (!run.faults.empty()) {
      verdict += ", " + std::to_string(run.faults.size()) + " faults of the front end";
      ++broken;
    }
    std::printf("level %d %-8s seed %20llu%s: %s (%.1f s), %s\n", g.level, g.strategy.c_str(),
                static_cast<unsigned long long>(g.seed), g.save.empty() ? "" : " from a save",
                describe(run.result).c_str(), secs, verdict.c_str());
    std::fflush(stdout);
  }
  const int warnings = qtwarnings.load();
  std::printf("%zu games through the widgets: %d differ from the driver, %d with faults of the front end, %d warnings of Qt's\n",
              games.size(), differ, broken, warnings);
  return failed || differ > 0 || broken > 0 || warnings > 0 ? 1 : 0;
}

}  // namespace zenqt
