// The widgets that Qt lacks for the game's controls: clickable labels and pictures, the picture
// box with its backing image, shapes and lines, option buttons that leave the selection to the
// game, and the cover that holds input off a disabled window.
#pragma once
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QWidget>
#include <cstdint>
#include <string>

#include "core/window.h"

namespace zenqt {

// Twips to device-independent pixels and back, at the scale the windows were laid out at.
int px(double twips);
inline int twips(int pixels) { return pixels * zen::kTwipsPerPixel; }

// A colour of the windows (&H00BBGGRR); invalid for kDefault and the system colours.
QColor toColor(std::uint32_t bgr);

// The standard 16-colour palette of the picture boxes.
QColor paletteColor(int index);

// Makes a widget that has no click of its own (a label, an image, a picture box) report one, as
// the game's controls of those kinds can have one: a press and a release inside it, as a
// button's. It lives as long as the widget.
class Clicks : public QObject {
  Q_OBJECT
 public:
  explicit Clicks(QWidget* w);
 signals:
  void clicked();
 protected:
  bool eventFilter(QObject* o, QEvent* e) override;
 private:
  bool pressed_ = false;
};

// A label of the game.
class GameLabel : public QLabel {
 public:
  using QLabel::QLabel;
  // Lays the text out for the box: a box of one line keeps its text on that line, drawn a
  // little narrower if the stand-in font runs wider than the original did; a taller box breaks
  // its text at the box's width, as the classic labels did. Call after the text, the font or
  // the size changed.
  void fit();
};

// An image control: a picture by name, at its own size or stretched to the control.
class ImageBox : public QWidget {
  Q_OBJECT
 public:
  explicit ImageBox(QWidget* parent) : QWidget(parent) {}
  void set(const std::string& picture, bool stretch, bool border);
  const std::string& pictureName() const { return picture_; }
 protected:
  void paintEvent(QPaintEvent*) override;
 private:
  std::string picture_;
  bool stretch_ = false, border_ = false;
};

// A picture box: its background, its picture and its drawing list kept in a backing image, so
// covering the window loses nothing. Only the operations added since the last update are drawn;
// a clear or a shorter list starts afresh.
class PictureBox : public QWidget {
  Q_OBJECT
 public:
  explicit PictureBox(QWidget* parent) : QWidget(parent) {}
  void apply(const zen::Control& c);
  void forget() { control_ = nullptr; }  // the control is gone; keep what is drawn
  const QPixmap& backing() const { return backing_; }
  std::size_t drawn() const { return drawn_; }
 protected:
  void paintEvent(QPaintEvent*) override;
 private:
  void restart();
  void draw(std::size_t from);
  const zen::Control* control_ = nullptr;
  QPixmap backing_;
  std::size_t drawn_ = 0;
  int cleared_ = -1;
  std::uint32_t back_ = 0;
  std::string picture_;
  bool border_ = false;
};

// A shape control: an outline box in the fore colour, filled with the back colour unless
// transparent.
class ShapeBox : public QWidget {
 public:
  explicit ShapeBox(QWidget* parent);
  void set(QColor line, QColor fill);
 protected:
  void paintEvent(QPaintEvent*) override;
 private:
  QColor line_, fill_;
};

// A line control, drawn inside its bounding box from one corner to the other.
class LineWidget : public QWidget {
 public:
  explicit LineWidget(QWidget* parent);
  void set(QColor color, bool falling);  // falling: from the top left to the bottom right
 protected:
  void paintEvent(QPaintEvent*) override;
 private:
  QColor color_;
  bool falling_ = true;
};

// A command button. What its keys do is the game's (the port reports them), so it is no
// dialog's default of Qt's own either.
class CommandButton : public QPushButton {
  Q_OBJECT
 public:
  explicit CommandButton(QWidget* parent) : QPushButton(parent) { setAutoDefault(false); }
};

// A horizontal scroll bar; its keys are the game's, as every control's.
class HScrollBar : public QScrollBar {
  Q_OBJECT
 public:
  explicit HScrollBar(QWidget* parent) : QScrollBar(Qt::Horizontal, parent) {}
};

// An option button whose state only the game sets: a click asks the game, which selects it
// (and clears its neighbours); neither a click nor the focus checks it by itself.
class OptionButton : public QRadioButton {
  Q_OBJECT
 public:
  explicit OptionButton(QWidget* parent) : QRadioButton(parent) { setAutoExclusive(false); }
 protected:
  void nextCheckState() override {}
};

// Laid over a disabled window: it takes every click and key, so the window keeps its look (as
// a disabled window of the game did) but does nothing.
class Blocker : public QWidget {
 public:
  explicit Blocker(QWidget* parent);
 protected:
  bool event(QEvent* e) override;
};

}  // namespace zenqt
