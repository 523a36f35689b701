// Front-end tests of what the platform does: a window manager's buttons, windows that come
// and go on X11 or Wayland, and the accessibility tree that a screen reader hears.
#include "tests/qt/frontend.h"

#include <QAccessible>
#include <cstring>

#if ZENITRON_XCB
#include <xcb/xcb.h>
#endif

namespace {
#if ZENITRON_XCB
// The names of the atoms in a property of a window on the X server.
QStringList atomsOf(QWidget* w, const char* property) {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* c = x11->connection();
  auto intern = [c](const char* name) {
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::strlen(name), name), nullptr);
    xcb_atom_t a = XCB_ATOM_NONE;
    if (r) a = r->atom;
    std::free(r);
    return a;
  };
  QStringList names;
  xcb_get_property_reply_t* r = xcb_get_property_reply(
      c, xcb_get_property(c, 0, static_cast<xcb_window_t>(w->winId()), intern(property), XCB_ATOM_ATOM, 0, 64), nullptr);
  if (!r) return names;
  auto* atoms = static_cast<xcb_atom_t*>(xcb_get_property_value(r));
  for (int i = 0; i < xcb_get_property_value_length(r) / 4; ++i) {
    xcb_get_atom_name_reply_t* n = xcb_get_atom_name_reply(c, xcb_get_atom_name(c, atoms[i]), nullptr);
    if (n) names << QString::fromLatin1(xcb_get_atom_name_name(n), xcb_get_atom_name_name_length(n));
    std::free(n);
  }
  std::free(r);
  return names;
}
#endif
}  // namespace

void FrontEnd::windowManagerDrawsNoButtonsTheWindowsLack() {
  // Under a window manager (openbox, which leaves the minimise and maximise buttons on every
  // dialog whatever Qt's hints say): the windows without a control box get none.
#if ZENITRON_XCB
  if (QGuiApplication::platformName() != QLatin1String("xcb")) QSKIP("needs an X server with a window manager");
  Run r;
  r.game.show(r.game.Form1);
  for (Window* w : {static_cast<Window*>(&r.game.nenhyo), static_cast<Window*>(&r.game.end10nen),
                    static_cast<Window*>(&r.game.ending), static_cast<Window*>(&r.game.levelset)}) {
    r.game.show(*w);
    zenqt::WindowView* v = r.view(*w);
    QVERIFY(QTest::qWaitForWindowExposed(v));
    QTRY_VERIFY(!atomsOf(v, "_NET_WM_ALLOWED_ACTIONS").isEmpty());
    const QStringList allowed = atomsOf(v, "_NET_WM_ALLOWED_ACTIONS");
    const bool buttons = w->controlbox;
    QVERIFY2(allowed.contains("_NET_WM_ACTION_MINIMIZE") == buttons, w->name.c_str());
    QVERIFY2(allowed.contains("_NET_WM_ACTION_MOVE"), w->name.c_str());
    QCOMPARE(atomsOf(v, "_NET_WM_WINDOW_TYPE").contains("_NET_WM_WINDOW_TYPE_DIALOG"), true);
    r.game.unload(*w);
  }
#else
  QSKIP("built without X11");
#endif
}

namespace {
int qtWarnings = 0;
void countWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type != QtDebugMsg && type != QtInfoMsg && !message.startsWith(QLatin1String("This plugin does not support")))
    ++qtWarnings;
  previousHandler(type, context, message);
}
}  // namespace

// On every platform (offscreen, X11 under a window manager, Wayland under a compositor): a
// dialog closed and opened again at once, before the platform has seen it go, and a maximise
// asked of fixed-size windows as Qt's own title bar asks it, pass without a warning and leave
// the windows at their size, the game still running and unaware.
void FrontEnd::windowsComeAndGoAsThePlatformLets() {
  qtWarnings = 0;
  qInstallMessageHandler(countWarnings);
  Run r;
  r.game.show(r.game.Form1);
  zenqt::WindowView* main = r.view(r.game.Form1);
  QVERIFY(QTest::qWaitForWindowExposed(main));
  for (int i = 0; i < 8; ++i) {
    r.game.show(r.game.yoyaku);
    QVERIFY(QTest::qWaitForWindowExposed(r.view(r.game.yoyaku)));
    r.game.hide(r.game.yoyaku);
    if (i % 2) QCoreApplication::processEvents();
  }
  r.game.show(r.game.yoyaku);
  QVERIFY(QTest::qWaitForWindowExposed(r.view(r.game.yoyaku)));
  QTest::qWait(100);
  QCOMPARE(qtWarnings, 0);
  r.game.hide(r.game.yoyaku);

  const QSize size = main->size();
  main->windowHandle()->setWindowStates(Qt::WindowMaximized);
  QTest::qWait(200);
  QTRY_VERIFY(!(main->windowState() & Qt::WindowMaximized));
  QTRY_COMPARE(main->size(), size);
  QCOMPARE(main->minimumSize(), size);
  QCOMPARE(main->maximumSize(), size);
  QCOMPARE(r.game.Form1.windowstate, WinState::Normal);
  // The game's own maximised state leaves a fixed window as it is on the screen.
  r.game.statechanged(r.game.Form1, WinState::Maximized);
  main->sync();
  QTest::qWait(100);
  QVERIFY(!(main->windowState() & Qt::WindowMaximized));
  QCOMPARE(main->size(), size);
  QCOMPARE(r.game.Form1.windowstate, WinState::Maximized);
  QVERIFY(!r.port.quitting());
  QCOMPARE(qtWarnings, 0);

  // Where the compositor leaves the frames to Qt (Weston), Qt's own has a maximise button on
  // every window: the game's windows and boxes are frameless to Qt and draw the game's own title
  // bar, with the buttons of the game's window only, its contents below; its close button
  // closes as the game's close does.
  if (zenqt::ownTitleBars()) {
    auto buttons = [](QWidget* bar) { return bar->findChildren<QAbstractButton*>().size(); };
    QVERIFY(main->windowFlags() & Qt::FramelessWindowHint);
    zenqt::TitleBar* bar = main->titleBar();
    QVERIFY(bar && bar->isVisible());
    QCOMPARE(bar->caption(), uiText(r.game.Form1.caption));
    QCOMPARE(buttons(bar), 2);
    QCOMPARE(bar->minimiseButton()->accessibleName(), QStringLiteral("最小化"));
    QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(bar);
    QVERIFY(spoken && spoken->role() == QAccessible::TitleBar);
    QCOMPARE(spoken->text(QAccessible::Name), uiText(r.game.Form1.caption));
    QVERIFY(bar->geometry().bottom() < main->menuBar()->geometry().top());
    QCOMPARE(main->client()->size(), QSize(px(r.game.Form1.width), px(r.game.Form1.height)));

    Window& dialog = r.game.yoyaku;
    int closes = 0;
    r.game.show(dialog);
    dialog.onclose = [&] { ++closes; };
    zenqt::WindowView* v = r.view(dialog);
    QVERIFY(QTest::qWaitForWindowExposed(v));
    QVERIFY(v->windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(buttons(v->titleBar()), 1);
    QCOMPARE(v->titleBar()->closeButton()->accessibleName(), QStringLiteral("閉じる"));
    QTest::mouseClick(v->titleBar()->closeButton(), Qt::LeftButton);
    QCOMPARE(closes, 1);
    r.game.hide(dialog);

    // A box: its close is its escape button, as a window manager's close is.
    bool seen = false;
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      QVERIFY(box && box->windowFlags() & Qt::FramelessWindowHint);
      auto* boxbar = box->findChild<zenqt::TitleBar*>();
      QVERIFY(boxbar);
      QCOMPARE(boxbar->caption(), QStringLiteral("確認"));
      QCOMPARE(buttons(boxbar), 1);
      QVERIFY(boxbar->geometry().bottom() < box->button(QMessageBox::Ok)->mapTo(box, QPoint()).y());
      seen = true;
      QTest::mouseClick(boxbar->closeButton(), Qt::LeftButton);
    });
    QCOMPARE(r.ask(Title{"確認"}, "閉じますか", Buttons::OkCancel), Answer::Cancel);
    QVERIFY(seen);
    QCOMPARE(qtWarnings, 0);
  }
  qInstallMessageHandler(quietOffscreen);
}

// The accessibility tree as a screen reader reads it through AT-SPI (tests/qt/atspi-check.py,
// run by the qt.atspi test with a session bus of its own), while the main window and the level
// dialog are up.
void FrontEnd::screenReadersHearTheGame() {
  const QString checker = qEnvironmentVariable("ZENITRON_ATSPI_CHECK");
  if (checker.isEmpty()) QSKIP("needs an AT-SPI registry on a session bus (the qt.atspi test)");
  Run r;
  r.game.show(r.game.Form1);
  r.game.Form1.enabled = false;
  r.game.show(r.game.levelset);
  QVERIFY(QTest::qWaitForWindowExposed(r.view(r.game.levelset)));
  QProcess check;
  check.setProcessChannelMode(QProcess::MergedChannels);
  check.start(QStringLiteral("/usr/bin/python3"), {checker, QString::number(QCoreApplication::applicationPid())});
  QVERIFY(check.waitForStarted());
  // The checker's questions are answered by this event loop, which runs while it waits.
  QTRY_VERIFY_WITH_TIMEOUT(check.state() == QProcess::NotRunning, 90000);
  const QByteArray said = check.readAll();
  QVERIFY2(check.exitStatus() == QProcess::NormalExit && check.exitCode() == 0, said.constData());
}
