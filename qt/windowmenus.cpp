// A window's menu bar and keyboard: the bar built from the menu controls, what the pointer does
// on it reported to the game, and the focus and open drop-down applied as the game has them.
#include "qt/windowview.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QSignalBlocker>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "qt/japanese.h"
#include "qt/qtplatform.h"
#include "qt/widgets.h"

namespace zenqt {

using zen::Control;
using zen::Kind;

// The menu bar: titles (no `menu`) in order, each with the entries that name it; a title
// without entries is an action of the bar itself.
void WindowView::buildMenus() {
  if (!menubar_) return;
  QSet<QString> parents;
  for (const Item& it : items_)
    if (it.c->kind == Kind::Menu && !it.c->menu.empty()) parents.insert(QString::fromStdString(it.c->menu));
  QHash<QString, QMenu*> menus;
  for (Item& it : items_) {
    Control* c = it.c;
    if (c->kind != Kind::Menu) continue;
    QString name = QString::fromStdString(c->name);
    QMenu* owner = c->menu.empty() ? nullptr : menus.value(QString::fromStdString(c->menu));
    if (parents.contains(name)) {
      QMenu* m = owner ? owner->addMenu(QString()) : menubar_->addMenu(QString());
      m->setObjectName(name);
      connect(m, &QMenu::aboutToHide, this, [this, c] { menuHidden(c); });
      menus.insert(name, m);
      it.menu = m;
      it.action = m->menuAction();
    } else {
      QAction* a = owner ? owner->addAction(QString()) : menubar_->addAction(QString());
      a->setObjectName(name);
      connect(a, &QAction::triggered, this, [this, c] { click(c); });
      it.action = a;
    }
  }
  menubar_->installEventFilter(this);
}

// A drop-down that closed by itself (a click beside it, or a choice from it, which comes next):
// once back in the event loop, the game is told, unless it closed the drop-down meanwhile.
void WindowView::menuHidden(Control* title) {
  if (applying_ || retired_) return;
  QTimer::singleShot(0, this, [this, title] {
    if (!retired_ && w_.openmenu == title && !menuShownFor(title)) port_.menu(w_, nullptr, zen::MenuReport::Dismiss);
  });
}

bool WindowView::menuShownFor(const Control* title) const {
  QMenu* m = title ? menuOf(*title) : nullptr;
  return m && m->isVisible();
}

Control* WindowView::titleAt(QPoint p) const {
  QAction* a = menubar_ ? menubar_->actionAt(p) : nullptr;
  if (!a) return nullptr;
  for (const Item& it : items_)
    if (it.action == a && it.c->menu.empty()) return it.c;
  return nullptr;
}

// The menu bar reports to the game what the pointer does on it, and does nothing by itself: a
// press on a title, the pointer moving onto another title while a drop-down is open (an open
// drop-down passes the pointer's events over the bar on to it), a press beside the titles.
bool WindowView::menuBarEvent(QEvent* e) {
  switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
      auto* me = static_cast<QMouseEvent*>(e);
      if (me->button() != Qt::LeftButton || retired_) return true;
      if (Control* title = titleAt(me->position().toPoint()))
        port_.menu(w_, title, zen::MenuReport::Press);
      else if (w_.openmenu)
        port_.menu(w_, nullptr, zen::MenuReport::Dismiss);
      return true;
    }
    case QEvent::MouseMove: {
      if (!w_.openmenu || retired_) return false;  // the bar's own highlight under the pointer
      Control* title = titleAt(static_cast<QMouseEvent*>(e)->position().toPoint());
      if (title && title != w_.openmenu) port_.menu(w_, title, zen::MenuReport::Slide);
      return true;
    }
    case QEvent::MouseButtonRelease: return true;
    default: return false;
  }
}

void WindowView::key(zen::Key k, bool repeat) {
  if (!retired_) port_.key(w_, k, repeat);
}

// The keyboard as the game has it: the focus on its control (on the window itself when none has
// it, on the cover of a disabled window), the drop-down that is open and its entry reached.
void WindowView::applyKeyboard() {
  if (menubar_) {
    QMenu* want = w_.openmenu ? menuOf(*w_.openmenu) : nullptr;
    for (Item& it : items_)
      if (it.menu && it.menu != want && it.menu->isVisible()) it.menu->hide();
    QAction* title = w_.openmenu ? actionOf(*w_.openmenu) : nullptr;
    if (isVisible() && title && (want ? !want->isVisible() : menubar_->activeAction() != title))
      menubar_->setActiveAction(title);  // opens its drop-down, if it has one
    else if (!title && menubar_->activeAction())
      menubar_->setActiveAction(nullptr);
    if (want && want->isVisible() && w_.menuitem) {
      QAction* entry = actionOf(*w_.menuitem);
      if (entry && want->activeAction() != entry) want->setActiveAction(entry);
    }
  }
  QWidget* focus = w_.focus ? widgetOf(*w_.focus) : nullptr;
  if (!w_.enabled) focus = blocker_;  // the keys still come, and the game refuses them
  if (!focus || !focus->isEnabled() || !focus->isVisibleTo(this)) focus = this;
  if (focusWidget() != focus) focus->setFocus(Qt::TabFocusReason);
}

int WindowView::menuHeight() const {
  if (!menubar_) return 0;
  int h = menubar_->heightForWidth(px(w_.width));
  return h > 0 ? h : menubar_->sizeHint().height();
}

void WindowView::applyMenu(Item& it) {
  if (!it.action) return;
  Control& c = *it.c;
  Applied& a = it.a;
  bool first = !a.init;
  if (first || c.caption != a.caption) {
    it.action->setText(uiText(c.caption));
    a.caption = c.caption;
  }
  if (first || c.enabled != a.enabled) {
    it.action->setEnabled(c.enabled);
    a.enabled = c.enabled;
  }
  if (first || c.visible != a.visible) {
    it.action->setVisible(c.visible);
    a.visible = c.visible;
  }
  a.init = true;
}

}  // namespace zenqt
