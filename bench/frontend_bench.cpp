// Measures the windowed game against a bare Qt window started the same way: the time until the
// main window is on the screen (the title screen's own wait left out), the CPU used while the
// market runs, and the peak memory.
//   zenitron-frontend-bench game|bare INTERVAL_MS SECONDS
#include <sys/resource.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <QWindow>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/game.h"
#include "qt/application.h"
#include "qt/qtplatform.h"
#include "qt/windowview.h"

namespace {

using Clock = std::chrono::steady_clock;
const Clock::time_point kStart = Clock::now();  // as near to the process start as a program gets

double cpuseconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double peakmb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) / 1024.0;
}

template <class F>
void waitfor(F done) {
  while (!done()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}

void waitexposed(QWidget* w) {
  waitfor([w] { return w->windowHandle() && w->windowHandle()->isExposed(); });
}

// The title screen's wait, which the game spends on purpose before its main window.
constexpr double kTitleMs = 1500;

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 || (std::strcmp(argv[1], "game") && std::strcmp(argv[1], "bare"))) {
    std::fprintf(stderr, "usage: zenitron-frontend-bench game|bare INTERVAL_MS SECONDS\n");
    return 2;
  }
  const bool game = !std::strcmp(argv[1], "game");
  const int interval = std::atoi(argv[2]), seconds = std::atoi(argv[3]);
  QApplication app(argc, argv);
  zenqt::setupApplication(app);

  double startup = 0;
  zenqt::QtPlatform port;
  zen::Game g(port);
  port.attach(g);
  QWidget bare;
  QTimer answer, keepgoing;
  if (game) {
    g.keep(g.start());
    port.sync();
    waitfor([&] { return port.view(g.Form1) != nullptr; });
    waitexposed(port.view(g.Form1));
    startup = std::chrono::duration<double, std::milli>(Clock::now() - kStart).count() - kTitleMs;
    // A player who starts a game, answers every box with its first button and stays clear of
    // the year-end dismissal, so the market runs for the whole measurement.
    QObject::connect(&answer, &QTimer::timeout, [] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
        if (!box->buttons().isEmpty()) box->buttons().first()->click();
    });
    answer.start(50);
    port.click(g.Form1, g.Form1.ctl("hajime"));
    waitfor([&] { return g.levelset.visible; });
    port.click(g.levelset, g.levelset.ctl("Command1"));
    g.s.tickinterval = interval;
    g.setinterval(*g.Form1.Timer1, interval);
    g.s.yearendshow = 0;
    QObject::connect(&keepgoing, &QTimer::timeout, [&g] { g.s.yearbase = 0; });
    keepgoing.start(1000);
  } else {
    bare.setWindowTitle(QStringLiteral("ゼニトロン２"));
    bare.resize(653, 437);
    // The same fonts as the game's windows, each with some Japanese text.
    const char* const families[] = {"ＭＳ 明朝", "ＭＳ ゴシック", "Arial", "Bookman Old Style"};
    int y = 20;
    for (const char* f : families) {
      auto* label = new QLabel(QStringLiteral("手持ちの円　手持ちのドル　TTS 100.05"), &bare);
      label->setFont(QFont(QString::fromUtf8(f), 12));
      label->move(20, y);
      y += 40;
    }
    bare.show();
    waitexposed(&bare);
    startup = std::chrono::duration<double, std::milli>(Clock::now() - kStart).count();
  }
  const double cpu0 = cpuseconds();
  const auto wall0 = Clock::now();
  QTimer::singleShot(seconds * 1000, [] { QCoreApplication::exit(0); });
  QApplication::exec();
  const double wall = std::chrono::duration<double>(Clock::now() - wall0).count();
  const double cpu = cpuseconds() - cpu0;
  std::printf("%-5s interval %4d ms: start %6.1f ms, cpu %5.2f %% of a core, peak %6.1f MB, %s\n", argv[1], interval,
              startup, 100 * cpu / wall, peakmb(), game ? (g.ended ? "game ended" : "market running") : "idle");
  std::fflush(stdout);
  std::_Exit(0);  // the measurement is taken; skip tearing the windows down
}
