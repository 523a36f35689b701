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

#include "qt/japanese.h"
#include "qt/qtplatform.h"
#include "qt/titlebar.h"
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
  applyBar();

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
  // Where Qt would draw a frame of its own, the window draws its own title bar instead.
  if (ownTitleBars()) return f | Qt::FramelessWindowHint;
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
  applyBar();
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
  const QMargins fr = frame();
  if (first || w_.width != wa_.width || w_.height != wa_.height || mh != wa_.menuh || fr != wa_.frame) {
    applySize();
    wa_.width = w_.width;
    wa_.height = w_.height;
    wa_.menuh = mh;
    wa_.frame = fr;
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

}  // namespace zenqt
