// A top-level window built from the window data: one builder per kind of control, then a sync
// that applies only what changed since the last one.
#include "qt/windowview.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QSignalBlocker>
#include <algorithm>

#include "qt/japanese.h"
#include "qt/qtplatform.h"
#include "qt/widgets.h"

namespace zenqt {

using zen::Control;
using zen::Kind;

namespace {

// The kinds that are windows of their own in the classic toolkit: they lie above the
// graphical ones (labels, images, shapes, lines), which are drawn on their container.
bool windowed(Kind k) {
  return k == Kind::Button || k == Kind::Option || k == Kind::Frame || k == Kind::ListBox ||
         k == Kind::HScroll || k == Kind::Picture;
}

Qt::Alignment alignment(zen::Align a) {
  switch (a) {
    case zen::Align::Right: return Qt::AlignRight | Qt::AlignTop;
    case zen::Align::Center: return Qt::AlignHCenter | Qt::AlignTop;
    case zen::Align::Left: break;
  }
  return Qt::AlignLeft | Qt::AlignTop;
}

}  // namespace

WindowView::WindowView(QtPlatform& port, zen::Window& w, QWidget* owner)
    : QWidget(owner, owner ? Qt::Dialog : Qt::Window), port_(port), w_(w) {
  setObjectName(QString::fromStdString(w.name));
  wa_.flags = flagsFor();
  setWindowFlags(wa_.flags);

  bool menus = std::any_of(w.controls.begin(), w.controls.end(), [](const Control& c) { return c.kind == Kind::Menu; });
  if (menus) {
    menubar_ = new QMenuBar(this);
    menubar_->setNativeMenuBar(false);  // the menu bar is part of the window's layout
  }
  client_ = new QWidget(this);
  client_->setObjectName(QStringLiteral("client"));
  client_->setAutoFillBackground(true);

  items_.reserve(w.controls.size());
  for (Control& c : w.controls) {
    Item it;
    it.c = &c;
    it.widget = create(c, client_);
    if (it.widget) it.widget->setObjectName(QString::fromStdString(c.key()));
    index_.insert(&c, static_cast<int>(items_.size()));
    items_.push_back(std::move(it));
  }
  // Controls inside a frame or a picture box are placed relative to it.
  for (Item& it : items_) {
    if (!it.widget || it.c->container.empty()) continue;
    Control* box = w.find(it.c->container);
    QWidget* parent = box ? widgetOf(*box) : nullptr;
    if (parent && parent != it.widget) it.widget->setParent(parent);
  }
  for (Item& it : items_)
    if (it.widget && windowed(it.c->kind)) it.widget->raise();
  buildMenus();

  blocker_ = new Blocker(this);
  blocker_->hide();
  sync();
}

Qt::WindowFlags WindowView::flagsFor() const {
  // A window with an owner is its dialog: window managers keep it above its owner.
  Qt::WindowFlags f = parentWidget() ? Qt::Dialog : Qt::Window;
  if (w_.border == zen::Border::None || !w_.titlebar) return f | Qt::FramelessWindowHint;
  f |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  if (w_.controlbox) {
    f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (w_.minbutton) f |= Qt::WindowMinimizeButtonHint;
    if (w_.maxbutton) f |= Qt::WindowMaximizeButtonHint;
  }
  return f;
}

QWidget* WindowView::create(Control& c, QWidget* parent) {
  Control* cp = &c;
  switch (c.kind) {
    case Kind::Label: {
      auto* l = new GameLabel(parent);
      l->setTextFormat(Qt::PlainText);
      l->setIndent(0);  // the text starts at the border, not half an "x" inside it
      connect(new Clicks(l), &Clicks::clicked, this, [this, cp] { click(cp); });
      return l;
    }
    case Kind::Button: {
      auto* b = new QPushButton(parent);
      b->setAutoDefault(false);
      connect(b, &QPushButton::clicked, this, [this, cp] { click(cp); });
      return b;
    }
    case Kind::Option: {
      auto* o = new OptionButton(parent);
      connect(o, &OptionButton::clicked, this, [this, cp] { click(cp); });
      return o;
    }
    case Kind::Frame:
      return new QGroupBox(parent);
    case Kind::ListBox: {
      auto* l = new QListWidget(parent);
      l->setUniformItemSizes(true);
      connect(l, &QListWidget::itemClicked, this, [this, cp] { click(cp); });
      return l;
    }
    case Kind::HScroll: {
      auto* s = new QScrollBar(Qt::Horizontal, parent);
      s->setTracking(false);  // the change event comes when the thumb is let go, not while dragging
      connect(s, &QScrollBar::valueChanged, this, [this, cp](int v) { scrolled(cp, v); });
      return s;
    }
    case Kind::Image: {
      auto* i = new ImageBox(parent);
      connect(new Clicks(i), &Clicks::clicked, this, [this, cp] { click(cp); });
      return i;
    }
    case Kind::Picture: {
      auto* p = new PictureBox(parent);
      connect(new Clicks(p), &Clicks::clicked, this, [this, cp] { click(cp); });
      return p;
    }
    case Kind::Shape:
      return new ShapeBox(parent);
    case Kind::Line:
      return new LineWidget(parent);
    case Kind::Timer:
    case Kind::Menu:
      break;
  }
  return nullptr;
}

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
      // Opening a drop-down is the title's click.
      connect(m, &QMenu::aboutToShow, this, [this, c] { click(c); });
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
}

QWidget* WindowView::widgetOf(const Control& c) const {
  int i = index_.value(&c, -1);
  return i < 0 ? nullptr : items_[static_cast<std::size_t>(i)].widget;
}

QAction* WindowView::actionOf(const Control& c) const {
  int i = index_.value(&c, -1);
  return i < 0 ? nullptr : items_[static_cast<std::size_t>(i)].action;
}

QMenu* WindowView::menuOf(const Control& c) const {
  int i = index_.value(&c, -1);
  return i < 0 ? nullptr : items_[static_cast<std::size_t>(i)].menu;
}

void WindowView::sync() {
  if (retired_) return;
  applying_ = true;
  // Menus first: the menu bar's height enters the window's size.
  for (Item& it : items_)
    if (it.c->kind == Kind::Menu) applyMenu(it);
  applyWindow();
  for (Item& it : items_)
    if (it.c->kind != Kind::Menu) applyControl(it);
  // Shown or hidden last, so a window appears with every control already in place.
  if (!wa_.init || w_.visible != wa_.visible) {
    wa_.visible = w_.visible;
    setVisible(w_.visible);
  }
  if (w_.windowstate != wa_.state && isVisible()) {
    wa_.state = w_.windowstate;
    switch (w_.windowstate) {
      case zen::WinState::Minimized: showMinimized(); break;
      case zen::WinState::Maximized: showMaximized(); break;
      case zen::WinState::Normal: showNormal(); break;
    }
  }
  wa_.init = true;
  applying_ = false;
}

int WindowView::menuHeight() const {
  if (!menubar_) return 0;
  int h = menubar_->heightForWidth(px(w_.width));
  return h > 0 ? h : menubar_->sizeHint().height();
}

void WindowView::layoutFrame() {
  int mh = menuHeight();
  if (menubar_) menubar_->setGeometry(0, 0, width(), mh);
  client_->setGeometry(0, mh, width(), height() - mh);
  blocker_->setGeometry(rect());
}

void WindowView::applyWindow() {
  bool first = !wa_.init;
  Qt::WindowFlags flags = flagsFor();
  if (flags != wa_.flags) {
    bool shown = isVisible();
    setWindowFlags(flags);
    wa_.flags = flags;
    if (shown) show();
  }
  if (first || w_.caption != wa_.caption) {
    setWindowTitle(uiText(w_.caption));
    wa_.caption = w_.caption;
  }
  if (first || w_.backcolor != wa_.back) {
    QPalette pal;
    QColor back = toColor(w_.backcolor);
    if (back.isValid()) pal.setColor(QPalette::Window, back);
    client_->setPalette(pal);
    wa_.back = w_.backcolor;
  }
  if (first || w_.font.family != wa_.family || w_.font.size != wa_.size || w_.font.bold != wa_.bold) {
    client_->setFont(gameFont(w_.font.family, w_.font.size, w_.font.bold));
    wa_.family = w_.font.family;
    wa_.size = w_.font.size;
    wa_.bold = w_.font.bold;
  }
  int mh = menuHeight();
  if (first || w_.width != wa_.width || w_.height != wa_.height || mh != wa_.menuh) {
    // The window's width and height are its client area; a menu bar comes on top of it.
    QSize size(px(w_.width), px(w_.height) + mh);
    if (w_.border == zen::Border::Sizable && w_.titlebar) {
      setMinimumSize(0, 0);
      setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
      resize(size);
    } else {
      setFixedSize(size);
    }
    layoutFrame();
    wa_.width = w_.width;
    wa_.height = w_.height;
    wa_.menuh = mh;
  }
  if (first || w_.left != wa_.left || w_.top != wa_.top) {
    move(px(w_.left), px(w_.top));
    wa_.left = w_.left;
    wa_.top = w_.top;
  }
  if (first || w_.enabled != wa_.enabled) {
    setBlocked(!w_.enabled);
    wa_.enabled = w_.enabled;
  }
}

void WindowView::setBlocked(bool blocked) {
  if (blocked) {
    focusBeforeBlock_ = focusWidget();
    blocker_->setGeometry(rect());
    blocker_->show();
    blocker_->raise();
    blocker_->setFocus();
  } else {
    blocker_->hide();
    if (focusBeforeBlock_) focusBeforeBlock_->setFocus();
    focusBeforeBlock_ = nullptr;
  }
}

void WindowView::applyControl(Item& it) {
  QWidget* w = it.widget;
  if (!w) return;
  Control& c = *it.c;
  Applied& a = it.a;
  bool first = !a.init;

  bool moved = first || c.left != a.left || c.top != a.top || c.width != a.width || c.height != a.height;
  if (moved) {
    if (c.kind == Kind::Line) {
      QPoint p1(px(c.left), px(c.top)), p2(px(c.left + c.width), px(c.top + c.height));
      w->setGeometry(QRect(QPoint(std::min(p1.x(), p2.x()), std::min(p1.y(), p2.y())),
                           QPoint(std::max(p1.x(), p2.x()), std::max(p1.y(), p2.y()))));
    } else {
      w->setGeometry(px(c.left), px(c.top), px(c.width), px(c.height));
    }
    a.left = c.left;
    a.top = c.top;
    a.width = c.width;
    a.height = c.height;
  }
  if (first || c.enabled != a.enabled) {
    w->setEnabled(c.enabled);
    a.enabled = c.enabled;
  }
  const std::string& family = c.font.family.empty() ? w_.font.family : c.font.family;
  double size = c.font.size > 0 ? c.font.size : w_.font.size;
  bool refont = first || family != a.family || size != a.size || c.font.bold != a.bold;
  if (refont) {
    w->setFont(gameFont(family, size, c.font.bold));
    a.family = family;
    a.size = size;
    a.bold = c.font.bold;
  }
  if (first || c.forecolor != a.fore || c.backcolor != a.back || c.transparent != a.transparent ||
      (c.kind == Kind::Line && moved)) {
    applyColors(it);
    a.fore = c.forecolor;
    a.back = c.backcolor;
    a.transparent = c.transparent;
  }
  bool caption = first || c.caption != a.caption;

  switch (c.kind) {
    case Kind::Label: {
      auto* l = static_cast<GameLabel*>(w);
      if (caption) l->setText(uiText(c.caption));
      if (first || c.align != a.align) l->setAlignment(alignment(c.align));
      if (first || c.border != a.border) {
        l->setFrameStyle(c.border ? (QFrame::Panel | QFrame::Sunken) : QFrame::NoFrame);
        l->setLineWidth(1);
      }
      if (caption || moved || refont || c.border != a.border) l->fit();
      break;
    }
    case Kind::Button:
      if (caption) static_cast<QPushButton*>(w)->setText(uiText(c.caption));
      break;
    case Kind::Option: {
      auto* o = static_cast<OptionButton*>(w);
      if (caption) o->setText(uiText(c.caption));
      if (first || c.value != a.value) {
        QSignalBlocker block(o);
        o->setChecked(c.value == 1);
      }
      break;
    }
    case Kind::Frame:
      if (caption) static_cast<QGroupBox*>(w)->setTitle(uiText(c.caption));
      break;
    case Kind::ListBox:
      if (first || c.items != a.items) {
        auto* l = static_cast<QListWidget*>(w);
        std::size_t keep = 0;
        if (c.items.size() >= a.items.size() && std::equal(a.items.begin(), a.items.end(), c.items.begin()))
          keep = a.items.size();  // lines were only added: add just those
        else
          l->clear();
        for (std::size_t i = keep; i < c.items.size(); ++i) l->addItem(uiText(c.items[i]));
        a.items = c.items;
      }
      break;
    case Kind::HScroll:
      if (first || c.min != a.min || c.max != a.max || c.smallchange != a.smallchange ||
          c.largechange != a.largechange || c.value != a.value) {
        auto* s = static_cast<QScrollBar*>(w);
        QSignalBlocker block(s);  // the game set it: no change event
        s->setRange(c.min, c.max);
        s->setSingleStep(c.smallchange);
        s->setPageStep(c.largechange);
        s->setValue(c.value);
        s->setSliderPosition(c.value);
      }
      break;
    case Kind::Image:
      static_cast<ImageBox*>(w)->set(c.picture, c.stretch, c.border);
      break;
    case Kind::Picture:
      static_cast<PictureBox*>(w)->apply(c);
      break;
    case Kind::Shape:
    case Kind::Line:
    case Kind::Timer:
    case Kind::Menu:
      break;
  }
  if (caption) a.caption = c.caption;
  a.align = c.align;
  a.border = c.border;
  a.value = c.value;
  a.min = c.min;
  a.max = c.max;
  a.smallchange = c.smallchange;
  a.largechange = c.largechange;

  // Visible last: a control appears already filled in.
  if (first || c.visible != a.visible) {
    w->setVisible(c.visible);
    a.visible = c.visible;
  }
  a.init = true;
}

void WindowView::applyColors(Item& it) {
  Control& c = *it.c;
  QWidget* w = it.widget;
  QColor fore = toColor(c.forecolor), back = toColor(c.backcolor);
  QPalette pal;  // only the roles set here override those the widget inherits
  auto setFore = [&](QPalette::ColorRole role) {
    if (!fore.isValid()) return;
    // Active and inactive only: a disabled control keeps the toolkit's greyed text.
    pal.setColor(QPalette::Active, role, fore);
    pal.setColor(QPalette::Inactive, role, fore);
  };
  switch (c.kind) {
    case Kind::Label:
    case Kind::Option:
    case Kind::Frame:
      setFore(QPalette::WindowText);
      // A transparent control shows its container through; an opaque one its own colour, or
      // the toolkit's face colour for kDefault.
      w->setAutoFillBackground(!c.transparent);
      if (!c.transparent) pal.setColor(QPalette::Window, back.isValid() ? back : QApplication::palette().color(QPalette::Window));
      break;
    case Kind::Button:
      setFore(QPalette::ButtonText);
      if (back.isValid()) pal.setColor(QPalette::Button, back);
      break;
    case Kind::ListBox:
      setFore(QPalette::Text);
      if (back.isValid()) pal.setColor(QPalette::Base, back);
      break;
    case Kind::Shape:
      static_cast<ShapeBox*>(w)->set(fore.isValid() ? fore : QColor(Qt::black),
                                     !c.transparent && back.isValid() ? back : QColor());
      return;
    case Kind::Line:
      static_cast<LineWidget*>(w)->set(fore.isValid() ? fore : QColor(Qt::black), (c.width >= 0) == (c.height >= 0));
      return;
    default:
      return;  // images and picture boxes paint their own colours
  }
  w->setPalette(pal);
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

void WindowView::click(Control* c) {
  if (retired_ || applying_) return;
  port_.click(w_, *c);
}

void WindowView::scrolled(Control* c, int value) {
  if (retired_ || applying_) return;
  port_.scroll(w_, *c, value);
  // Refused or clamped: the bar shows the game's value again.
  if (retired_) return;
  auto* s = static_cast<QScrollBar*>(widgetOf(*c));
  if (s && s->value() != c->value) {
    QSignalBlocker block(s);
    s->setValue(c->value);
  }
}

void WindowView::retire() {
  retired_ = true;
  for (Item& it : items_)
    if (it.c->kind == Kind::Picture && it.widget) static_cast<PictureBox*>(it.widget)->forget();
  hide();
}

void WindowView::closeEvent(QCloseEvent* e) {
  // What closing does is the game's to decide; the window itself never just closes.
  e->ignore();
  if (!retired_) port_.closebox(w_);
}

void WindowView::changeEvent(QEvent* e) {
  if (e->type() == QEvent::WindowStateChange && !retired_) {
    Qt::WindowStates st = windowState();
    zen::WinState s = (st & Qt::WindowMinimized)   ? zen::WinState::Minimized
                      : (st & Qt::WindowMaximized) ? zen::WinState::Maximized
                                                   : zen::WinState::Normal;
    port_.statechanged(w_, s);
    wa_.state = w_.windowstate;
  }
  QWidget::changeEvent(e);
}

void WindowView::moveEvent(QMoveEvent* e) {
  // The player moved the window: the game places its dialogs by the main window's position.
  // A coordinate that is still the same pixel keeps its twips.
  if (!retired_ && !applying_ && isVisible() && e->spontaneous() && (px(w_.left) != x() || px(w_.top) != y())) {
    port_.moved(w_, px(w_.left) != x() ? twips(x()) : w_.left, px(w_.top) != y() ? twips(y()) : w_.top);
    wa_.left = w_.left;
    wa_.top = w_.top;
  }
  QWidget::moveEvent(e);
}

void WindowView::resizeEvent(QResizeEvent* e) {
  layoutFrame();
  QWidget::resizeEvent(e);
}

}  // namespace zenqt
