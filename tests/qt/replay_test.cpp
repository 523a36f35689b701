// The replay mode's own checks: a widget that disagrees with the game's data is reported, the
// game still gets the action so the run goes on as the driver's, and a script's fault raised
// inside a widget's event comes out of Qt's event delivery to the script's runner.
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include "qt/application.h"
#include "tests/qt/replay/replayfront.h"
#include "qt/windowview.h"

using namespace zen;

namespace {

QtMessageHandler previous = nullptr;
void quietOffscreen(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message.startsWith(QLatin1String("This plugin does not support"))) return;
  if (previous) previous(type, context, message);
}

// A driver's game shown on the widgets of a replay front end, started and in a new game.
struct Replay {
  sim::Driver d{nullptr};
  zenqt::ReplayFront front{d.game};
  Replay() {
    front.onfault = nullptr;  // the test reads them
    d.port.front = &front;
    d.start();
    run({"answer yes", "click Form1.game", "click Form1.hajime", "click levelset.Command1"});
  }
  ~Replay() { d.port.front = nullptr; }
  void run(std::initializer_list<const char*> lines) {
    for (const char* l : lines) d.command(sim::Driver::words(l));
  }
  QWidget* widget(Window& w, std::string_view name, int index = -1) {
    return front.port().view(w)->widgetOf(*w.find(name, index));
  }
  bool faulted(const std::string& part) const {
    for (const std::string& f : front.faults())
      if (f.find(part) != std::string::npos) return true;
    return false;
  }
};

}  // namespace

class ReplayMode : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { previous = qInstallMessageHandler(quietOffscreen); }

  void aNewGameThroughTheWidgetsHasNoFault() {
    Replay r;
    QVERIFY2(r.front.faults().empty(), r.front.faults().empty() ? "" : r.front.faults().front().c_str());
    QCOMPARE(r.d.game.s.year, 1);
    QVERIFY(r.d.game.Form1.Timer1->enabled);
    // The title's click opened its drop-down, and the entry was clicked in it.
    r.run({"click Form1.opt"});
    QMenu* opt = r.front.port().view(r.d.game.Form1)->menuOf(*r.d.game.Form1.opt);
    QVERIFY(opt && opt->isVisible());
    QVERIFY(!r.d.game.Form1.Timer1->enabled);
    r.run({"click Form1.sougraph"});
    QVERIFY(!opt->isVisible());
    QVERIFY(r.d.game.hyoujigraph.visible);
    QVERIFY(r.front.faults().empty());
  }

  // Where the widgets fail, each failure is a fault, and the game takes the action directly.
  void widgetsThatDisagreeWithTheGameAreFaults() {
    struct Case {
      const char* name;
      std::function<void(Replay&)> spoil;
      const char* command;
      const char* fault;
      std::function<bool(Game&)> happened;
    };
    const Case cases[] = {
        {"a button hidden behind the game's back",
         [](Replay& r) { r.widget(r.d.game.Form1, "buy", 4)->hide(); }, "click Form1.buy(4)",
         "Form1.buy(4): the game takes a click but its widget is hidden",
         [](Game& g) { return g.s.dollarheld > 1005000; }},
        {"a button disabled behind the game's back",
         [](Replay& r) { r.widget(r.d.game.Form1, "buy", 4)->setEnabled(false); }, "click Form1.buy(4)",
         "Form1.buy(4): the game takes a click but its widget is disabled",
         [](Game& g) { return g.s.dollarheld > 1005000; }},
        {"a button whose click is connected to nothing",
         [](Replay& r) { QObject::disconnect(r.widget(r.d.game.Form1, "buy", 4), nullptr, nullptr, nullptr); },
         "click Form1.buy(4)", "Form1.buy(4): the widget did not pass the action on to the game",
         [](Game& g) { return g.s.dollarheld > 1005000; }},
        {"a button under another control",
         [](Replay& r) {
           QWidget* b = r.widget(r.d.game.Form1, "buy", 4);
           auto* lid = new QLabel(b->parentWidget());
           lid->setGeometry(b->geometry());
           lid->show();
         },
         "click Form1.buy(4)", "Form1.buy(4): the game takes a click but its widget is covered by QLabel",
         [](Game& g) { return g.s.dollarheld > 1005000; }},
        {"a control the game disabled that its widget still takes",
         [](Replay& r) { r.d.game.Form1.buy[4]->enabled = false; }, "click Form1.buy(4)",
         "Form1.buy(4): the game refuses a click (disabled) that its widget takes",
         [](Game& g) { return g.s.dollarheld == 1005000; }},
    };
    for (const Case& c : cases) {
      Replay r;
      c.spoil(r);
      r.run({c.command});
      QVERIFY2(r.faulted(c.fault), c.name);
      QVERIFY2(c.happened(r.d.game), c.name);
    }
  }

  void aWidgetThatShowsSomethingElseIsAFault() {
    Replay r;
    static_cast<QLabel*>(r.widget(r.d.game.Form1, "enhyouji"))->setText(QStringLiteral("￥0"));
    static_cast<QPushButton*>(r.widget(r.d.game.Form1, "allbuy"))->setText(QStringLiteral("?"));
    r.front.verify();
    QVERIFY(r.faulted("Form1.enhyouji: its text reads \"￥0\""));
    QVERIFY(r.faulted("Form1.allbuy: its caption reads \"?\""));
  }

  // An answer that the box does not offer is the script's fault, raised while the game runs
  // inside the button's signal: it reaches the runner as it does in the driver.
  void aScriptFaultComesOutOfTheWidgetsEvent() {
    Replay r;
    r.run({"answer yes"});
    bool raised = false;
    try {
      r.run({"click Form1.kariire"});
    } catch (const sim::ScriptError& e) {
      raised = std::string(e.what()).find("answer yes is not a button") != std::string::npos;
    }
    QVERIFY(raised);
    QCOMPARE(r.d.game.s.loan, 0.0);
  }
};

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  zenqt::setupApplication(app);
  ReplayMode test;
  return QTest::qExec(&test, argc, argv);
}

#include "replay_test.moc"
