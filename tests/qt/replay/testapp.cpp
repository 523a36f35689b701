#include "tests/qt/replay/testapp.h"

#include <atomic>

#include "qt/application.h"
#include "tests/qt/replay/watchdog.h"

namespace zenqt {

namespace {


// Every warning of Qt's once the application is set up is a fault of the front end: it is
// printed and counted. Two kinds are the machine's, not the game's: what the environment lacks
// while the application starts (a runtime directory, say), and a platform plugin without a
// window manager's features (offscreen cannot raise a window).
std::atomic<int> qtwarnings{0};
std::atomic<bool> counting{false};
QtMessageHandler qtdefault = nullptr;
void countwarnings(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type != QtDebugMsg && type != QtInfoMsg && counting && !message.startsWith(QLatin1String("This plugin does not support")))
    ++qtwarnings;
  if (qtdefault) qtdefault(type, context, message);
}

std::unique_ptr<QApplication> theapp;

}  // namespace

QApplication& testapplication(char** argv, int watchdogseconds) {
  qtdefault = qInstallMessageHandler(countwarnings);
  static int qtargc = 1;
  theapp = std::make_unique<QApplication>(qtargc, argv);
  setupApplication(*theapp);
  counting = true;
  watchdog(watchdogseconds);
  return *theapp;
}

int endtestapplication(int status) {
  if (theapp) {
    endBeforeTeardown(status);
    theapp.reset();
  }
  return status;
}

int qtwarningcount() { return qtwarnings.load(); }

}  // namespace zenqt
