// The front-end monkey: the real game under a real X server, played by random clicks, menu
// choices and message-box answers at the fastest speed. It fails on a crash, on a hang of the
// event loop, and on any warning from Qt.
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
    connect(&step_, &QTimer::timeout, this, [this] { step(); });
    step_.start(40);
  }

 private:
  template <class T>
  T* pick(const QList<T*>& list) {
    if (list.isEmpty()) return nullptr;
    return list[static_cast<int>(rng_() % static_cast<std::uint64_t>(list.size()))];
  }

  void step() {
    ++actions;
    const bool verbose = std::getenv("MONKEY_VERBOSE") != nullptr;
    if (verbose) std::fprintf(stderr, "%lld step\n", static_cast<long long>(nowms() % 100000));
    // Play at the fastest speed, as the speed dialog's left end sets it.
    if (g_.s.year > 0 && g_.Form1.Timer1 && g_.Form1.Timer1->interval != 100 && g_.Form1.Timer1->interval > 0) {
      g_.s.tickinterval = 100;
      g_.setinterval(*g_.Form1.Timer1, 100);
    }
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      if (rng_() % 3 != 0) return;  // a player reads a little first
      // Mostly decline to quit, so that games go deep; sometimes quit all the same.
      if (box->text().contains(QStringLiteral("終了")) && rng_() % 10 != 0) {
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
        if (a->isEnabled() && !a->isSeparator()) items << a;
      QAction* a = rng_() % 4 == 0 ? nullptr : pick(items);
      menu->hide();
      if (verbose) std::fprintf(stderr, "item %s\n", a ? qPrintable(a->text()) : "-");
      if (a) later([a = QPointer<QAction>(a)] { if (a) a->trigger(); });
      return;
    }
    QList<QWidget*> windows;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && w->isEnabled() && w->isWindow()) windows << w;
    QWidget* w = pick(windows);
    if (!w) return;
    if (rng_() % 5 == 0) {  // a menu title of the window, if it has a menu bar
      if (auto* bar = w->findChild<QMenuBar*>()) {
        QList<QAction*> titles;
        for (QAction* a : bar->actions())
          if (a->isEnabled() && a->isVisible()) titles << a;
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

 public:
  int actions = 0;
};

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
  return warnings.isEmpty() ? 0 : 1;
}
