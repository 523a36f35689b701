// Front-end tests of the keyboard and the menu bar: keys press buttons and move the focus,
// menu titles pause and resume the market.
#include "tests/qt/frontend.h"

namespace {

// Clicks and pointer moves as the window system delivers them, so that an open drop-down sees
// them first, as it does on a desktop.
QPoint inWindow(QWidget* w, QPoint p) { return w->mapTo(w->window(), p); }
void clickTitle(zenqt::WindowView* v, QAction* title) {
  QMenuBar* bar = v->menuBar();
  QTest::mouseClick(v->windowHandle(), Qt::LeftButton, {}, inWindow(bar, bar->actionGeometry(title).center()));
}
void moveOver(zenqt::WindowView* v, QAction* title) {
  QMenuBar* bar = v->menuBar();
  QTest::mouseMove(v->windowHandle(), inWindow(bar, bar->actionGeometry(title).center()));
}

}  // namespace

void FrontEnd::keysPressTheButtons() {
  // Enter presses the focused button in every window; Escape the button that leaves a dialog
  // without a new choice, where it has one, and nothing elsewhere.
  const std::map<std::string, std::string> escapes = {{"asobi", "Command1"},
                                                      {"verinfo", "Command1"},
                                                      {"jouhoya", "Command2"},
                                                      {"yoyaku", "Command1"},
                                                      {"yoyaku1ran", "modo"}};
  Run r;
  r.game.show(r.game.Form1);
  std::vector<std::string> pressed;
  int entered = 0;
  for (Window* w : r.game.windows()) {
    if (w == &r.game.openning) continue;
    r.game.show(*w);
    zenqt::WindowView* v = r.view(*w);
    for (Control& c : w->controls)
      if (c.kind == Kind::Button || c.kind == Kind::Menu || c.kind == Kind::Option)
        c.click = [&pressed, key = c.key()] { pressed.push_back(key); };
    for (Control& c : w->controls) {
      QWidget* b = v->widgetOf(c);
      if (c.kind != Kind::Button || !r.game.canfocus(*w, c)) continue;
      pressed.clear();
      // The widget has the focus that the game gives the button, and the key goes to the game.
      r.game.setfocus(*w, &c);
      r.port.sync();
      QCOMPARE(v->focusWidget(), b);
      QTest::keyClick(b, entered % 2 ? Qt::Key_Enter : Qt::Key_Return);
      QCOMPARE(pressed, std::vector<std::string>{c.key()});
      ++entered;
    }
    pressed.clear();
    QTest::keyClick(v->focusWidget() ? v->focusWidget() : v, Qt::Key_Escape);
    auto e = escapes.find(w->name);
    QCOMPARE(pressed, e == escapes.end() ? std::vector<std::string>{} : std::vector<std::string>{e->second});
    if (w != &r.game.Form1) r.game.unload(*w);
  }
  QVERIFY(entered >= 12);  // every dialog has at least one

  // The speed dialog's scroll bar takes the keyboard first: Left goes towards 速, Right towards 遅.
  Run s;
  startMarket(s);
  s.game.Form1.speed_Click();
  QWidget* bar = s.widget(s.game.sokudo, "HScroll1");
  QTRY_COMPARE(QApplication::focusWidget(), bar);
  QTest::keyClick(bar, Qt::Key_Left);
  QCOMPARE(s.game.s.tickinterval, 900);
  QTest::keyClick(bar, Qt::Key_Right);
  QTest::keyClick(bar, Qt::Key_Right);
  QCOMPARE(s.game.s.tickinterval, 1100);
}

void FrontEnd::theKeyboardStartsAndLoadsAGame() {
  MemoryStorage saved;
  {
    Run r;
    // はい to a new game, OK to the greeting; then OK to the saved game, and no to quitting.
    Answerer answers({QMessageBox::Yes, QMessageBox::Ok, QMessageBox::Ok, QMessageBox::No});
    Form1& F = r.game.Form1;
    r.game.show(F);
    zenqt::WindowView* v = r.view(F);
    QTRY_VERIFY(v->isActiveWindow());
    // F10 opens ファイル at its first entry, as Alt alone does; Enter chooses it: 新規ゲーム.
    QTest::keyClick(v, Qt::Key_F10);
    QMenu* file = v->menuOf(F.ctl("game"));
    QTRY_VERIFY(file->isVisible());
    QCOMPARE(file->activeAction(), v->actionOf(F.ctl("hajime")));
    QTest::keyClick(file, Qt::Key_Escape);
    QTRY_VERIFY(!file->isVisible());
    QTest::keyPress(v, Qt::Key_Alt);
    QTest::keyRelease(v, Qt::Key_Alt);
    QTRY_VERIFY(file->isVisible());
    QTest::keyClick(file, Qt::Key_Return);
    QVERIFY(r.settled());
    // The level dialog: its options are one tab stop, and the arrow keys choose.
    Window& L = r.game.levelset;
    QVERIFY(r.view(L));
    QWidget* level0 = r.widget(L, "Option1", 0);
    QTRY_COMPARE(QApplication::focusWidget(), level0);
    QTest::keyClick(level0, Qt::Key_Down);
    QCOMPARE(r.game.s.levelchoice, 1);
    QCOMPARE(QApplication::focusWidget(), r.widget(L, "Option1", 1));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), r.widget(L, "Command1"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), r.widget(L, "Option1", 1));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(!r.view(L));
    QVERIFY(r.settled());
    QCOMPARE(r.game.s.level, 1);
    // The game runs and the main window has the keyboard: Tab goes from control to control.
    QTRY_VERIFY(v->isActiveWindow());
    QTRY_VERIFY(QApplication::focusWidget() && QApplication::focusWidget()->window() == v);
    QWidget* first = QApplication::focusWidget();
    QTest::keyClick(first, Qt::Key_Tab);
    QVERIFY(QApplication::focusWidget() != first && QApplication::focusWidget()->window() == v);
    QCOMPARE(answers.seen.size(), std::size_t(2));
    QCOMPARE(answers.seen[1].title, QString("Message"));
    v->actionOf(F.ctl("datasave"))->trigger();
    QVERIFY(r.settled());
    QCOMPARE(answers.seen.size(), std::size_t(4));
    QVERIFY(!r.port.quitting());
    saved = dynamic_cast<MemoryStorage&>(r.port.storage());
    QVERIFY(saved.bytes);
  }
  // 続きからはじめる, from the keyboard in a run of its own: the main window has the keyboard.
  Run r;
  r.port.setstorage(saved);
  Form1& F = r.game.Form1;
  r.game.show(F);
  zenqt::WindowView* v = r.view(F);
  QTRY_VERIFY(v->isActiveWindow());
  QVERIFY(!F.focus);  // nothing to take it yet: the window itself has the keyboard
  QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(v));
  QTest::keyClick(v, Qt::Key_F10);
  QMenu* file = v->menuOf(F.ctl("game"));
  QTRY_VERIFY(file->isVisible());
  QTest::keyClick(file, Qt::Key_Down);
  QCOMPARE(file->activeAction(), v->actionOf(F.ctl("dataload")));
  QTest::keyClick(file, Qt::Key_Return);
  QCOMPARE(r.game.s.level, 1);
  QTRY_VERIFY(QApplication::focusWidget() && QApplication::focusWidget()->window() == v);

  // The logo opens the version box. Should the disabled main window become active (a click on
  // it does so under a window manager), it hands the keyboard to the box, which Escape closes.
  QTest::mouseClick(r.widget(F, "Image1"), Qt::LeftButton);
  zenqt::WindowView* box = r.view(r.game.verinfo);
  QVERIFY(box);
  QTRY_VERIFY(box->isActiveWindow());
  v->activateWindow();
  QTRY_VERIFY(box->isActiveWindow());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  QVERIFY(!r.view(r.game.verinfo));
  QTRY_VERIFY(v->isActiveWindow());
  QVERIFY(F.enabled);
}

void FrontEnd::optionGroupsAreOneTabStop() {
  // Each dialog's options are one tab stop, the selected option or the first (none is
  // selected when a settings dialog opens, whatever the setting); the arrow keys
  // move within the group, choosing as they go, and wrap round at its ends.
  struct Case {
    const char* window;
    void (Form1::*open)();
    int totalgraph;
    const char* focused;  // the option that has the focus when the dialog opens
    Qt::Key key;
    const char* chosen;  // the option chosen by the key
    const char* after;   // the control that Tab reaches from there
  };
  const Case cases[] = {
      {"hyoujigraph", &Form1::sougraph_Click, 0, "Option2", Qt::Key_Down, "Option1", "Command1"},
      {"hyoujigraph", &Form1::sougraph_Click, 1, "Option2", Qt::Key_Up, "Option1", "Command1"},
      {"nenhyo", &Form1::nenmatu_Click, 0, "Option1(0)", Qt::Key_Up, "Option1(1)", "Command1"},
      {"sakireslt", &Form1::sakisaki_Click, 0, "Option1(0)", Qt::Key_Right, "Option1(1)", "Command1"},
  };
  for (const Case& c : cases) {
    Run r;
    startMarket(r);
    r.game.s.totalgraph = c.totalgraph;
    (r.game.Form1.*c.open)();
    r.port.sync();
    Window& w = *r.game.window(c.window);
    zenqt::WindowView* v = r.view(w);
    auto named = [&](const char* key) {
      for (Control& ctl : w.controls)
        if (ctl.key() == key) return v->widgetOf(ctl);
      return static_cast<QWidget*>(nullptr);
    };
    QTRY_COMPARE(QApplication::focusWidget(), named(c.focused));
    QTest::keyClick(named(c.focused), c.key);
    QCOMPARE(QApplication::focusWidget(), named(c.chosen));
    QVERIFY(static_cast<QRadioButton*>(named(c.chosen))->isChecked());
    QTest::keyClick(named(c.chosen), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), named(c.after));
    QTest::keyClick(named(c.after), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), named(c.chosen));
    if (w.name == "hyoujigraph") QCOMPARE(r.game.s.totalgraph, c.chosen == std::string("Option1") ? 1 : 0);
    if (w.name == "nenhyo") QCOMPARE(r.game.s.yearendshow, 1);
    if (w.name == "sakireslt") QCOMPARE(r.game.s.fwdresultshow, 1);
  }
}

void FrontEnd::menuTitlesPauseAndResumeTheMarket() {
  Run r;
  startMarket(r);
  Form1& F = r.game.Form1;
  zenqt::WindowView* v = r.view(F);
  QAction* file = v->actionOf(F.ctl("game"));
  QAction* options = v->actionOf(F.ctl("opt"));
  QAction* help = v->actionOf(F.ctl("heurpu"));
  auto running = [&] { return F.Timer1->enabled; };
  auto open = [&](QAction* title) { return title->menu()->isVisible(); };
  auto closed = [&] { return !open(file) && !open(options) && !open(help); };

  // A click on a title opens it and pauses the market; a click on it again closes it and the
  // market runs again.
  clickTitle(v, file);
  QTRY_VERIFY(open(file));
  QVERIFY(!running());
  clickTitle(v, file);
  QTRY_VERIFY(closed());
  QVERIFY(running());

  // Sliding the pointer to another title while a drop-down is open moves the open menu there:
  // the bar stays open and the market paused. A click on the title now open closes it.
  clickTitle(v, file);
  QTRY_VERIFY(open(file));
  moveOver(v, options);
  QTRY_VERIFY(open(options));
  QVERIFY(!open(file));
  moveOver(v, help);
  QTRY_VERIFY(open(help));
  QVERIFY(!running());
  clickTitle(v, help);
  QTRY_VERIFY(closed());
  QVERIFY(running());

  // Closed without a choice (Escape, a click elsewhere), the menu leaves the market paused
  // until a title is clicked once more.
  clickTitle(v, options);
  QTRY_VERIFY(open(options));
  QTest::keyClick(options->menu(), Qt::Key_Escape);
  QTRY_VERIFY(closed());
  QVERIFY(!running());
  clickTitle(v, help);
  QTRY_VERIFY(open(help));
  QVERIFY(running());
  QTest::mouseClick(v->windowHandle(), Qt::LeftButton, {}, inWindow(r.widget(F, "Picture1"), QPoint(5, 5)));
  QTRY_VERIFY(closed());
  QVERIFY(running());

  // Opened from the keyboard, a drop-down is the title's click too.
  // (The offscreen platform leaves no window active once a drop-down has closed.)
  v->activateWindow();
  QTRY_VERIFY(v->isActiveWindow());
  QTest::keyClick(v, Qt::Key_F10);
  QTRY_VERIFY(open(file));
  QVERIFY(!running());
  QTest::keyClick(file->menu(), Qt::Key_Right);
  QTRY_VERIFY(open(options));
  QVERIFY(!running());
  QTest::keyClick(options->menu(), Qt::Key_Escape);
  QTRY_VERIFY(closed());
  QVERIFY(!running());
}
