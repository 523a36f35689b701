// The front-end tests' fixture: one run of the game on the Qt port, a player answering its
// message boxes, and the test class whose cases the frontend_*.cpp files hold.
#pragma once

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
#include <QToolButton>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <deque>
#include <map>

#include "core/game.h"
#include "qt/application.h"
#include "qt/japanese.h"
#include "qt/pictures.h"
#include "qt/qtplatform.h"
#include "qt/titlebar.h"
#include "qt/widgets.h"
#include "qt/windowview.h"

using namespace zen;
using zenqt::px;
using zenqt::uiText;

// A standard button's text without its mnemonic: "はい(&Y)" reads はい.
inline QString plain(QString s) {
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
inline QPoint onCaption(QWidget* w) { return QPoint(8, w->height() / 2); }

// A game under way on the Qt port, its market timer running with no tick due during a test.
inline void startMarket(Run& r) {
  Form1& F = r.game.Form1;
  r.game.show(F);
  F.ctl("opt").enabled = true;
  r.game.setinterval(*F.Timer1, 1000000);
  r.game.timeron(*F.Timer1, true);
  r.port.sync();
}

// The handler that quiets the offscreen platform, and the one it hands the rest on to.
extern QtMessageHandler previousHandler;
void quietOffscreen(QtMsgType type, const QMessageLogContext& context, const QString& message);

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
