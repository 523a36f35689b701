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
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <deque>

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
    Seen s{box->windowTitle(), box->text(), {}};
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
  void quitLeavesEveryLoop();  // last: it ends the application's event loops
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
  r.game.start();
  QVERIFY(seen);
  QVERIFY(!r.view(r.game.openning));  // unloaded: its widgets are gone
  QVERIFY(r.view(r.game.Form1));
  QVERIFY(r.view(r.game.Form1)->isVisible());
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
      if (c.kind == Kind::Line) {
        QVERIFY2(x->geometry().contains(QPoint(px(c.left), px(c.top))), what);
        QVERIFY2(x->geometry().contains(QPoint(px(c.left + c.width), px(c.top + c.height))), what);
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
  QTest::keyClick(o0, Qt::Key_Down);
  QTest::keyClick(r.view(L)->focusWidget(), Qt::Key_Down);
  QCOMPARE(r.game.s.levelchoice, 4);
  for (int i = 0; i < 4; ++i) QVERIFY(!r.as<QRadioButton>(L, "Option1", i)->isChecked());

  // OK: the dialog goes, the market starts, and the greeting is shown.
  QTest::mouseClick(r.widget(L, "Command1"), Qt::LeftButton);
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
    QCOMPARE(r.port.msgbox(Title{"確認\\"}, "残高 \\100", c.buttons), c.answer);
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
  QCOMPARE(r.widget(g, "Line1")->geometry(), QRect(250, 292, 101, 1));
  QCOMPARE(r.widget(g, "Line1")->grab().toImage().pixelColor(50, 0), QColor(Qt::black));

  // Pictures are compiled in under their names, an indexed name by its number.
  QCOMPARE(zenqt::pictureResource("kubikubi(2)"), QString(":/assets/kubikubi2.svg"));
  QVERIFY(zenqt::picture("logo"));
  // A missing picture shows nothing and does no harm.
  QCOMPARE(qobject_cast<zenqt::ImageBox*>(r.widget(g, "Image1"))->pictureName(), std::string("nosuch"));
  r.widget(g, "Image1")->grab();

  // Buttons, visibility, and the title-bar close, which only asks the game.
  QTest::mouseClick(r.widget(g, "Command1"), Qt::LeftButton);
  QCOMPARE(g.clicks, 1);
  g.ctl("Command1").visible = false;
  r.port.sync();
  QVERIFY(r.widget(g, "Command1")->isHidden());
  v->close();
  QCOMPARE(g.closes, 1);
  QVERIFY(v->isVisible());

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

void FrontEnd::quitLeavesEveryLoop() {
  Run r;
  r.game.show(r.game.Form1);
  QTimer::singleShot(50, [&] { r.game.endprogram(); });
  QElapsedTimer clock;
  clock.start();
  r.port.pause(30000);  // a nested loop that only the end of the program cuts short
  QVERIFY(clock.elapsed() < 20000);
  QVERIFY(r.port.quitting());
  QVERIFY(!r.view(r.game.Form1));
}


int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  zenqt::setupApplication(app);
  FrontEnd test;
  return QTest::qExec(&test, argc, argv);
}

#include "frontend_test.moc"
