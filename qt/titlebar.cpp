// The game's own title bar and border: the caption, the buttons the game's window has, a drag
// that the compositor moves the window by, and an active and an inactive look.
#include "qt/titlebar.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QToolButton>
#include <QWindow>
#include <algorithm>
#include <cstdint>
#include <cstring>

#if ZENITRON_WAYLAND
#include <wayland-client.h>
#endif

namespace zenqt {

namespace {

// Whether the compositor offers to draw the windows' frames itself (xdg-decoration): Qt then
// asks it to, and the frame is the compositor's, which honours a fixed size. Qt 6.4 tells no
// public API which it got, so the compositor's globals are read on a short connection of this
// program's own. Where they cannot be read, Qt may be drawing its own frame.
bool compositorDecorates() {
#if ZENITRON_WAYLAND
  // A socket handed over by the compositor serves one connection only, Qt's.
  if (qEnvironmentVariableIsSet("WAYLAND_SOCKET")) return false;
  wl_display* display = wl_display_connect(nullptr);
  if (!display) return false;
  bool found = false;
  static const wl_registry_listener listener = {
      [](void* data, wl_registry*, std::uint32_t, const char* interface, std::uint32_t) {
        if (std::strcmp(interface, "zxdg_decoration_manager_v1") == 0) *static_cast<bool*>(data) = true;
      },
      [](void*, wl_registry*, std::uint32_t) {}};
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &listener, &found);
  wl_display_roundtrip(display);
  wl_registry_destroy(registry);
  wl_display_disconnect(display);
  return found;
#else
  return false;
#endif
}

// A strip along the border of a sizable window: a press there resizes the window from that
// edge, or from the corner it is near.
class Grip : public QWidget {
 public:
  Grip(QWidget* parent, Qt::Edge edge, int corner) : QWidget(parent), edge_(edge), corner_(corner) {
    setMouseTracking(true);
    setCursor(edge == Qt::LeftEdge || edge == Qt::RightEdge ? Qt::SizeHorCursor : Qt::SizeVerCursor);
  }

 protected:
  void mouseMoveEvent(QMouseEvent* e) override {
    if (e->buttons() != Qt::NoButton) return;
    const Qt::Edges ed = edges(e->position().toPoint());
    if (ed == (Qt::TopEdge | Qt::LeftEdge) || ed == (Qt::BottomEdge | Qt::RightEdge))
      setCursor(Qt::SizeFDiagCursor);
    else if (ed == (Qt::TopEdge | Qt::RightEdge) || ed == (Qt::BottomEdge | Qt::LeftEdge))
      setCursor(Qt::SizeBDiagCursor);
    else
      setCursor(ed & (Qt::LeftEdge | Qt::RightEdge) ? Qt::SizeHorCursor : Qt::SizeVerCursor);
  }
  void mousePressEvent(QMouseEvent* e) override {
    if (e->button() != Qt::LeftButton) return;
    if (QWindow* h = window()->windowHandle()) h->startSystemResize(edges(e->position().toPoint()));
  }

 private:
  Qt::Edges edges(QPoint p) const {
    Qt::Edges ed = edge_;
    const bool across = edge_ == Qt::TopEdge || edge_ == Qt::BottomEdge;
    const int along = across ? p.x() : p.y(), length = across ? width() : height();
    if (along < corner_) ed |= across ? Qt::LeftEdge : Qt::TopEdge;
    if (along >= length - corner_) ed |= across ? Qt::RightEdge : Qt::BottomEdge;
    return ed;
  }
  Qt::Edge edge_;
  int corner_;
};

}  // namespace

QFont titleFont() {
  QFont f = QApplication::font("QMdiSubWindowTitleBar");
  f.setBold(true);
  return f;
}

bool ownTitleBars() {
  static const bool own = [] {
    const QByteArray forced = qgetenv("ZENITRON_TITLEBAR");
    if (forced == "own") return true;
    if (forced == "platform") return false;
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland")) && !compositorDecorates();
  }();
  return own;
}

TitleBar::TitleBar(QWidget* window, bool sizable) : QWidget(window), window_(window), sizable_(sizable) {
  setObjectName(QStringLiteral("titlebar"));
  setFont(titleFont());
  setAttribute(Qt::WA_OpaquePaintEvent);
  window_->installEventFilter(this);
  if (sizable_) {
    const int corner = barHeight();
    const Qt::Edge edges[4] = {Qt::TopEdge, Qt::BottomEdge, Qt::LeftEdge, Qt::RightEdge};
    for (int i = 0; i < 4; ++i) grips_[i] = new Grip(window_, edges[i], corner);
  }
  place();
}

TitleBar::~TitleBar() {
  for (QWidget* g : grips_) delete g;
}

namespace {
QToolButton* barButton(QWidget* bar, const QString& name, const QString& spoken, QStyle::StandardPixmap icon) {
  auto* b = new QToolButton(bar);
  b->setObjectName(name);
  b->setAccessibleName(spoken);
  b->setToolTip(spoken);
  b->setIcon(bar->style()->standardIcon(icon, nullptr, b));
  b->setFocusPolicy(Qt::NoFocus);  // the keyboard stays where the game has it
  b->show();
  return b;
}
}  // namespace

void TitleBar::setButtons(bool close, bool minimise) {
  if (close == (close_ != nullptr) && minimise == (minimise_ != nullptr)) return;
  if (close && !close_) {
    close_ = barButton(this, QStringLiteral("close"), QStringLiteral("閉じる"), QStyle::SP_TitleBarCloseButton);
    // As a window manager's close: the window's own close event decides.
    connect(close_, &QToolButton::clicked, window_, &QWidget::close);
  } else if (!close && close_) {
    delete close_;
    close_ = nullptr;
  }
  if (minimise && !minimise_) {
    minimise_ = barButton(this, QStringLiteral("minimise"), QStringLiteral("最小化"), QStyle::SP_TitleBarMinButton);
    connect(minimise_, &QToolButton::clicked, window_, &QWidget::showMinimized);
  } else if (!minimise && minimise_) {
    delete minimise_;
    minimise_ = nullptr;
  }
  place();
}

void TitleBar::setCaption(const QString& caption) {
  if (caption == caption_) return;
  caption_ = caption;
  update();
}

int TitleBar::border() const { return sizable_ ? 4 : 1; }

int TitleBar::barHeight() const { return QFontMetrics(font()).height() + 8; }

QMargins TitleBar::margins() const {
  const int b = border();
  return QMargins(b, b + barHeight(), b, b);
}

// Across the top of the window inside its border, the buttons at its right end; the grips of a
// sizable window along its edges.
void TitleBar::place() {
  const int b = border(), h = barHeight();
  setGeometry(b, b, std::max(0, window_->width() - 2 * b), h);
  const int side = h - 4;
  int x = width() - 2;
  for (QToolButton* button : {close_, minimise_}) {
    if (!button) continue;
    x -= side;
    button->setGeometry(x, 2, side, side);
    button->setIconSize(QSize(side - 6, side - 6));
    x -= 2;
  }
  if (!sizable_) return;
  const int w = window_->width(), ht = window_->height();
  const QRect at[4] = {{0, 0, w, b}, {0, ht - b, w, b}, {0, b, b, ht - 2 * b}, {w - b, b, b, ht - 2 * b}};
  for (int i = 0; i < 4; ++i) grips_[i]->setGeometry(at[i]);
}

bool TitleBar::eventFilter(QObject* o, QEvent* e) {
  if (o == window_) {
    if (e->type() == QEvent::Resize) place();
    if (e->type() == QEvent::Paint) paintBorder();
    if (e->type() == QEvent::ActivationChange) {
      update();
      const int b = border();
      window_->update(QRegion(window_->rect()) - QRegion(window_->rect().adjusted(b, b, -b, -b)));
    }
  }
  return QWidget::eventFilter(o, e);
}

void TitleBar::paintBorder() {
  const bool active = window_->isActiveWindow();
  QPainter p(window_);
  const QPalette& pal = window_->palette();
  const QColor colour = active ? pal.color(QPalette::Active, QPalette::Highlight).darker(150) : pal.color(QPalette::Dark);
  const int b = border();
  const QRect r = window_->rect();
  const QRegion frame = QRegion(r) - QRegion(r.adjusted(b, b, -b, -b));
  for (const QRect& part : frame) p.fillRect(part, colour);
}

void TitleBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const bool active = window_->isActiveWindow();
  const QPalette& pal = palette();
  const QColor back = active ? pal.color(QPalette::Active, QPalette::Highlight) : pal.color(QPalette::Window).darker(125);
  const QColor text = pal.color(QPalette::Active, active ? QPalette::HighlightedText : QPalette::WindowText);
  p.fillRect(rect(), back);
  int right = width() - 4;
  for (QToolButton* b : {close_, minimise_})
    if (b) right = std::min(right, b->x() - 4);
  const QRect room(6, 0, std::max(0, right - 6), height());
  p.setPen(text);
  p.drawText(room, Qt::AlignLeft | Qt::AlignVCenter, fontMetrics().elidedText(caption_, Qt::ElideRight, room.width()));
}

// A drag on the bar moves the window: the compositor moves it (on Wayland no client can place
// its windows), or, on a platform that cannot, the bar follows the pointer itself.
void TitleBar::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
  QWindow* h = window_->windowHandle();
  if (h && h->startSystemMove()) return;
  dragging_ = true;
  grab_ = e->globalPosition().toPoint() - window_->pos();
}

void TitleBar::mouseMoveEvent(QMouseEvent* e) {
  if (dragging_) window_->move(e->globalPosition().toPoint() - grab_);
}

void TitleBar::mouseReleaseEvent(QMouseEvent* e) {
  dragging_ = false;
  QWidget::mouseReleaseEvent(e);
}

}  // namespace zenqt
