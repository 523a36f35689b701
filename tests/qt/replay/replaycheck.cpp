// The replay's checker: after every action, each shown window's widgets compared with the game's
// data, and a refused action checked against what its widget shows.
#include <QAction>
#include <QMenu>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

#include "qt/japanese.h"
#include "qt/widgets.h"
#include "qt/windowview.h"
#include "tests/qt/replay/replayfront.h"

namespace zenqt {

using zen::Control;
using zen::Kind;
using zen::Refusal;
using zen::Window;

namespace {

// Whether the control is shown and enabled, its frame (or menu title) with it, as the game
// decides whether a click can reach it.
bool shownin(const Window& w, const Control& c, bool enabledtoo) {
  // The walk starts at the control itself and climbs one parent per turn, so one hidden or
  // disabled ancestor is enough to return false. The limit of eight levels ends the walk even if
  // containers name each other in a circle.
  const Control* up = &c;
  for (int depth = 0; up && depth < 8; ++depth) {
    if (!up->visible || (enabledtoo && !up->enabled)) return false;
    // A menu entry hangs under the title named in its menu field, any other control under its
    // container. An empty name marks the outermost level and ends the walk.
    const std::string& parent = up->kind == Kind::Menu ? up->menu : up->container;
    up = parent.empty() ? nullptr : w.find(parent);
  }
  return true;
}

}  // namespace

// A refused action is not performed: a player could not have made it. The widget must then
// show why, as the game's data does.
void ReplayFront::checkrefusal(Window& w, Control& c, Refusal r) {
  if (!verifying) return;
  WindowView* v = port_.view(w);
  const std::string name = nameof(w, &c);
  switch (r) {
    // Only a view on the screen can contradict the game here: if it is hidden, no click reaches it
    // whether it is covered or not.
    case Refusal::WindowDisabled:
      if (v && v->isVisible() && !blocked(v)) fault(name + ": the game's window is disabled but its widgets take clicks");
      break;
    case Refusal::Hidden:
    case Refusal::Disabled: {
      // With the view missing, hidden or covered, no click gets through to the widget, so its own
      // flags prove nothing.
      if (!v || !v->isVisible() || blocked(v)) break;
      bool open = false;
      if (c.kind == Kind::Menu) {
        QAction* a = v->actionOf(c);
        open = a && a->isVisible() && a->isEnabled();
        // An entry is reached through its title's drop-down, so it counts as open to a click only
        // if the title's action is visible and enabled as well.
        if (open && !c.menu.empty()) {
          const Control* title = w.find(c.menu);
          QAction* t = title ? v->actionOf(*title) : nullptr;
          open = t && t->isVisible() && t->isEnabled();
        }
      } else if (QWidget* x = v->widgetOf(c)) {
        // Qt's isVisible and isEnabled already take the parent widgets into account, so no climb
        // through the frames is needed here.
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

// Callers run settle() first, since queued layouts and deferred deletions would otherwise show up
// as differences. Faults are collected rather than thrown, so one pass can report several.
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
    // The two flags must be opposites: equal values mean either an enabled window that is covered
    // or a disabled one that is not.
    if (blocked(v) == w->enabled)
      fault(w->name + std::string(w->enabled ? ": the game's window is enabled but its widgets are covered"
                                             : ": the game's window is disabled but its widgets take clicks"));
    // The keyboard: the focus where the game has it (on the window itself when on no control),
    // and the drop-down open that the game has open.
    if (w->enabled && !game_.boxup()) {
      // While a message box is up this check is skipped. focusWidget() gives the window's own
      // remembered focus, so the window need not be the active one.
      QWidget* want = w->focus ? v->widgetOf(*w->focus) : v;
      QWidget* has = v->focusWidget();
      if (has != want)
        fault(w->name + ": the focus is on " + (has ? has->objectName().toStdString() : std::string("nothing")) +
              ", the game's on " + (w->focus ? w->focus->key() : std::string("the window")));
    }
    for (Control& c : w->controls) {
      QMenu* m = c.kind == Kind::Menu ? v->menuOf(c) : nullptr;
      // The game keeps one open title per window, so comparing its address with each title also
      // catches a second drop-down left open.
      if (m && m->isVisible() != (w->openmenu == &c))
        fault(nameof(*w, &c) + (m->isVisible() ? ": its drop-down is open, the game's closed" : ": its drop-down is closed, the game's open"));
      if (m && m->isVisible() && w->menuitem && m->activeAction() != v->actionOf(*w->menuitem))
        fault(nameof(*w, &c) + ": its drop-down highlights another entry than the game's " + w->menuitem->key());
    }
    for (Control& c : w->controls) {
      const std::string name = nameof(*w, &c);
      // The game's text goes through uiText before the comparison, because the widgets hold the
      // converted form; the fault message quotes the unconverted data.
      auto differs = [&](const char* what, const QString& shown, const std::string& data) {
        if (shown != uiText(data))
          fault(name + ": its " + what + " reads \"" + shown.toStdString() + "\", the game's \"" + data + "\"");
      };
      if (c.kind == Kind::Menu) {
        QAction* a = v->actionOf(c);
        if (!a) continue;
        differs("caption", a->text(), c.caption);
        // An entry is compared by its own two flags, without its title's.
        if (a->isEnabled() != c.enabled || a->isVisible() != c.visible)
          fault(name + ": its menu entry's enabled and visible flags differ from the game's");
        continue;
      }
      QWidget* x = v->widgetOf(c);
      if (!x) continue;
      // isVisibleTo(v) counts hidden frames between the widget and its window, as shownin does. A
      // visible control in a hidden frame gives false on both sides and is no fault. After a
      // mismatch the contents are not compared.
      if (x->isVisibleTo(v) != shownin(*w, c, false)) {
        fault(name + (x->isVisibleTo(v) ? ": the game hides it but its widget is shown" : ": the game shows it but its widget is hidden"));
        continue;
      }
      if (c.kind != Kind::Label && c.kind != Kind::Image && c.kind != Kind::Shape && c.kind != Kind::Line &&
          x->isEnabled() != shownin(*w, c, true) && shownin(*w, c, false))
        fault(name + (x->isEnabled() ? ": the game disables it but its widget is enabled" : ": the game enables it but its widget is disabled"));
      // The casts below are unchecked: each case relies on widgetOf returning the widget class
      // that belongs to the kind.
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
          // The counts are compared first, so the loop never indexes past the end of either list;
          // it stops at the first differing line.
          bool same = l->count() == static_cast<int>(c.items.size());
          for (int i = 0; same && i < l->count(); ++i) same = l->item(i)->text() == uiText(c.items[static_cast<std::size_t>(i)]);
          if (!same) fault(name + ": its list differs from the game's");
          // Scrolled where the game has it: its bar, and the line at its top.
          if (l->verticalScrollBar()->value() != c.topindex)
            fault(name + ": the list is scrolled to line " + std::to_string(l->verticalScrollBar()->value()) + ", the game's " +
                  std::to_string(c.topindex));
          else if (same && l->count() > 0 && l->isVisible()) {
            const QModelIndex top = l->indexAt(QPoint(1, 1));
            if (top.row() != c.topindex)
              fault(name + ": its first line shown is " + std::to_string(top.row()) + ", the game's " + std::to_string(c.topindex));
            // One pixel above the lower edge, so a line that is only partly visible there still
            // counts as shown.
            const QModelIndex last = l->indexAt(QPoint(1, l->viewport()->height() - 1));
            // No line lies at that point when the list ends higher up, and its last line is used
            // instead. With 10 items, topindex 7 and room for 5 lines, shown is 9 - 7 + 1 = 3 and
            // want is min(5, 10 - 7) = 3.
            const int shown = (last.isValid() ? last.row() : l->count() - 1) - top.row() + 1;
            const int want = std::min(zen::listrows(*w, c), static_cast<int>(c.items.size()) - c.topindex);
            if (shown != want) fault(name + ": it shows " + std::to_string(shown) + " lines, the game " + std::to_string(want));
          }
          break;
        }
        case Kind::HScroll: {
          auto* s = static_cast<QScrollBar*>(x);
          // The range is compared along with the value, because a Qt scroll bar clamps its value
          // to its own minimum and maximum.
          if (s->value() != c.value || s->minimum() != c.min || s->maximum() != c.max)
            fault(name + ": the bar shows " + std::to_string(s->value()) + " of " + std::to_string(s->minimum()) + ".." +
                  std::to_string(s->maximum()) + ", the game " + std::to_string(c.value) + " of " + std::to_string(c.min) +
                  ".." + std::to_string(c.max));
          break;
        }
        case Kind::Image:
          // Pictures are compared by name, not by their pixels.
          if (static_cast<ImageBox*>(x)->pictureName() != c.picture)
            fault(name + ": it shows the picture \"" + static_cast<ImageBox*>(x)->pictureName() + "\", the game \"" + c.picture + "\"");
          break;
        case Kind::Picture: {
          auto* p = static_cast<PictureBox*>(x);
          // Only the number of drawing steps is compared, not what they draw.
          if (p->drawn() != c.drawing.size()) fault(name + ": its drawing is behind the game's");
          break;
        }
        // Shapes and lines have no contents to compare beyond the visibility checked above, and
        // menus have already left the loop.
        case Kind::Shape:
        case Kind::Line:
        case Kind::Timer:
        case Kind::Menu:
          break;
      }
    }
  }
}

}  // namespace zenqt
