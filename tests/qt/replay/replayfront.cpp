// The replay's actions: each made with the mouse on the widget that shows the control, and
// what the widget passed on to the game checked against the action.
#include "tests/qt/replay/replayfront.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>

#include "qt/japanese.h"
#include "qt/widgets.h"
#include "qt/windowview.h"
#include "tests/qt/replay/watchdog.h"

namespace zenqt {

using zen::Control;
using zen::Kind;
using zen::Refusal;
using zen::Window;

namespace {

QString objectname(const QWidget* w) {
  if (!w) return QStringLiteral("nothing");
  QString n = w->objectName();
  return QStringLiteral("%1 %2").arg(QLatin1String(w->metaObject()->className()), n.isEmpty() ? QStringLiteral("?") : n);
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

// The control's name as a script writes it.
std::string nameof(const Window& w, const Control* c) { return c ? w.name + "." + c->key() : w.name; }

bool blocked(const WindowView* v) {
  for (QObject* o : v->children())
    if (auto* b = dynamic_cast<Blocker*>(o)) return b->isVisible();
  return false;
}

// ---------------------------------------------------------------------------------------------
// The front end

ReplayFront::ReplayFront(zen::Game& game) : game_(game) {
  port_.attach(game);
  onfault = [](const std::string& what) { std::fprintf(stderr, "zenitron2-replay: front end: %s\n", what.c_str()); };
}

ReplayFront::~ReplayFront() = default;

void ReplayFront::fault(const std::string& what) {
  faults_.push_back(what);
  if (onfault) onfault(what);
}

void ReplayFront::settle() {
  heartbeat();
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
      // A title, or an entry of the bar itself: pressed on the bar, whatever drop-down is
      // open (an open one passes the press on to the bar).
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
    const QRect r = l->visualItemRect(l->item(std::min(c.topindex, l->count() - 1)));  // the first line shown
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
  // A drop-down that a click beside it closed on the way is not the action.
  while (mark < port_.passed.size() && port_.passed[mark].dismiss) ++mark;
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

namespace {

// A key as the keyboard sends it.
std::pair<Qt::Key, Qt::KeyboardModifiers> qtkey(zen::Key k) {
  switch (k) {
    case zen::Key::Tab: return {Qt::Key_Tab, Qt::NoModifier};
    case zen::Key::Backtab: return {Qt::Key_Backtab, Qt::ShiftModifier};
    case zen::Key::Left: return {Qt::Key_Left, Qt::NoModifier};
    case zen::Key::Right: return {Qt::Key_Right, Qt::NoModifier};
    case zen::Key::Up: return {Qt::Key_Up, Qt::NoModifier};
    case zen::Key::Down: return {Qt::Key_Down, Qt::NoModifier};
    case zen::Key::Enter: return {Qt::Key_Return, Qt::NoModifier};
    case zen::Key::Space: return {Qt::Key_Space, Qt::NoModifier};
    case zen::Key::Escape: return {Qt::Key_Escape, Qt::NoModifier};
    case zen::Key::F10: return {Qt::Key_F10, Qt::NoModifier};
    case zen::Key::PageUp: return {Qt::Key_PageUp, Qt::NoModifier};
    case zen::Key::PageDown: return {Qt::Key_PageDown, Qt::NoModifier};
    case zen::Key::Home: return {Qt::Key_Home, Qt::NoModifier};
    case zen::Key::End: return {Qt::Key_End, Qt::NoModifier};
  }
  return {Qt::Key_Escape, Qt::NoModifier};
}

}  // namespace

// The key goes where the window has the keyboard: to its open drop-down, else to its widget
// that has the focus, else to the window itself.
bool ReplayFront::press(Window& w, zen::Key k) {
  WindowView* v = port_.view(w);
  if (!v || !v->isVisible() || v->retired()) {
    fault(w.name + ": the game takes a key but its window is not on the screen");
    return false;
  }
  QWidget* to = QApplication::activePopupWidget();
  if (to && QtPlatform::viewOf(to) != v) to = nullptr;
  if (!to) to = v->focusWidget() ? v->focusWidget() : v;
  const auto [key, mods] = qtkey(k);
  QTest::keyClick(to, key, mods);
  return true;
}

Refusal ReplayFront::key(Window& w, zen::Key k) {
  settle();
  if (Refusal r = game_.keyrefusal(w); r != Refusal::None) {
    if (verifying && r == Refusal::WindowDisabled && !game_.boxup())
      if (WindowView* v = port_.view(w); v && v->isVisible() && !blocked(v))
        fault(w.name + ": the game's window is disabled but its widgets take keys");
    return r;
  }
  const std::size_t mark = port_.passed.size();
  Refusal r = Refusal::None;
  if (!press(w, k) || !took(mark, w, nullptr, w.name, r)) r = game_.key(w, k);
  settle();
  verify();
  return r;
}

Refusal ReplayFront::menu(Window& w, Control* title, zen::MenuReport report) {
  settle();
  const std::string name = nameof(w, title);
  Refusal refused = title ? game_.refusal(w, *title) : game_.keyrefusal(w);
  if (refused != Refusal::None) {
    if (title) checkrefusal(w, *title, refused);
    return refused;
  }
  const std::size_t mark = port_.passed.size();
  Refusal r = Refusal::None;
  bool passes = true, performed = false;
  switch (report) {
    case zen::MenuReport::Press: performed = perform(w, *title); break;
    case zen::MenuReport::Slide: {
      // The pointer onto the title, through the window as the window system delivers it, so
      // that the open drop-down sees it first. With none open, or onto the open one, nothing
      // happens and nothing is passed on.
      passes = w.openmenu && w.openmenu != title;
      WindowView* v = port_.view(w);
      QMenuBar* bar = v ? v->menuBar() : nullptr;
      QAction* a = v ? v->actionOf(*title) : nullptr;
      if (!passes) break;
      if (!bar || !a || bar->actionGeometry(a).isEmpty()) {
        fault(name + ": the game takes a slide but its title is not on the menu bar");
        break;
      }
      QTest::mouseMove(v->windowHandle(), bar->mapTo(v, bar->actionGeometry(a).center()));
      performed = true;
      break;
    }
    case zen::MenuReport::Keyboard: {
      // F10 opens the bar at its first title, Right moves along it to this one.
      performed = w.openmenu || press(w, zen::Key::F10);
      for (std::size_t i = 0; performed && w.openmenu != title && i < w.controls.size(); ++i) {
        settle();
        performed = press(w, zen::Key::Right);
      }
      if (performed && w.openmenu != title) fault(name + ": the keyboard does not reach the title");
      passes = performed && port_.passed.size() > mark;
      break;
    }
    case zen::MenuReport::Dismiss:
      // Escape closes an open drop-down; with none open nothing happens.
      passes = w.openmenu != nullptr;
      if (passes) performed = press(w, zen::Key::Escape);
      break;
  }
  if (!passes)
    r = game_.menu(w, title, report);
  else if (!performed || !took(mark, w, report == zen::MenuReport::Press || report == zen::MenuReport::Slide ? title : nullptr, name, r))
    r = game_.menu(w, title, report);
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
  // A window of a fixed size cannot be maximised on the screen: the game takes the state as it
  // is, and the window is restored from a minimised state, as it would be.
  const bool fixedmax = state == zen::WinState::Maximized && v && v->fixedSize();
  if (v && !v->retired()) {
    Qt::WindowStates s = v->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
    if (state == zen::WinState::Minimized) s |= Qt::WindowMinimized;
    if (state == zen::WinState::Maximized && !fixedmax) s |= Qt::WindowMaximized;
    const bool changes = s != v->windowState();
    port_.settingstate = true;
    v->setWindowState(s);
    port_.settingstate = false;
    port_.rethrow();
    if (changes && port_.passed.size() <= mark) fault(w.name + ": the window did not pass its new state on to the game");
  }
  // A window not on the screen, or already in that state: the game takes it as it is.
  if (port_.passed.size() <= mark || fixedmax) game_.statechanged(w, state);
  settle();
  verify();
}

void ReplayFront::msgbox(zen::Title title, std::string_view text, zen::Buttons buttons, zen::Answer answer) {
  heartbeat();
  // The game's own wait is the driver's; the box on the screen gets a wait of its own, which
  // the click on its button completes.
  zen::Wait shown(game_, zen::Wait::Kind::Box);
  shown.title = title;
  shown.text = text;
  shown.buttons = buttons;
  port_.msgbox(shown);
  auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
  if (!box || !box->isVisible()) {
    fault("the message box \"" + std::string(text) + "\" is not on the screen");
  } else {
    if (box->windowTitle() != uiText(title.text) || box->text() != uiText(text))
      fault("the message box shows \"" + box->windowTitle().toStdString() + "\" \"" + box->text().toStdString() +
            "\" for \"" + std::string(title.text) + "\" \"" + std::string(text) + "\"");
    QAbstractButton* b = box->button(buttonof(answer));
    if (!b || !b->isVisible() || !b->isEnabled()) {
      fault("the message box \"" + std::string(text) + "\" has no button " + answertext(answer));
      b = box->defaultButton();
    }
    if (b) QTest::mouseClick(b, Qt::LeftButton);
    if (box->isVisible()) fault("the message box \"" + std::string(text) + "\" stays open after its button was clicked");
  }
  if (!shown.completed()) {
    port_.dropped(shown);
    fault("the message box \"" + std::string(text) + "\" took no answer for " + answertext(answer));
  } else if (shown.answer() != answer) {
    fault("the message box \"" + std::string(text) + "\" answered " + answertext(shown.answer()) + " for " +
          answertext(answer));
  }
}

}  // namespace zenqt
