// Front-end tests: every window builds from its data, clicks reach the game, message boxes ask
// in Japanese, timers follow the model and the picture box paints its drawing list.
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <deque>
#include <map>

#if ZENITRON_XCB
#include <xcb/xcb.h>
#endif

#include "core/game.h"
#include "qt/application.h"
#include "qt/japanese.h"
#include "qt/pictures.h"
#include "qt/qtplatform.h"
#include "qt/widgets.h"
#include "qt/windowview.h"

using namespace zen;
using zenqt::px;
using zenqt::uiText;

namespace {

// A standard button's text without its mnemonic: "はい(&Y)" reads はい.
QString plain(QString s) {
  static const QRegularExpression mnemonic(QStringLiteral("\\(&.\\)"));
  return s.remove(mnemonic).remove(QLatin1Char('&'));
}

// Answers the message boxes as a player would, with the planned buttons (then the default
// one), and remembers what each box showed.
class Answerer : public QObject {
 public:
  struct Seen {
    QString title, text;
    QStringList buttons;  // in the order OK, Cancel, Yes, No
    int width = 0;
  };
  explicit Answerer(std::deque<QMessageBox::StandardButton> plan = {}) : plan_(std::move(plan)) {
    connect(&timer_, &QTimer::timeout, this, &Answerer::poll);
    timer_.start(10);
  }
  std::vector<Seen> seen;

 private:
  void poll() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) return;
    Seen s{box->windowTitle(), box->text(), {}, box->width()};
    for (auto sb : {QMessageBox::Ok, QMessageBox::Cancel, QMessageBox::Yes, QMessageBox::No})
      if (QAbstractButton* b = box->button(sb)) s.buttons << plain(b->text());
    seen.push_back(s);
    QAbstractButton* press = box->defaultButton();
    if (!plan_.empty()) {
      press = box->button(plan_.front());
      plan_.pop_front();
    }
    QVERIFY(press);
    QTest::mouseClick(press, Qt::LeftButton);
  }
  std::deque<QMessageBox::StandardButton> plan_;
  QTimer timer_;
};

// One run of the game on the Qt port.
struct Run {
  zenqt::QtPlatform port;
  Game game{port};
  Run() { port.attach(game); }
  // A box of the port's, left to whoever answers it meanwhile; the answer.
  Answer ask(Title title, std::string_view text, Buttons buttons) {
    zen::Wait w(game, zen::Wait::Kind::Box);
    w.title = title;
    w.text = text;
    w.buttons = buttons;
    port.msgbox(w);
    if (!QTest::qWaitFor([&] { return w.completed(); }, 5000)) port.dropped(w);
    return w.answer();
  }
  // Until nothing of the game waits any more (a box answered, a pause over).
  bool settled(int ms = 5000) {
    return QTest::qWaitFor([&] { return !game.waiting(); }, ms);
  }
  zenqt::WindowView* view(Window& w) { return port.view(w); }
  QWidget* widget(Window& w, std::string_view name, int index = -1) {
    zenqt::WindowView* v = view(w);
    Control* c = w.find(name, index);
    return v && c ? v->widgetOf(*c) : nullptr;
  }
  template <class T>
  T* as(Window& w, std::string_view name, int index = -1) {
    return qobject_cast<T*>(widget(w, name, index));
  }
};

// A point on an option button's caption, where a click takes.
QPoint onCaption(QWidget* w) { return QPoint(8, w->height() / 2); }

// A window with a control of every kind, to show that the builders follow the data generically.
class Gallery : public Window {
 public:
  explicit Gallery(Game& g) : Window(g, "gallery") {}
  int clicks = 0, changes = 0, closes = 0;
  void build() override {
    caption = "見本\\";
    width = 6000;
    height = 4000;
    backcolor = kLightGreen;
    border = Border::Sizable;
    label("Label1", -1, 120, 120, 2400, 240, "￥\\100").forecolor = kRed;
    whitebox("box", -1, 120, 480, 2400, 312).caption = "白";
    add(Kind::Frame, "Frame1", -1, 3000, 120, 2400, 1800, "枠");
    option("Option1", 0, 120, 360, 1200, 300, "甲").container = "Frame1";
    option("Option1", 1, 120, 720, 1200, 300, "乙").container = "Frame1";
    add(Kind::ListBox, "List1", -1, 120, 900, 2400, 1200).items = {"一", "二\\"};
    Control& s = add(Kind::HScroll, "HScroll1", -1, 120, 2200, 2400, 240);
    s.min = 100;
    s.max = 2000;
    s.smallchange = s.largechange = 100;
    s.value = 1000;
    s.change = [this] { ++changes; };
    Control& img = add(Kind::Image, "Image1", -1, 3000, 2000, 600, 600);
    img.picture = "nosuch";
    img.stretch = true;
    add(Kind::Shape, "Shape1", -1, 3000, 2700, 1200, 600).forecolor = kBlue;
    add(Kind::Line, "Line1", -1, 3000, 3500, 1200, 0);
    add(Kind::Picture, "Picture2", -1, 4500, 2000, 1200, 1200).backcolor = kYellow;
    label("Label2", -1, 60, 60, 600, 240, "内").container = "Picture2";
    button("Command1", -1, 4500, 3300, 1200, 400, "押す").click = [this] { ++clicks; };
    label("narrow", -1, 120, 2600, 1200, 240, "七文字の見出し");  // 112 pixels in a 100-pixel box
    label("tall", -1, 120, 2900, 1200, 720, "三行に分かれる長い長い見出し");
    onclose = [this] { ++closes; };
  }
};

}  // namespace

namespace {
QtMessageHandler previousHandler = nullptr;

// The offscreen platform says so whenever a window is raised or a menu grabs the keyboard.
void quietOffscreen(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message.startsWith(QLatin1String("This plugin does not support"))) return;
  previousHandler(type, context, message);
}
}  // namespace

class FrontEnd : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { previousHandler = qInstallMessageHandler(quietOffscreen); }
  void titleScreenHandsOverToTheMainWindow();
  void everyWindowBuildsFromItsData();
  void mainWindowFollowsItsData();
  void newGameThroughTheWidgets();
  void messageBoxesAskInJapanese();
  void pictureBoxPaintsItsDrawing();
  void everyKindFollowsItsData();
  void timersFollowTheModel();
  void fontsAreMapped();
  void keysPressTheButtons();
  void theKeyboardStartsAndLoadsAGame();
  void optionGroupsAreOneTabStop();
  void menuTitlesPauseAndResumeTheMarket();
  void aClickBetweenTwoBoxesIsHeld();
  void theVersionBoxNamesTheFrontEnd();
  void messageBoxesFitTheirTitles();
  void smallTextKeepsItsColours();
  void dialogsShowWholeLinesAndClosedTables();
  void windowManagerDrawsNoButtonsTheWindowsLack();
  void windowsComeAndGoAsThePlatformLets();
  void screenReadersHearTheGame();
  void aBoxDuringAPauseIsAnsweredFirst();
  void quitLeavesNothingWaiting();  // last: it ends the application's event loop
};

void FrontEnd::titleScreenHandsOverToTheMainWindow() {
  Run r;
  bool seen = false;
  // The title screen waits in a nested event loop, so this runs while it is up.
  QTimer::singleShot(300, [&] {
    zenqt::WindowView* v = r.view(r.game.openning);
    QVERIFY(v);
    QVERIFY(v->isVisible());
    QVERIFY(v->windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(v->size(), QSize(434, 411));
    QCOMPARE(r.widget(r.game.openning, "Label1")->geometry(), QRect(42, 378, 345, 20));
    QVERIFY(!r.view(r.game.Form1));
    seen = true;
  });
  r.game.keep(r.game.start());
  QVERIFY(!seen);  // the title screen's pause waits in the event loop, not in start()
  QVERIFY(r.settled());
  QVERIFY(seen);
  QVERIFY(!r.view(r.game.openning));  // unloaded: nothing reaches the game from it any more
  QVERIFY(r.view(r.game.Form1));
  QVERIFY(r.view(r.game.Form1)->isVisible());
  // The title screen stays on the screen until the main window has been drawn, so there is no
  // moment without a window.
  auto titleShown = [] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == QLatin1String("openning") && w->isVisible()) return true;
    return false;
  };
  QVERIFY(titleShown());
  QTRY_VERIFY(!titleShown());
  QVERIFY(r.view(r.game.Form1)->isVisible());
  // So does a window that is only hidden, as the main window of a bankrupt game is before the
  // closing window comes up.
  r.game.hide(r.game.Form1);
  r.game.show(r.game.ending);
  QVERIFY(r.view(r.game.Form1)->isVisible());
  QTRY_VERIFY(!r.view(r.game.Form1)->isVisible());
  QVERIFY(r.view(r.game.ending)->isVisible());
}

void FrontEnd::everyWindowBuildsFromItsData() {
  Run r;
  Answerer answers;  // should a window's load ask something
  r.game.show(r.game.Form1);
  QCOMPARE(r.view(r.game.Form1)->client()->size(), QSize(653, 437));
  for (Window* w : r.game.windows()) {
    if (w == &r.game.openning) continue;  // it unloads itself at once; see the test above
    r.game.show(*w);
    zenqt::WindowView* v = r.view(*w);
    QVERIFY2(v, w->name.c_str());
    QVERIFY(v->isVisible());
    QCOMPARE(v->windowTitle(), uiText(w->caption));
    // The window's width and height are the client area, under the menu bar if any.
    int mh = v->menuBar() ? v->menuBar()->height() : 0;
    QCOMPARE(v->client()->geometry(), QRect(0, mh, px(w->width), px(w->height)));
    QCOMPARE(v->size(), QSize(px(w->width), px(w->height) + mh));
    Qt::WindowFlags f = v->windowFlags();
    if (w->border == Border::None || !w->titlebar) {
      QVERIFY(f & Qt::FramelessWindowHint);
    } else {
      QCOMPARE(bool(f & Qt::WindowCloseButtonHint), w->controlbox);
      QCOMPARE(bool(f & Qt::WindowMinimizeButtonHint), w->controlbox && w->minbutton);
      QCOMPARE(bool(f & Qt::WindowMaximizeButtonHint), w->controlbox && w->maxbutton);
    }
    for (Control& c : w->controls) {
      QWidget* x = v->widgetOf(c);
      const QByteArray what = QByteArray::fromStdString(w->name + "." + c.key());
      if (c.kind == Kind::Timer || c.kind == Kind::Menu) {
        QVERIFY2(!x, what);
        continue;
      }
      QVERIFY2(x, what);
      QWidget* parent = c.container.empty() ? v->client() : v->widgetOf(w->ctl(c.container));
      QVERIFY2(x->parentWidget() == parent, what);
      const QPoint from(px(c.left), px(c.top)), to(px(c.left + c.width), px(c.top + c.height));
      if (c.kind == Kind::Line) {
        // Up to its end point, which it leaves out (the game's lines run right and down).
        QVERIFY2(x->geometry() == QRect(from, QSize(std::max(1, to.x() - from.x()), std::max(1, to.y() - from.y()))),
                 what);
      } else if (c.kind == Kind::Shape) {
        QVERIFY2(x->geometry() == QRect(from, QSize(to.x() - from.x(), to.y() - from.y())), what);
      } else if (c.kind == Kind::ListBox) {
        // Whole lines only: shorter than designed by less than a line.
        auto* list = static_cast<QListWidget*>(x);
        QVERIFY2(x->geometry().topLeft() == from && x->width() == px(c.width), what);
        int row = list->count() ? list->sizeHintForRow(0) : 0, inside = x->height() - 2 * list->frameWidth();
        QVERIFY2(x->height() <= px(c.height) && (row == 0 || (inside % row == 0 && px(c.height) - x->height() < row)),
                 what);
      } else {
        QVERIFY2(x->geometry() == QRect(px(c.left), px(c.top), px(c.width), px(c.height)), what);
      }
      QVERIFY2(x->isHidden() == !c.visible, what);
      QVERIFY2(x->isEnabled() == c.enabled || !parent->isEnabled(), what);
    }
    if (w != &r.game.Form1) {
      r.game.unload(*w);
      QVERIFY2(!r.view(*w), w->name.c_str());
    }
  }
}

void FrontEnd::mainWindowFollowsItsData() {
  Run r;
  Form1& F = r.game.Form1;
  r.game.show(F);
  zenqt::WindowView* v = r.view(F);
  QMenuBar* bar = v->menuBar();
  QVERIFY(bar);
  QStringList titles;
  for (QAction* a : bar->actions()) titles << a->text();
  QCOMPARE(titles, QStringList({"ファイル", "オプション", "ヘルプ", "保存と終了"}));
  QMenu* file = v->menuOf(F.ctl("game"));
  QVERIFY(file);
  QStringList items;
  for (QAction* a : file->actions()) items << a->text();
  QCOMPARE(items, QStringList({"新規ゲーム", "続きからはじめる", "保存する", "ﾌｧｲﾙを閉じる"}));
  QVERIFY(!v->menuOf(F.ctl("hoshuu")));  // a bare entry of the bar
  QVERIFY(v->actionOf(F.ctl("hajime"))->isEnabled());
  QVERIFY(!v->actionOf(F.ctl("datasave"))->isEnabled());
  QVERIFY(!v->actionOf(F.ctl("hoshuu"))->isEnabled());

  // Opening a drop-down is the title's click: it toggles the market timer.
  bool running = F.Timer1->enabled;
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(file->menuAction()).center());
  QTRY_VERIFY(file->isVisible());
  QCOMPARE(F.Timer1->enabled, !running);
  file->close();

  // The bare entry runs its click from the bar itself.
  int saves = 0;
  Control& hoshuu = F.ctl("hoshuu");
  hoshuu.enabled = true;
  hoshuu.click = [&] { ++saves; };
  F.ctl("owari").caption = "閉じる\\";
  r.port.sync();
  QVERIFY(v->actionOf(hoshuu)->isEnabled());
  QCOMPARE(v->actionOf(F.ctl("owari"))->text(), QString("閉じる¥"));
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(v->actionOf(hoshuu)).center());
  QCOMPARE(saves, 1);

  // The caption, with the yen sign, and the window state, which the player changes.
  F.caption = "TTB : \\96.1";
  r.port.sync();
  QCOMPARE(v->windowTitle(), QString("TTB : ¥96.1"));
  v->showMinimized();
  QTRY_COMPARE(F.windowstate, WinState::Minimized);
  v->showNormal();
  QTRY_COMPARE(F.windowstate, WinState::Normal);
}

void FrontEnd::newGameThroughTheWidgets() {
  Run r;
  Answerer answers({QMessageBox::Yes, QMessageBox::Ok});
  Form1& F = r.game.Form1;
  r.game.show(F);
  zenqt::WindowView* v = r.view(F);

  // A unit button reaches tanni_Click.
  QTest::mouseClick(r.widget(F, "tanni", 3), Qt::LeftButton);
  QCOMPARE(F.Label4->caption, std::string("＄１億"));
  QCOMPARE(r.as<QLabel>(F, "Label4")->text(), QString("＄１億"));

  // ファイル → 新規ゲーム, answered はい.
  QMenuBar* bar = v->menuBar();
  QMenu* file = v->menuOf(F.ctl("game"));
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(file->menuAction()).center());
  QTRY_VERIFY(file->isVisible());
  QTest::mouseClick(file, Qt::LeftButton, {}, file->actionGeometry(v->actionOf(F.ctl("hajime"))).center());
  QVERIFY(r.settled());
  QCOMPARE(answers.seen.size(), std::size_t(1));
  QCOMPARE(answers.seen[0].title, QString("新規ゲーム"));
  QCOMPARE(answers.seen[0].text, QString("新規にゲームを始めますか？"));
  QCOMPARE(answers.seen[0].buttons, QStringList({"はい", "いいえ"}));

  // The level dialog is up and the main window takes no input, though it keeps its look.
  Window& L = r.game.levelset;
  QVERIFY(r.view(L) && r.view(L)->isVisible());
  QVERIFY(!F.enabled);
  QPoint logo = r.widget(F, "Image1")->geometry().center() + v->client()->pos();
  QVERIFY(dynamic_cast<zenqt::Blocker*>(v->childAt(logo)));
  QVERIFY(r.widget(F, "enhyouji")->isEnabled());

  // The game selects the options; a click asks it, the focus does not.
  auto* o2 = r.as<QRadioButton>(L, "Option1", 2);
  auto* o4 = r.as<QRadioButton>(L, "Option1", 4);
  QTest::mouseClick(o2, Qt::LeftButton, {}, onCaption(o2));
  QCOMPARE(r.game.s.levelchoice, 2);
  QVERIFY(o2->isChecked());
  QTest::mouseClick(o4, Qt::LeftButton, {}, onCaption(o4));
  QCOMPARE(r.game.s.levelchoice, 4);
  QVERIFY(o4->isChecked());
  QVERIFY(!o2->isChecked());
  auto* o0 = r.as<QRadioButton>(L, "Option1", 0);
  o0->setFocus();
  QCOMPARE(r.game.s.levelchoice, 4);
  for (int i = 0; i < 4; ++i) QVERIFY(!r.as<QRadioButton>(L, "Option1", i)->isChecked());

  // OK: the dialog goes, the market starts, and the greeting is shown.
  QTest::mouseClick(r.widget(L, "Command1"), Qt::LeftButton);
  QVERIFY(r.settled());
  QCOMPARE(answers.seen.size(), std::size_t(2));
  QCOMPARE(answers.seen[1].title, QString("Message"));
  QCOMPARE(answers.seen[1].text, QString("さあ、手持ち６０００億円めざして、頑張ってください。"));
  QVERIFY(!r.view(L));
  QVERIFY(F.enabled);
  QVERIFY(!dynamic_cast<zenqt::Blocker*>(v->childAt(logo)));
  QCOMPARE(r.as<QLabel>(F, "enhyouji")->text(), QString("￥1000億"));
  QTimer* market = r.port.timer(*F.Timer1);
  QTimer* news = r.port.timer(*F.Timer2);
  QVERIFY(market && market->isActive());
  QCOMPARE(market->interval(), 1000);
  QVERIFY(news && news->isActive());
  QVERIFY(news->interval() >= 10000 && news->interval() < 20000);
}

void FrontEnd::messageBoxesAskInJapanese() {
  struct Case {
    Buttons buttons;
    QMessageBox::StandardButton press;
    QStringList shown;
    Answer answer;
  };
  const Case cases[] = {
      {Buttons::Ok, QMessageBox::Ok, {"OK"}, Answer::Ok},
      {Buttons::OkCancel, QMessageBox::Ok, {"OK", "キャンセル"}, Answer::Ok},
      {Buttons::OkCancel, QMessageBox::Cancel, {"OK", "キャンセル"}, Answer::Cancel},
      {Buttons::YesNo, QMessageBox::Yes, {"はい", "いいえ"}, Answer::Yes},
      {Buttons::YesNo, QMessageBox::No, {"はい", "いいえ"}, Answer::No},
  };
  Run r;
  for (const Case& c : cases) {
    Answerer answers({c.press});
    QCOMPARE(r.ask(Title{"確認\\"}, "残高 \\100", c.buttons), c.answer);
    QCOMPARE(answers.seen.size(), std::size_t(1));
    QCOMPARE(answers.seen[0].title, QString("確認¥"));
    QCOMPARE(answers.seen[0].text, QString("残高 ¥100"));
    QCOMPARE(answers.seen[0].buttons, c.shown);
  }
}

void FrontEnd::pictureBoxPaintsItsDrawing() {
  Run r;
  Form1& F = r.game.Form1;
  r.game.show(F);
  Control& pic = *F.Picture1;
  auto* box = qobject_cast<zenqt::PictureBox*>(r.widget(F, "Picture1"));
  QVERIFY(box);
  const QColor back(0xE0, 0xE0, 0xE0), blue(0, 0, 128), green(0, 128, 0), red(255, 0, 0);
  auto at = [&](int x, int y) { return box->grab().toImage().pixelColor(x, y); };

  ++pic.cleared;
  pic.drawing = {
      {DrawOp::Line, 0, 600, 1200, 600, 12},        // y 50, x 0..100
      {DrawOp::Box, 2400, 240, 3600, 1200, 1},      // outline 200..300 x 20..100
      {DrawOp::PSet, 4800, 1500, 0, 0, 2},          // (400, 125)
      {DrawOp::Box, 5004, 300, 5004, 300, 1},       // a zero-size box: the dot (417, 25)
      {DrawOp::Line, -1200, 1320, 7200, 1320, 2}};  // y 110, clipped at both ends
  r.port.sync();
  QCOMPARE(at(50, 50), red);
  QCOMPARE(at(50, 49), back);
  QCOMPARE(at(50, 51), back);
  QCOMPARE(at(200, 60), blue);
  QCOMPARE(at(300, 60), blue);
  QCOMPARE(at(250, 20), blue);
  QCOMPARE(at(250, 100), blue);
  QCOMPARE(at(250, 60), back);  // an outline, not a filled box
  QCOMPARE(at(400, 125), green);
  QCOMPARE(at(401, 125), back);
  QCOMPARE(at(417, 25), blue);
  QCOMPARE(at(0, 110), green);
  QCOMPARE(at(469, 110), green);

  // New operations are drawn on what is there; a hidden window keeps its drawing.
  pic.drawing.push_back({DrawOp::Line, 0, 1440, 600, 1440, 12});
  r.port.sync();
  QCOMPARE(box->drawn(), std::size_t(6));
  r.view(F)->hide();
  r.view(F)->show();
  QCOMPARE(at(25, 120), red);
  QCOMPARE(at(200, 60), blue);

  // A shorter list, or a clear, starts afresh.
  pic.drawing.resize(1);
  r.port.sync();
  QCOMPARE(at(50, 50), red);
  QCOMPARE(at(200, 60), back);
  pic.drawing.clear();
  ++pic.cleared;
  r.port.sync();
  QCOMPARE(at(50, 50), back);
}

void FrontEnd::everyKindFollowsItsData() {
  Run r;
  Gallery g(r.game);
  r.game.show(g);
  zenqt::WindowView* v = r.view(g);
  QVERIFY(v);
  QCOMPARE(v->windowTitle(), QString("見本¥"));

  auto* label = r.as<QLabel>(g, "Label1");
  QCOMPARE(label->text(), QString("￥¥100"));
  QCOMPARE(label->palette().color(QPalette::Active, QPalette::WindowText), QColor(255, 0, 0));
  QVERIFY(!label->autoFillBackground());  // transparent: the window's green shows through
  auto* box = r.as<QLabel>(g, "box");
  QVERIFY(box->autoFillBackground());
  QCOMPARE(box->palette().color(QPalette::Window), QColor(Qt::white));
  QCOMPARE(box->frameShape(), QFrame::Panel);
  QCOMPARE(r.widget(g, "Label2")->parentWidget(), r.widget(g, "Picture2"));

  // Options: in their frame, selected by the game.
  auto* o0 = r.as<QRadioButton>(g, "Option1", 0);
  auto* o1 = r.as<QRadioButton>(g, "Option1", 1);
  QCOMPARE(o1->parentWidget(), r.widget(g, "Frame1"));
  QTest::mouseClick(o1, Qt::LeftButton, {}, onCaption(o1));
  QCOMPARE(g.ctl("Option1", 1).value, 1);
  QVERIFY(o1->isChecked() && !o0->isChecked());
  QTest::mouseClick(o0, Qt::LeftButton, {}, onCaption(o0));
  QCOMPARE(g.ctl("Option1", 1).value, 0);
  QVERIFY(o0->isChecked() && !o1->isChecked());
  QTest::mouseClick(o0, Qt::LeftButton, {}, onCaption(o0));  // a second click does not clear it
  QCOMPARE(g.ctl("Option1", 0).value, 1);
  QVERIFY(o0->isChecked());

  // List box lines, added to or replaced.
  auto* list = r.as<QListWidget>(g, "List1");
  QCOMPARE(list->count(), 2);
  QCOMPARE(list->item(1)->text(), QString("二¥"));
  g.ctl("List1").items.push_back("三");
  r.port.sync();
  QCOMPARE(list->count(), 3);
  g.ctl("List1").items = {"四"};
  r.port.sync();
  QCOMPARE(list->count(), 1);
  QCOMPARE(list->item(0)->text(), QString("四"));

  // The scroll bar: a player's change reaches the game; the game's own does not come back.
  auto* bar = r.as<QScrollBar>(g, "HScroll1");
  QCOMPARE(bar->minimum(), 100);
  QCOMPARE(bar->maximum(), 2000);
  QCOMPARE(bar->singleStep(), 100);
  QCOMPARE(bar->value(), 1000);
  bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  QCOMPARE(g.ctl("HScroll1").value, 1100);
  QCOMPARE(g.changes, 1);
  g.ctl("HScroll1").value = 500;
  r.port.sync();
  QCOMPARE(bar->value(), 500);
  QCOMPARE(g.changes, 1);
  g.ctl("HScroll1").enabled = false;
  r.port.sync();
  QVERIFY(!bar->isEnabled());

  // A one-line box keeps its text on the line, a little narrower; a taller one breaks it.
  auto* narrow = r.as<QLabel>(g, "narrow");
  QVERIFY(!narrow->wordWrap());
  QVERIFY(QFontMetrics(narrow->font()).horizontalAdvance(narrow->text()) <= narrow->contentsRect().width());
  QVERIFY(r.as<QLabel>(g, "tall")->wordWrap());
  QCOMPARE(r.as<QLabel>(g, "tall")->font().letterSpacing(), 0.0);

  // Shapes and lines are drawn in their fore colour (black by default).
  QCOMPARE(r.widget(g, "Shape1")->grab().toImage().pixelColor(0, 25), QColor(0, 0, 255));
  QCOMPARE(r.widget(g, "Line1")->geometry(), QRect(250, 292, 100, 1));
  QCOMPARE(r.widget(g, "Line1")->grab().toImage().pixelColor(50, 0), QColor(Qt::black));

  // Pictures are compiled in under their names, an indexed name by its number.
  QCOMPARE(zenqt::pictureResource("kubikubi(2)"), QString(":/assets/kubikubi2.svg"));
  QVERIFY(zenqt::picture("logo"));
  // A missing picture shows nothing and does no harm.
  QCOMPARE(qobject_cast<zenqt::ImageBox*>(r.widget(g, "Image1"))->pictureName(), std::string("nosuch"));
  r.widget(g, "Image1")->grab();

  // Labels and images report a click too: a press and a release inside them.
  int clicked = 0;
  g.ctl("Label1").click = [&] { ++clicked; };
  g.ctl("Image1").click = [&] { ++clicked; };
  QTest::mouseClick(r.widget(g, "Label1"), Qt::LeftButton);
  QTest::mouseClick(r.widget(g, "Image1"), Qt::LeftButton);
  QCOMPARE(clicked, 2);
  QTest::mousePress(r.widget(g, "Image1"), Qt::LeftButton);
  QTest::mouseRelease(r.widget(g, "Image1"), Qt::LeftButton, {}, QPoint(-5, -5));  // let go outside
  QCOMPARE(clicked, 2);

  // Buttons, visibility, and the title-bar close, which only asks the game.
  QTest::mouseClick(r.widget(g, "Command1"), Qt::LeftButton);
  QCOMPARE(g.clicks, 1);
  g.ctl("Command1").visible = false;
  r.port.sync();
  QVERIFY(r.widget(g, "Command1")->isHidden());
  v->close();
  QCOMPARE(g.closes, 1);
  QVERIFY(v->isVisible());
  // A close the window manager sends to a disabled window, or to one without a close button
  // (Alt+F4, say), is refused as the game refuses it to every caller.
  g.enabled = false;
  r.port.sync();
  v->close();
  g.enabled = true;
  g.controlbox = false;
  r.port.sync();
  v->close();
  QCOMPARE(g.closes, 1);
  g.controlbox = true;
  r.port.sync();

  // Unloaded, the widgets go; shown again, the window is built afresh from new controls.
  r.game.unload(g);
  QVERIFY(!r.view(g));
  r.game.show(g);
  QVERIFY(r.view(g));
  QVERIFY(!r.widget(g, "Command1")->isHidden());
  r.game.unload(g);
}

void FrontEnd::timersFollowTheModel() {
  Run r;
  Form1& F = r.game.Form1;
  r.game.show(F);
  Control& t = *F.Timer2;
  int fired = 0;
  t.click = [&] { ++fired; };
  QVERIFY(!r.port.timer(t) || !r.port.timer(t)->isActive());  // no interval before a game
  r.game.setinterval(t, 20);
  r.game.timeron(t, true);
  QVERIFY(r.port.timer(t)->isActive());
  QCOMPARE(r.port.timer(t)->interval(), 20);
  QTRY_VERIFY(fired >= 2);
  r.game.timeron(t, false);
  QVERIFY(!r.port.timer(t)->isActive());
  int stopped = fired;
  QTest::qWait(60);
  QCOMPARE(fired, stopped);
  // Data set directly is followed at the next sync too.
  t.enabled = true;
  t.interval = 30;
  r.port.sync();
  QVERIFY(r.port.timer(t)->isActive());
  QCOMPARE(r.port.timer(t)->interval(), 30);
}

void FrontEnd::fontsAreMapped() {
  Run r;
  Form1& F = r.game.Form1;
  r.game.show(F);
  struct Case {
    const char* control;
    int index;
    QString family;
    int pixels;
  };
  const Case cases[] = {
      {"Label2", 0, "IPAMincho", 16},      // ＭＳ 明朝 9.6 pt, the window's font
      {"enhyouji", -1, "IPAMincho", 20},   // 12 pt
      {"month", 0, "IPAGothic", 13},       // ＭＳ ゴシック 7.8 pt
      {"tts", -1, "Liberation Sans", 30},  // Arial 18 pt
  };
  for (const Case& c : cases) {
    QFontInfo info(r.widget(F, c.control, c.index)->font());
    QCOMPARE(info.family(), c.family);
    QCOMPARE(info.pixelSize(), c.pixels);
  }
  QVERIFY(QFontInfo(QFont("Bookman Old Style")).family().startsWith("URW Bookman"));
  QCOMPARE(QFontInfo(QFont("System")).family(), QString("IPAPGothic"));
}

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

// The share of a text's ink, as an opaque screen shows the widget, that has its designed
// colour: of the pixels that differ from the background, those within `tolerance` of the
// colour in every channel.
double inkAtColour(QWidget* w, QColor fore, QColor back, int tolerance = 48) {
  QImage img(w->size(), QImage::Format_RGB32);
  img.fill(back);
  w->render(&img);
  auto far = [](QColor a, QColor b) {
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
  };
  int ink = 0, coloured = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      QColor c = img.pixelColor(x, y);
      if (far(c, back) <= 32) continue;
      ++ink;
      if (far(c, fore) <= tolerance) ++coloured;
    }
  return ink ? double(coloured) / ink : 0;
}

// A game under way on the Qt port, its market timer running with no tick due during a test.
void startMarket(Run& r) {
  Form1& F = r.game.Form1;
  r.game.show(F);
  F.ctl("opt").enabled = true;
  r.game.setinterval(*F.Timer1, 1000000);
  r.game.timeron(*F.Timer1, true);
  r.port.sync();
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

void FrontEnd::aClickBetweenTwoBoxesIsHeld() {
  // Borrowing asks, then confirms. A click on 情報を買う that the player makes as the first box
  // is answered reaches the main window's button after the answer and before anything else:
  // the game holds it, as the second box would, and the shop does not open under that box.
  Run r;
  startMarket(r);
  Form1& F = r.game.Form1;
  r.game.s.yenheld = 100000000000;
  F.kariire->enabled = F.buyinfo->enabled = true;
  r.port.sync();
  QWidget* shop = r.widget(F, "buyinfo");
  int boxes = 0;
  bool heldUnder = false;
  QTimer poll;
  connect(&poll, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) return;
    ++boxes;
    heldUnder = heldUnder || r.game.boxup();
    QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    if (boxes == 1) {
      const QPoint at = shop->rect().center();
      QCoreApplication::postEvent(shop, new QMouseEvent(QEvent::MouseButtonPress, at, shop->mapToGlobal(at),
                                                        Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
      QCoreApplication::postEvent(shop, new QMouseEvent(QEvent::MouseButtonRelease, at, shop->mapToGlobal(at),
                                                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
    }
  });
  poll.start(10);
  QTest::mouseClick(r.widget(F, "kariire"), Qt::LeftButton);
  QVERIFY(r.game.boxup());  // the box waits in the one event loop, not in the click
  QVERIFY(r.settled());
  poll.stop();
  QCOMPARE(boxes, 2);
  QVERIFY(!r.game.jouhoya.loaded);
  QVERIFY(heldUnder);
  QCOMPARE(r.game.s.loan, 12000000000.0);
  QVERIFY(F.enabled);
  // Once the boxes are answered, the same click goes through.
  QTest::mouseClick(shop, Qt::LeftButton);
  QVERIFY(r.game.jouhoya.visible);
}

void FrontEnd::theVersionBoxNamesTheFrontEnd() {
  Run r;
  r.game.show(r.game.Form1);
  r.game.Form1.ver_Click();
  QCOMPARE(r.as<QLabel>(r.game.verinfo, "Label1", 2)->text(), QString("Qt 6 版"));
}

void FrontEnd::messageBoxesFitTheirTitles() {
  // The window manager draws the title beside an icon and three buttons about a line of the
  // title high each: a box is wider than its title's text by at least that much.
  const std::pair<const char*, const char*> boxes[] = {
      {"ゼニトロン２", "お金が足りません。"},     {"ゼニトロン２", "毎度ありぃ。"},
      {"Error Message", "ファイルがありません。"}, {"ゼニトロン２ エラー", "エラーが発生しました。"},
      {"資金借入", "貸出しできません。"},
  };
  QFont font = QApplication::font("QMdiSubWindowTitleBar");
  font.setBold(true);
  const QFontMetrics fm(font);
  Run r;
  for (auto [title, text] : boxes) {
    Answerer answers;
    r.ask(Title{title}, text, Buttons::Ok);
    QCOMPARE(answers.seen.size(), std::size_t(1));
    QVERIFY2(answers.seen[0].width >= fm.horizontalAdvance(uiText(title)) + 4 * fm.height(), title);
  }
}

void FrontEnd::smallTextKeepsItsColours() {
  // Small Mincho keeps the windows' designed colours: most of a label's ink is its colour, not
  // a pale grey on the light green or a dark red on black.
  Run r;
  r.game.show(r.game.Form1);
  r.game.show(r.game.kubi);
  r.game.kubi.ctl("Label1").caption = "資産の大幅な目減りが、お客様に知られてしまいました。";
  r.game.show(r.game.ending);
  r.game.show(r.game.verinfo);
  r.game.show(r.game.end10nen);
  r.port.sync();
  struct Label {
    Window& window;
    const char* control;
    int index;
    QColor fore, back;
  };
  const QColor green(0xC0, 0xFF, 0xC0), red(0xFF, 0, 0), grey(0xC0, 0xC0, 0xC0);
  const Label labels[] = {
      {r.game.Form1, "Label2", 0, Qt::black, green},  // ＭＳ 明朝 9.6 pt
      {r.game.Form1, "Label7", -1, Qt::black, green},
      {r.game.kubi, "Label1", -1, red, Qt::black},    // the reason for the dismissal
      {r.game.kubi, "Label2", -1, red, Qt::black},
      {r.game.ending, "Label1", -1, red, Qt::black},  // the credit line
      {r.game.verinfo, "Label1", 0, Qt::black, grey},
      {r.game.end10nen, "Label1", -1, red, green},    // 12.6 pt
  };
  for (const Label& l : labels) {
    double share = inkAtColour(r.widget(l.window, l.control, l.index), l.fore, l.back);
    QVERIFY2(share >= 0.5, qPrintable(QString("%1.%2: %3").arg(l.window.name.c_str(), l.control).arg(share)));
  }
}

void FrontEnd::dialogsShowWholeLinesAndClosedTables() {
  Run r;
  Form1& F = r.game.Form1;
  r.game.show(F);
  // The help list shows whole lines only.
  F.asobikata_Click();
  r.port.sync();
  auto* list = r.as<QListWidget>(r.game.asobi, "List1");
  QCOMPARE(list->count(), 33);
  const int row = list->sizeHintForRow(0);
  QVERIFY(row > 0);
  QCOMPARE((list->height() - 2 * list->frameWidth()) % row, 0);
  QVERIFY(list->height() <= px(r.game.asobi.ctl("List1").height));
  QVERIFY(list->viewport()->height() >= list->visualItemRect(list->item(6)).bottom());
  r.game.asobi.Command1_Click();

  // The price table of the booking window: its rules end on the box's edges.
  r.game.show(r.game.yoyaku);
  QWidget* client = r.view(r.game.yoyaku)->client();
  const QImage img = client->grab().toImage();
  const QColor ink(Qt::black), back = client->palette().color(QPalette::Window);
  const int x = r.widget(r.game.yoyaku, "Line4")->x();
  const QRect box = r.widget(r.game.yoyaku, "Shape1")->geometry();
  QCOMPARE(img.pixelColor(x, box.bottom()), ink);
  QCOMPARE(img.pixelColor(x, box.bottom() + 1), back);
  QCOMPARE(img.pixelColor(x, box.top() - 1), back);
  const int y = r.widget(r.game.yoyaku, "Line1")->y();
  QCOMPARE(img.pixelColor(box.right(), y), ink);
  QCOMPARE(img.pixelColor(box.right() + 1, y), back);
}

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

void FrontEnd::aBoxDuringAPauseIsAnsweredFirst() {
  // A tick at one second a tick blinks the rates with two pauses; a box opened during the first
  // is answered before the tick goes on, though the pause's time runs out under it.
  Run r;
  startMarket(r);
  Form1& F = r.game.Form1;
  r.game.s.tickinterval = 1000;
  F.kariire->enabled = true;
  r.port.sync();
  std::vector<std::string> order;
  QTimer poll;
  connect(&poll, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) return;
    order.push_back("box " + box->text().toStdString() + " under " + (F.tts->caption.empty() ? "blank" : "rate"));
    if (order.size() == 1) QTest::qWait(400);  // the pause's 150 ms run out meanwhile
    QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
  });
  QCOMPARE(r.game.fire(F, *F.Timer1), Refusal::None);
  QVERIFY(r.game.inTick);
  const std::string shown = F.tts->caption;
  QVERIFY(!shown.empty());
  QTest::mouseClick(r.widget(F, "kariire"), Qt::LeftButton);  // the player's commands run in a pause
  QVERIFY(r.game.boxup());
  poll.start(10);
  QVERIFY(r.settled());
  poll.stop();
  QVERIFY(!r.game.inTick);
  QCOMPARE(order, (std::vector<std::string>{"box 本当に１００億円借入ますか？ under rate",
                                            "box 年末に120億円、ご返済いただきます。 under rate"}));
  QCOMPARE(F.tts->caption, shown);
  QCOMPARE(r.game.s.loan, 12000000000.0);
}

void FrontEnd::quitLeavesNothingWaiting() {
  // The program ends during the title screen's pause: the pause goes, nothing resumes, and the
  // main window never comes.
  Run r;
  r.game.keep(r.game.start());
  QVERIFY(r.game.waiting());
  QTimer::singleShot(50, [&] { r.game.endprogram(); });
  QTRY_VERIFY(r.port.quitting());
  QTest::qWait(1700);  // past the title screen's time
  QVERIFY(r.game.waiting());  // destroyed with the game, never resumed
  QVERIFY(!r.view(r.game.Form1));
  QVERIFY(!r.view(r.game.openning));
}


int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  zenqt::setupApplication(app);
  FrontEnd test;
  return QTest::qExec(&test, argc, argv);
}

#include "frontend_test.moc"
