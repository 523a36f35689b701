// The game's own title bar, for a Wayland compositor that leaves the windows' frames to the
// client. Qt's frame there has a maximise button on every window, however fixed its size;
// a window with this bar is frameless to Qt, and the bar draws what the game's window has.
#pragma once
#include <QFont>
#include <QMargins>
#include <QPoint>
#include <QWidget>

class QToolButton;

namespace zenqt {

// Whether the game's windows draw their own title bars: on Wayland when the compositor offers
// no server-side decorations (asked once, on a connection of its own, at the first call).
// ZENITRON_TITLEBAR=own or =platform overrides it, anywhere.
bool ownTitleBars();

// A window's title as title bars commonly draw it, in bold: this bar's, and the one a message box
// is widened to hold.
QFont titleFont();

class TitleBar : public QWidget {
  Q_OBJECT
 public:
  // A bar at the top of window, which it follows as it is resized and around which it draws
  // a thin border; sizable: the border is wide enough to be taken and resizes the window.
  TitleBar(QWidget* window, bool sizable = false);
  ~TitleBar() override;

  // Which buttons it has; never a maximise button.
  void setButtons(bool close, bool minimise);
  void setCaption(const QString& caption);
  QString caption() const { return caption_; }
  // The room the bar and the border take around the window's contents.
  QMargins margins() const;
  QToolButton* closeButton() const { return close_; }
  QToolButton* minimiseButton() const { return minimise_; }

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void place();
  int border() const;
  int barHeight() const;
  void paintBorder();

  QWidget* window_;
  bool sizable_;
  QString caption_;
  QToolButton* close_ = nullptr;
  QToolButton* minimise_ = nullptr;
  QWidget* grips_[4] = {};  // a sizable window's edges: top, bottom, left, right
  // Where a drag that the platform does not move itself took the window (offscreen).
  bool dragging_ = false;
  QPoint grab_;
};

}  // namespace zenqt
