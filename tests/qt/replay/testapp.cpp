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


}  // namespace

std::unique_ptr<QApplication> testapplication(char** argv, int watchdogseconds) {
  qtdefault = qInstallMessageHandler(countwarnings);
  static int qtargc = 1;
  auto app = std::make_unique<QApplication>(qtargc, argv);
  setupApplication(*app);
  counting = true;
  watchdog(watchdogseconds);
  return app;
}

int qtwarningcount() { return qtwarnings.load(); }

}  // namespace zenqt
