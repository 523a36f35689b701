// Front-end tests, the program and the windows: every window builds from its data and follows
// it, the picture box paints its drawing list, fonts and colours come out as designed.
#include "tests/qt/frontend.h"

QtMessageHandler previousHandler = nullptr;

// The offscreen platform says so whenever a window is raised or a menu grabs the keyboard.
void quietOffscreen(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message.startsWith(QLatin1String("This plugin does not support"))) return;
  previousHandler(type, context, message);
}

namespace {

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

}  // namespace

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

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  zenqt::setupApplication(app);
  int status = 0;
  {
    FrontEnd test;
    status = QTest::qExec(&test, argc, argv);
  }
  zenqt::endBeforeTeardown(status);
  return status;
}

