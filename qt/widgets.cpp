// The game's own widgets: clickable labels and images, the picture box, shapes, lines, option
// buttons and the cover of a disabled window.
#include "qt/widgets.h"

#include <QAccessible>

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "qt/pictures.h"

namespace zenqt {

// Rounds to the nearest whole pixel, with halves going away from zero, so negative and positive
// coordinates round alike.
int px(double twips) { return static_cast<int>(std::lround(twips / zen::kTwipsPerPixel)); }

// Red is the lowest byte and blue the third: 0x000080FF gives red 255, green 128, blue 0. Callers
// must test isValid() before using the result, as any bit in the top byte yields an invalid
// colour.
QColor toColor(std::uint32_t bgr) {
  if (bgr & 0xFF000000u) return {};  // kDefault, or a system colour: the toolkit's own
  return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                static_cast<int>((bgr >> 16) & 0xFF));
}

QColor paletteColor(int index) {
  static const QRgb colours[16] = {
      qRgb(0, 0, 0),     qRgb(0, 0, 128),   qRgb(0, 128, 0),   qRgb(0, 128, 128),
      qRgb(128, 0, 0),   qRgb(128, 0, 128), qRgb(128, 128, 0), qRgb(192, 192, 192),
      qRgb(128, 128, 128), qRgb(0, 0, 255), qRgb(0, 255, 0),   qRgb(0, 255, 255),
      qRgb(255, 0, 0),   qRgb(255, 0, 255), qRgb(255, 255, 0), qRgb(255, 255, 255)};
  // The mask keeps the lookup inside the table for any index: 16 wraps round to black.
  return QColor(colours[index & 15]);
}

namespace {

// A pen one pixel of the layout wide, as a whole number of device pixels, so every line of a
// drawing is equally thick on a screen of any scale.
QPen layoutPen(const QColor& color, qreal dpr) {
  QPen pen(color, std::max<qreal>(1, std::round(dpr)));
  // A cosmetic pen's width is in device pixels. Otherwise the painter's own scaling would apply
  // again, and at a ratio of 2 the pen of width 2 would come out 4 device pixels thick.
  pen.setCosmetic(true);
  return pen;
}

// Dark top and left edges with light bottom and right ones give the sunken look. The light lines
// are drawn last, so they take the two corners where the shades meet.
void drawSunken(QPainter& p, const QRect& r) {
  const QPalette& pal = QApplication::palette();
  p.setPen(pal.color(QPalette::Dark));
  p.drawLine(r.topLeft(), r.topRight());
  p.drawLine(r.topLeft(), r.bottomLeft());
  p.setPen(pal.color(QPalette::Light));
  p.drawLine(r.bottomLeft(), r.bottomRight());
  p.drawLine(r.topRight(), r.bottomRight());
}

}  // namespace

Clicks::Clicks(QWidget* w) : QObject(w) { w->installEventFilter(this); }

bool Clicks::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::MouseButtonPress) {
    // Assigned on a press of any button, so pressing another button while the left one is held
    // cancels the pending click.
    pressed_ = static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton;
    return true;  // taken, so the release comes here too
  }
  if (e->type() == QEvent::MouseButtonRelease) {
    auto* m = static_cast<QMouseEvent*>(e);
    // The widget that took the press gets the release even when the pointer has left it, so the
    // position decides whether it was a click.
    bool inside = static_cast<QWidget*>(o)->rect().contains(m->position().toPoint());
    bool click = pressed_ && m->button() == Qt::LeftButton && inside;
    // Reset before the signal, so a slot finds the press finished; no member is touched after the
    // emit.
    pressed_ = false;
    if (click) emit clicked();
    return true;
  }
  return false;
}

void GameLabel::fit() {
  QFont f = font();
  // Measured without spacing, or a repeated call would measure text that an earlier one had
  // already narrowed.
  f.setLetterSpacing(QFont::AbsoluteSpacing, 0);
  QFontMetricsF fm(f);
  QRectF area = contentsRect();
  const QString t = text();
  bool oneLine = area.height() < 2 * fm.lineSpacing() && !t.contains(QLatin1Char('\n'));
  setWordWrap(!oneLine);
  qreal spacing = 0;
  if (oneLine && t.size() > 1) {
    // The excess is shared among the gaps between characters, plus a little for rounding: 10
    // characters running 9 pixels over get -1.05 each, within the limit of 2.4 for a 12 pixel
    // font. The limit needs a font sized in pixels, as pixelSize() is -1 for one sized in points.
    qreal over = fm.horizontalAdvance(t) - area.width();
    // At most a fifth of the font's size narrower a character; past that it is clipped.
    if (over > 0) spacing = -std::min(over / (t.size() - 1) + 0.05, f.pixelSize() / 5.0);
  }
  // The font is set only on a real change, which spares the label a needless font change and
  // layout.
  if (font().letterSpacing() != spacing || font().letterSpacingType() != QFont::AbsoluteSpacing) {
    f.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
    setFont(f);
  }
}

void ImageBox::set(const std::string& picture, bool stretch, bool border) {
  if (picture == picture_ && stretch == stretch_ && border == border_) return;
  // Compared before picture_ is overwritten; the event goes out afterwards, so a reader asking for
  // the name then finds the new picture.
  const bool renamed = picture != picture_;
  picture_ = picture;
  stretch_ = stretch;
  border_ = border;
  update();
  if (renamed) {
    // A screen reader names the picture by what it shows (the trend arrow turns up or down).
    QAccessibleEvent e(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&e);
  }
}

void ImageBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  drawPicture(p, picture_, QRectF(rect()), stretch_);
  if (border_) drawSunken(p, rect().adjusted(0, 0, -1, -1));
}

// Keeps a pointer to c, which restart() reads again from paintEvent(). The control must therefore
// outlive this widget's use of it, or forget() must be called first.
void PictureBox::apply(const zen::Control& c) {
  control_ = &c;
  // The border is painted over the backing image, so a change needs a repaint but no restart.
  if (border_ != c.border) {
    border_ = c.border;
    update();
  }
  qreal dpr = devicePixelRatioF();
  // The clear count catches what the length cannot: with 5 operations drawn, a clear followed by 7
  // new ones would otherwise pass for 2 added. The pixmap's size is in device pixels, hence the
  // scaling of size().
  bool fresh = backing_.isNull() || backing_.devicePixelRatio() != dpr ||
               backing_.size() != size() * dpr || c.cleared != cleared_ || c.drawing.size() < drawn_ ||
               c.backcolor != back_ || c.picture != picture_;
  if (fresh)
    restart();
  else if (c.drawing.size() > drawn_)
    draw(drawn_);
}

void PictureBox::restart() {
  if (!control_) return;
  const zen::Control& c = *control_;
  qreal dpr = devicePixelRatioF();
  // A pixmap of no size is null and cannot be painted on, so an empty widget still gets one pixel.
  QSize size = this->size().expandedTo(QSize(1, 1));
  backing_ = QPixmap(size * dpr);
  backing_.setDevicePixelRatio(dpr);
  QColor back = toColor(c.backcolor);
  backing_.fill(back.isValid() ? back : QApplication::palette().color(QPalette::Window));
  if (!c.picture.empty()) {
    QPainter p(&backing_);
    drawPicture(p, c.picture, QRectF(QPointF(0, 0), QSizeF(size)), false);
  }
  // Records what the image was made from, for apply() to compare with next time.
  cleared_ = c.cleared;
  back_ = c.backcolor;
  picture_ = c.picture;
  drawn_ = 0;
  draw(0);
  // draw() asks for a repaint only when there are operations; this covers an empty list.
  update();
}

void PictureBox::draw(std::size_t from) {
  if (!control_) return;
  const std::vector<zen::DrawOp>& ops = control_->drawing;
  if (from < ops.size()) {
    QPainter p(&backing_);
    p.setRenderHint(QPainter::Antialiasing, false);
    qreal dpr = backing_.devicePixelRatio();
    for (std::size_t i = from; i < ops.size(); ++i) {
      const zen::DrawOp& op = ops[i];
      p.setPen(layoutPen(paletteColor(op.color), dpr));
      QPoint a(px(op.x1), px(op.y1)), b(px(op.x2), px(op.y2));
      switch (op.type) {
        case zen::DrawOp::Line:
          p.drawLine(a, b);
          break;
        case zen::DrawOp::Box:
          // Compared after rounding to pixels, so corners a few twips apart can coincide. The
          // corners may come in any order. An outline's right side lies at x plus width: from 10,8
          // to 2,3 the rectangle starts at 2,3 with width 8 and reaches 10.
          if (a == b)
            p.drawPoint(a);  // a zero-size box is a dot
          else if (a.x() == b.x() || a.y() == b.y())
            p.drawLine(a, b);  // a flat one a stroke
          else
            p.drawRect(QRect(std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::abs(b.x() - a.x()),
                             std::abs(b.y() - a.y())));
          break;
        case zen::DrawOp::PSet:
          p.drawPoint(a);
          break;
      }
    }
    update();
  }
  drawn_ = ops.size();
}

void PictureBox::paintEvent(QPaintEvent*) {
  qreal dpr = devicePixelRatioF();
  // Must precede the painter on this widget, as it replaces the image about to be shown. The
  // update() inside asks for one more paint, which finds the image matching. After forget() the
  // old image is shown as it is.
  if (control_ && (backing_.isNull() || backing_.devicePixelRatio() != dpr || backing_.size() != size() * dpr))
    restart();  // moved to a screen of another scale, or resized
  QPainter p(this);
  p.drawPixmap(0, 0, backing_);
  if (border_) drawSunken(p, rect().adjusted(0, 0, -1, -1));
}


// Mouse events pass through to whatever lies beneath, so a shape laid over a control does not
// block it.
ShapeBox::ShapeBox(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

void ShapeBox::set(QColor line, QColor fill) {
  if (line == line_ && fill == fill_) return;
  line_ = line;
  fill_ = fill;
  update();
}

void ShapeBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // An invalid fill colour means transparent: what is behind shows through.
  if (fill_.isValid()) p.fillRect(rect(), fill_);
  p.setPen(layoutPen(line_, devicePixelRatioF()));
  // drawRect() draws its far sides at x plus width and y plus height, so a widget 100 wide needs
  // 99 to keep the right line inside.
  p.drawRect(rect().adjusted(0, 0, -1, -1));
}

LineWidget::LineWidget(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

void LineWidget::set(QColor color, bool falling) {
  if (color == color_ && falling == falling_) return;
  color_ = color;
  falling_ = falling;
  update();
}

void LineWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setPen(layoutPen(color_, devicePixelRatioF()));
  // With a height of 1, bottom is 0 and both directions draw the same level line.
  int right = width() - 1, bottom = height() - 1;  // a flat line's box is one pixel high
  if (falling_)
    p.drawLine(0, 0, right, bottom);
  else
    p.drawLine(0, bottom, right, 0);
}

Blocker::Blocker(QWidget* parent) : QWidget(parent) { setFocusPolicy(Qt::StrongFocus); }

bool Blocker::event(QEvent* e) {
  switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
      // Accepted and not passed to QWidget::event(), so the event does not travel on to the parent
      // and Tab does not move the focus. Accepting ShortcutOverride also keeps a key from
      // triggering a shortcut; it then arrives as a plain key press.
      e->accept();
      return true;
    default:
      return QWidget::event(e);
  }
}

}  // namespace zenqt
