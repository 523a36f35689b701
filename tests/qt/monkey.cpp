// The front-end monkey: the real game under a real X server, played by random clicks, menu
// choices and message-box answers at the fastest speed. It fails on a crash, on a hang of the
// event loop, and on any warning from Qt. Most games (four in five) never choose a command that
// leaves the game (保存と終了, ﾌｧｲﾙを閉じる, a new game, a load, yes to quitting), so that they
// go through year ends, forward settlements and endings; the others may. It says how far the
// game got on a line of its own:
//   monkey-game: seed S steps N year Y yearends E settlements F ending NAME leaver 0|1
//   zenitron2-monkey SECONDS SEED
#include <QAbstractButton>
#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <thread>

#include "core/game.h"
#include "persist/posixstorage.h"
#include "qt/application.h"
#include "qt/qtplatform.h"

namespace {

QStringList warnings;

void collect(QtMsgType type, const QMessageLogContext&, const QString& text) {
  if (type == QtDebugMsg || type == QtInfoMsg) return;
  warnings << text;
  std::fprintf(stderr, "Qt: %s\n", qPrintable(text));
}

std::atomic<std::int64_t> heartbeat{0};

std::int64_t nowms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

class Monkey : public QObject {
 public:
  Monkey(zen::Game& g, std::uint64_t seed) : g_(g), rng_(seed) {
    leaver = rng_() % 5 == 0;
    connect(&step_, &QTimer::timeout, this, [this] { step(); });
    step_.start(40);
  }

 private:
  template <class T>
  T* pick(const QList<T*>& list) {
    if (list.isEmpty()) return nullptr;
    return list[static_cast<int>(rng_() % static_cast<std::uint64_t>(list.size()))];
  }

  // The commands that leave the game in hand, which only a leaver chooses: quitting, closing it,
  // and, once a game runs, a new game or a load in its place.
  bool leaves(const QString& text) const {
    for (const char* word : {"終了", "閉じる"})
      if (text.contains(QString::fromUtf8(word))) return true;
    if (g_.s.year > 0)
      for (const char* word : {"新規", "続きから"})
        if (text.contains(QString::fromUtf8(word))) return true;
    return false;
  }

  // How far the game has got: the furthest year, the year ends and the contracts settled.
  void follow() {
    const int year = g_.s.year;
    const std::size_t held = g_.contracts().size();
    const bool fresh = year < lastyear_;  // a new game or a load (a leaver's)
    if (!fresh && lastyear_ > 0 && year > lastyear_) yearends += year - lastyear_;
    if (!fresh && held < contracts_) settlements += static_cast<int>(contracts_ - held);
    lastyear_ = year;
    contracts_ = held;
    furthest = std::max(furthest, year);
  }

  void step() {
    ++actions;
    follow();
    const bool verbose = std::getenv("MONKEY_VERBOSE") != nullptr;
    if (verbose) std::fprintf(stderr, "%lld step\n", static_cast<long long>(nowms() % 100000));
    // Play at the fastest speed, as the speed dialog's left end sets it.
    if (g_.s.year > 0 && g_.Form1.Timer1 && g_.Form1.Timer1->interval != 100 && g_.Form1.Timer1->interval > 0) {
      g_.s.tickinterval = 100;
      g_.setinterval(*g_.Form1.Timer1, 100);
    }
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      if (rng_() % 3 != 0) return;  // a player reads a little first
      // Decline to quit, so that games go deep; a leaver sometimes quits all the same.
      if (box->text().contains(QStringLiteral("終了")) && (!leaver || rng_() % 10 != 0)) {
        QAbstractButton* no = box->button(QMessageBox::Cancel) ? box->button(QMessageBox::Cancel) : box->button(QMessageBox::No);
        if (no) {
          no->click();
          return;
        }
      }
      if (QAbstractButton* b = pick(box->buttons())) b->click();
      return;
    }
    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
      QList<QAction*> items;
      for (QAction* a : menu->actions())
        if (a->isEnabled() && !a->isSeparator() && (leaver || !leaves(a->text()))) items << a;
      QAction* a = rng_() % 4 == 0 ? nullptr : pick(items);
      menu->hide();
      if (verbose) std::fprintf(stderr, "item %s\n", a ? qPrintable(a->text()) : "-");
      if (a) later([a = QPointer<QAction>(a)] { if (a) a->trigger(); });
      return;
    }
    // While the market runs on the main window, a player mostly watches it: the market moves
    // on to year ends and settlements. A dialog in front (which stops the market) is dealt with
    // at once.
    if (g_.s.year > 0 && g_.Form1.visible && g_.Form1.enabled && rng_() % 4 != 0) return;
    QList<QWidget*> windows;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && w->isEnabled() && w->isWindow()) windows << w;
    QWidget* w = pick(windows);
    if (!w) return;
    if (rng_() % 8 == 0) {  // a menu title of the window, if it has a menu bar
      if (auto* bar = w->findChild<QMenuBar*>()) {
        QList<QAction*> titles;
        for (QAction* a : bar->actions())
          if (a->isEnabled() && a->isVisible() && (leaver || a->menu() || !leaves(a->text()))) titles << a;
        if (QAction* t = pick(titles)) {
          if (verbose) std::fprintf(stderr, "menu %s\n", qPrintable(t->text()));
          if (t->menu())
            t->menu()->popup(bar->mapToGlobal(bar->actionGeometry(t).bottomLeft()));
          else
            later([t = QPointer<QAction>(t)] { if (t) t->trigger(); });
        }
        return;
      }
    }
    QList<QWidget*> targets;
    for (QWidget* c : w->findChildren<QWidget*>())
      if (c->isVisible() && (qobject_cast<QAbstractButton*>(c) || qobject_cast<QScrollBar*>(c) ||
                             qobject_cast<QListWidget*>(c) || c->objectName().startsWith(QLatin1String("Image"))))
        targets << c;
    QPointer<QWidget> c = pick(targets);
    if (!c) return;
    const QPoint at(static_cast<int>(rng_() % static_cast<std::uint64_t>(std::max(1, c->width()))),
                    static_cast<int>(rng_() % static_cast<std::uint64_t>(std::max(1, c->height()))));
    if (verbose)
      std::fprintf(stderr, "%lld click %s %s\n", static_cast<long long>(nowms() % 100000),
                   c->metaObject()->className(), qPrintable(c->objectName()));
    later([c, at] { if (c) QTest::mouseClick(c, Qt::LeftButton, Qt::NoModifier, at); });
  }

  // Acts from a timer of its own: Qt never fires a timer inside its own handler, so an action
  // that opens a message box must not run in the stepping timer, or nothing could answer it.
  template <class F>
  void later(F f) {
    QTimer::singleShot(0, this, f);
  }

  zen::Game& g_;
  std::mt19937_64 rng_;
  QTimer step_;
  int lastyear_ = 0;
  std::size_t contracts_ = 0;

 public:
  int actions = 0;
  bool leaver = false;
  int furthest = 0, yearends = 0, settlements = 0;
};

const char* endingname(zen::GameEnd e) {
  switch (e) {
    case zen::GameEnd::None: return "none";
    case zen::GameEnd::Goal: return "goal";
    case zen::GameEnd::Bankrupt: return "bankrupt";
    case zen::GameEnd::Customers: return "customers";
    case zen::GameEnd::Profit: return "fired";
    case zen::GameEnd::TenYears: return "tenyears";
  }
  return "none";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: zenitron2-monkey SECONDS SEED\n");
    return 2;
  }
  const int seconds = std::atoi(argv[1]);
  const std::uint64_t seed = std::strtoull(argv[2], nullptr, 10);
  qInstallMessageHandler(collect);
  QApplication app(argc, argv);
  zenqt::setupApplication(app);

  // A hang is an event loop that stops turning: the heartbeat runs in nested loops too
  // (message boxes, pauses), so only a real stall stops it.
  QTimer beat;
  QObject::connect(&beat, &QTimer::timeout, [] { heartbeat = nowms(); });
  heartbeat = nowms();
  beat.start(100);
  std::thread([] {
    for (;;) {
      std::this_thread::sleep_for(std::chrono::seconds(1));
      if (nowms() - heartbeat > 15000) {
        std::fprintf(stderr, "monkey: the event loop has not turned for 15 s\n");
        std::_Exit(3);
      }
    }
  }).detach();

  // The save goes where the game's goes (tools/qt-monkey points XDG_DATA_HOME at a scratch
  // directory).
  zen::PosixStorage storage = zen::storagefor(zen::datadir());
  zenqt::QtPlatform port;
  port.setstorage(storage);
  zen::Game game(port);
  port.attach(game);
  Monkey monkey(game, seed);
  QTimer::singleShot(seconds * 1000, [&game] { game.endprogram(); });
  game.keep(game.start());
  port.sync();
  if (!port.quitting()) QApplication::exec();
  std::fprintf(stderr, "monkey: seed %llu, %d steps, year %d, x %g, %d Qt warnings\n",
               static_cast<unsigned long long>(seed), monkey.actions, game.s.year, game.s.chartx,
               static_cast<int>(warnings.size()));
  std::printf("monkey-game: seed %llu steps %d year %d yearends %d settlements %d ending %s leaver %d\n",
              static_cast<unsigned long long>(seed), monkey.actions, monkey.furthest, monkey.yearends,
              monkey.settlements, endingname(game.gameend), monkey.leaver ? 1 : 0);
  std::fflush(stdout);
  return warnings.isEmpty() ? 0 : 1;
}
