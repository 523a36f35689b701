// A top-level window built from the window data: one builder per kind of control, then a sync
// that applies only what changed since the last one.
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
#include <QStyledItemDelegate>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <cstring>

#if ZENITRON_XCB
#include <QGuiApplication>
#if QT_CONFIG(xcb)
#include <xcb/xcb.h>
#endif
#endif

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

// A list's lines drawn as tall as the game makes them, so that it shows the lines the game says
// it shows.
class RowDelegate : public QStyledItemDelegate {
 public:
  RowDelegate(int row, QObject* parent) : QStyledItemDelegate(parent), row_(row) {}
  QSize sizeHint(const QStyleOptionViewItem& o, const QModelIndex& i) const override {
    QSize s = QStyledItemDelegate::sizeHint(o, i);
    s.setHeight(row_);
    return s;
  }

 private:
  int row_;
};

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
  client_->installEventFilter(this);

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
  // Qt moves the focus by no rule of its own (a click, Tab): the game says where it is, and
  // sync() puts it there.
  for (Item& it : items_)
    if (it.widget) it.widget->setFocusPolicy(Qt::NoFocus);
  linkCaptions();
  buildMenus();

  blocker_ = new Blocker(this);
  blocker_->hide();
  sync();
}

// A value box (a label with a border) is read out with its caption: the plain label that ends
// just above it, or just before it on its line, in the same container. Qt relates a label to
// the widget it is the buddy of.
void WindowView::linkCaptions() {
  constexpr int kSlack = 60, kGap = 240;  // twips
  for (Item& box : items_) {
    const Control& b = *box.c;
    if (b.kind != Kind::Label || !b.border || !box.widget) continue;
    Item* caption = nullptr;
    int best = kGap + 1;
    for (Item& it : items_) {
      const Control& a = *it.c;
      if (a.kind != Kind::Label || a.border || !it.widget || a.container != b.container || a.caption.empty()) continue;
      const bool columns = a.left < b.left + b.width && b.left < a.left + a.width;
      const bool rows = a.top < b.top + b.height && b.top < a.top + a.height;
      int gap = kGap + 1;
      if (columns && a.top + a.height <= b.top + kSlack) gap = b.top - (a.top + a.height);
      else if (rows && a.left + a.width <= b.left + kSlack) gap = b.left - (a.left + a.width);
      if (std::abs(gap) < best) {
        best = std::abs(gap);
        caption = &it;
      }
    }
    if (caption) static_cast<QLabel*>(caption->widget)->setBuddy(box.widget);
  }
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
      auto* b = new CommandButton(parent);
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
      l->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);  // its bar counts lines
      l->setItemDelegate(new RowDelegate(px(zen::listrowheight(w_, *cp)), l));
      connect(l, &QListWidget::itemClicked, this, [this, cp] { click(cp); });
      connect(l->verticalScrollBar(), &QScrollBar::valueChanged, this, [this, cp](int v) { listScrolled(cp, v); });
      return l;
    }
    case Kind::HScroll: {
      auto* s = new HScrollBar(parent);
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
      p->setAccessibleName(uiText(c.spoken));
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

bool WindowView::eventFilter(QObject* o, QEvent* e) {
  // The platform reports a window it has seen unmapped as no longer exposed.
  if (o == windowHandle() && e->type() == QEvent::Expose && !windowHandle()->isExposed()) unmapped_ = true;
  if (o == client_) {
    if (e->type() == QEvent::Hide) drawn_ = false;
    if (e->type() == QEvent::Paint && !drawn_) {
      drawn_ = true;
      QTimer::singleShot(0, this, &WindowView::drawn);  // once this paint has reached the screen
    }
    return QWidget::eventFilter(o, e);
  }
  if (o == menubar_ && menuBarEvent(e)) return true;
  return QWidget::eventFilter(o, e);
}

void WindowView::key(zen::Key k) {
  if (!retired_) port_.key(w_, k);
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
  if ((!wa_.init || w_.visible != wa_.visible) && (w_.visible || !linger_)) {
    wa_.visible = w_.visible;
    if (w_.visible) {
      // Shown again before X11 has reported it unmapped (a dialog closed and opened again at
      // once): Qt still holds the old window as mapped, and would set up a window about to be
      // mapped (its _NET_WM_STATE) on a mapped one. A new native window starts afresh.
      if (!unmapped_ && testAttribute(Qt::WA_WState_Created) && QGuiApplication::platformName() == QLatin1String("xcb"))
        destroy(true, false);
      setWindowType();
      static std::uint64_t shows = 0;
      shownAt_ = ++shows;
    }
    setVisible(w_.visible);
    if (w_.visible) {
      unmapped_ = false;
      watchNativeWindow();
    }
  }
  if (w_.windowstate != wa_.state && isVisible()) {
    wa_.state = w_.windowstate;
    switch (w_.windowstate) {
      case zen::WinState::Minimized: showMinimized(); break;
      case zen::WinState::Maximized:
        if (fixedSize())
          showNormal();  // on the screen as it was; the game keeps its state
        else
          showMaximized();
        break;
      case zen::WinState::Normal: showNormal(); break;
    }
  }
  applyKeyboard();
  wa_.init = true;
  applying_ = false;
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

void WindowView::layoutFrame() {
  int mh = menuHeight();
  // A fixed-size window that a compositor made larger keeps its contents as they are, at the
  // top left of the room it was given.
  const bool fixed = fixedSize();
  const int w = fixed ? std::min(width(), px(w_.width)) : width();
  if (menubar_) menubar_->setGeometry(0, 0, w, mh);
  client_->setGeometry(0, mh, w, fixed ? std::min(height() - mh, px(w_.height)) : height() - mh);
  blocker_->setGeometry(rect());
}

bool WindowView::fixedSize() const { return !(w_.border == zen::Border::Sizable && w_.titlebar); }

// The window's width and height are its client area; a menu bar comes on top of it.
void WindowView::applySize() {
  QSize size(px(w_.width), px(w_.height) + menuHeight());
  if (!fixedSize()) {
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    resize(size);
  } else if (!unfixed_) {
    setFixedSize(size);
  }
  layoutFrame();
}

// Watches the native window, which a show may have made anew: for its unmapping, and for a
// maximise asked of it by Qt's own title bar (a Wayland compositor's decoration drawn by the
// client has a maximise button on every window).
void WindowView::watchNativeWindow() {
  QWindow* h = windowHandle();
  if (!h) return;
  h->installEventFilter(this);
  connect(h, &QWindow::windowStateChanged, this, &WindowView::maximiseAsked, Qt::UniqueConnection);
}

namespace {
constexpr Qt::WindowStates kLarge = Qt::WindowMaximized | Qt::WindowFullScreen;
}

// A maximise asked of a fixed-size window on the client's side, before the platform has
// answered. A Wayland compositor answers it with a size of its choosing, and xdg-shell holds the
// window to exactly that size until it is normal again, however fixed its size: the window is
// made ready to take it before the answer comes (see compositorMaximised). Elsewhere the window
// manager may refuse, as the window's fixed size tells it to, and tell nothing: the window
// forgets the request.
void WindowView::maximiseAsked(Qt::WindowState) {
  QWindow* h = windowHandle();
  if (!h || !fixedSize() || retired_ || !(h->windowStates() & kLarge)) return;
  if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
    unfix();
    return;
  }
  QTimer::singleShot(0, this, [this] {
    QWindow* h = windowHandle();
    if (h && !(windowState() & kLarge) && (h->windowStates() & kLarge)) h->setWindowStates(windowState() & ~Qt::WindowActive);
  });
}

void WindowView::unfix() {
  if (unfixed_) return;
  unfixed_ = true;
  setMinimumSize(0, 0);
  setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

// The platform maximised a fixed-size window anyway: it takes the size it was given for that
// moment, its contents as they are at the top left, and asks to be normal again at once. Back to
// normal, it is fixed at its own size again.
void WindowView::compositorMaximised(Qt::WindowStates states) {
  if (states & kLarge) {
    unfix();
    QTimer::singleShot(0, this, [this] {
      QWindow* h = windowHandle();
      if (h && (h->windowStates() & kLarge)) h->setWindowStates(h->windowStates() & ~kLarge);
    });
  } else {
    if (unfixed_) {
      unfixed_ = false;
      applySize();
    }
  }
}

// A window with a title bar but no buttons on it (no control box): window managers that honour
// the Motif hints Qt sets leave the buttons out; others (openbox) draw the minimise and
// maximise buttons of every dialog whatever the hints say, but not on a torn-off menu, which is
// the type such a small window opened from a menu is given here, a dialog behind it.
void WindowView::setWindowType() {
#if ZENITRON_XCB && QT_CONFIG(xcb)
  if (w_.border == zen::Border::None || !w_.titlebar || w_.controlbox) return;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (!x11 || !x11->connection()) return;
  xcb_connection_t* conn = x11->connection();
  auto atom = [conn](const char* name) {
    xcb_intern_atom_cookie_t cookie = xcb_intern_atom(conn, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(conn, cookie, nullptr);
    xcb_atom_t a = XCB_ATOM_NONE;
    if (reply) a = reply->atom;
    std::free(reply);
    return a;
  };
  const xcb_atom_t property = atom("_NET_WM_WINDOW_TYPE");
  const xcb_atom_t types[2] = {atom("_NET_WM_WINDOW_TYPE_MENU"), atom("_NET_WM_WINDOW_TYPE_DIALOG")};
  if (property == XCB_ATOM_NONE || types[0] == XCB_ATOM_NONE || types[1] == XCB_ATOM_NONE) return;
  // Before the window is mapped: window managers read the type when they take a window on.
  xcb_change_property(conn, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(winId()), property, XCB_ATOM_ATOM, 32,
                      2, types);
  xcb_flush(conn);
#endif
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
  const qreal dpr = devicePixelRatioF();
  if (first || w_.font.family != wa_.family || w_.font.size != wa_.size || w_.font.bold != wa_.bold || dpr != wa_.dpr) {
    client_->setFont(gameFont(w_.font.family, w_.font.size, w_.font.bold, dpr));
    wa_.dpr = dpr;
    wa_.family = w_.font.family;
    wa_.size = w_.font.size;
    wa_.bold = w_.font.bold;
  }
  int mh = menuHeight();
  if (first || w_.width != wa_.width || w_.height != wa_.height || mh != wa_.menuh) {
    applySize();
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
    blocker_->setGeometry(rect());
    blocker_->show();
    blocker_->raise();
  } else {
    blocker_->hide();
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
      // A line runs up to its end point, which it leaves out, as the classic toolkit drew lines:
      // so a line drawn to the edge of a shape ends on that edge.
      auto span = [](int from, int to) {
        int a = px(from), b = px(to);
        return b >= a ? std::pair{a, std::max(1, b - a)} : std::pair{b + 1, a - b};
      };
      auto [x, width] = span(c.left, c.left + c.width);
      auto [y, height] = span(c.top, c.top + c.height);
      w->setGeometry(x, y, width, height);
    } else if (c.kind == Kind::Shape) {
      // Its edges are rounded rather than its size, so it meets the lines drawn to them.
      int x = px(c.left), y = px(c.top);
      w->setGeometry(x, y, px(c.left + c.width) - x, px(c.top + c.height) - y);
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
  const qreal dpr = devicePixelRatioF();
  bool refont = first || family != a.family || size != a.size || c.font.bold != a.bold || dpr != a.dpr;
  if (refont) {
    w->setFont(gameFont(family, size, c.font.bold, dpr));
    a.family = family;
    a.size = size;
    a.bold = c.font.bold;
    a.dpr = dpr;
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
    case Kind::ListBox: {
      const bool wasEmpty = a.items.empty();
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
      if (first || moved || refont || c.items.empty() != wasEmpty) fitList(it);
      auto* l = static_cast<QListWidget*>(w);
      if (l->verticalScrollBar()->value() != c.topindex) {
        QSignalBlocker block(l->verticalScrollBar());  // the game scrolled it
        l->doItemsLayout();  // the bar's range for the lines just added
        l->verticalScrollBar()->setValue(c.topindex);
      }
      break;
    }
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

// A list box shows whole lines only, as the classic one did: it is made shorter by the part of
// a line that would show at its bottom. Its lines are one font high, so this holds whatever
// lines it gets.
void WindowView::fitList(Item& it) {
  auto* l = static_cast<QListWidget*>(it.widget);
  const int full = px(it.c->height), frame = 2 * l->frameWidth();
  int row = l->count() > 0 ? l->sizeHintForRow(0) : 0;
  int height = full;
  if (row > 0 && full > frame + row) height = frame + (full - frame) / row * row;
  if (l->height() != height) l->resize(l->width(), height);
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

// A wheel or a drag of a list's bar: the game keeps the first line shown.
void WindowView::listScrolled(Control* c, int top) {
  if (retired_ || applying_) return;
  port_.scroll(w_, *c, top);
  if (retired_) return;
  auto* l = static_cast<QListWidget*>(widgetOf(*c));
  if (l && l->verticalScrollBar()->value() != c->topindex) {
    QSignalBlocker block(l->verticalScrollBar());
    l->verticalScrollBar()->setValue(c->topindex);
  }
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

void WindowView::retire(bool hideNow) {
  retired_ = true;
  for (Item& it : items_)
    if (it.c->kind == Kind::Picture && it.widget) static_cast<PictureBox*>(it.widget)->forget();
  if (hideNow) hide();
}

void WindowView::closeEvent(QCloseEvent* e) {
  // What closing does is the game's to decide; the window itself never just closes.
  e->ignore();
  if (!retired_) port_.closebox(w_);
}

void WindowView::changeEvent(QEvent* e) {
  // A window that becomes active takes the keyboard at once, even where nothing had the focus.
  // A disabled one (a click on it gives it the window manager's focus) hands it on to its
  // dialog in front, as a disabled owner does on the desktop the game was made for: the
  // keyboard stays with the window that can answer it.
  if (e->type() == QEvent::ActivationChange && isActiveWindow() && !retired_) {
    if (w_.enabled)
      applyKeyboard();
    else
      QTimer::singleShot(0, this, [this] {
        if (!isActiveWindow() || w_.enabled) return;
        WindowView* front = nullptr;
        for (QObject* o : children())
          if (auto* d = qobject_cast<WindowView*>(o); d && d->isVisible() && !d->retired() && d->w_.enabled)
            if (!front || d->shownAt_ > front->shownAt_) front = d;
        if (front) front->activateWindow();
      });
  }
  if (e->type() == QEvent::WindowStateChange && !retired_) {
    Qt::WindowStates st = windowState();
    const bool fixed = fixedSize();
    // A fixed-size window is maximised on the screen only for the moment a compositor insists;
    // the game hears nothing of that. One the game holds maximised shows as normal.
    if (fixed && (st & kLarge)) {
      compositorMaximised(st);
    } else {
      if (fixed) compositorMaximised(st);
      zen::WinState s = (st & Qt::WindowMinimized)   ? zen::WinState::Minimized
                        : (st & Qt::WindowMaximized) ? zen::WinState::Maximized
                        : fixed && w_.windowstate == zen::WinState::Maximized ? zen::WinState::Maximized
                                                                              : zen::WinState::Normal;
      port_.statechanged(w_, s);
      wa_.state = w_.windowstate;
    }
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
