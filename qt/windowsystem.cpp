// A window as the platform has it: its frame and size, maximise on Wayland and elsewhere, the X11
// window type, and the native window's events (mapping, activation, state, moves).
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

#if ZENITRON_XCB
#include <QGuiApplication>
#if QT_CONFIG(xcb)
#include <xcb/xcb.h>
#endif
#endif

#include "qt/japanese.h"
#include "qt/qtplatform.h"
#include "qt/titlebar.h"
#include "qt/widgets.h"

namespace zenqt {

using zen::Control;
using zen::Kind;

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

// The game's own title bar where the window draws one: with the caption and the buttons of its
// title bar, never a maximise button.
void WindowView::applyBar() {
  const bool wanted = ownTitleBars() && w_.border != zen::Border::None && w_.titlebar;
  if (wanted && !bar_) {
    bar_ = new TitleBar(this, !fixedSize());
    if (blocker_ && blocker_->isVisible()) blocker_->raise();
  } else if (!wanted && bar_) {
    delete bar_;
    bar_ = nullptr;
  }
  if (!bar_) return;
  bar_->setButtons(w_.controlbox, w_.controlbox && w_.minbutton);
  bar_->setCaption(windowTitle());
}

// The room that the window's own title bar and border take around its menu bar and client area.
QMargins WindowView::frame() const { return bar_ ? bar_->margins() : QMargins(); }

void WindowView::layoutFrame() {
  int mh = menuHeight();
  const QMargins m = frame();
  const int roomw = width() - m.left() - m.right(), roomh = height() - m.top() - m.bottom();
  // A fixed-size window that a compositor made larger keeps its contents as they are, at the
  // top left of the room it was given.
  const bool fixed = fixedSize();
  const int w = fixed ? std::min(roomw, px(w_.width)) : roomw;
  if (menubar_) menubar_->setGeometry(m.left(), m.top(), w, mh);
  client_->setGeometry(m.left(), m.top() + mh, w, fixed ? std::min(roomh - mh, px(w_.height)) : roomh - mh);
  blocker_->setGeometry(rect());
}

bool WindowView::fixedSize() const { return !(w_.border == zen::Border::Sizable && w_.titlebar); }

// The window's width and height are its client area; a menu bar comes on top of it, and the
// window's own title bar and border, where it draws them, around both.
void WindowView::applySize() {
  const QMargins m = frame();
  QSize size(px(w_.width) + m.left() + m.right(), px(w_.height) + menuHeight() + m.top() + m.bottom());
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
