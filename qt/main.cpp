// The windowed game: its command line, the application, the port and the game.
#include <QApplication>
#include <QFontDatabase>
#include <QStringList>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/game.h"
#include "core/version.h"
#include "persist/posixstorage.h"
#include "qt/application.h"
#include "qt/qtplatform.h"

namespace {

void usage(std::FILE* to) {
  std::fprintf(to,
               "usage: zenitron2 [--help] [--version] [Qt's options, such as -style NAME]\n"
               "\n"
               "ゼニトロン２, a dealing game of yen against dollars, for a desktop session (X11 or\n"
               "Wayland). The game is saved in ztron102.dat in $XDG_DATA_HOME/zenitron, or in\n"
               "~/.local/share/zenitron when XDG_DATA_HOME is not set.\n");
}

// Until the application is made, a fatal message from Qt means there is no window system to
// show the game on; Qt would abort after a page about plugins. One line says what is wrong
// instead, and Qt's other messages of that moment are passed on only if the game goes on.
QtMessageHandler qtdefault = nullptr;
QStringList startuplog;
void startupmessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtFatalMsg) {
    std::fprintf(stderr,
                 "zenitron2: cannot open a window: the game needs a desktop session (X11 or Wayland)\n");
    std::fflush(stderr);
    std::_Exit(1);
  }
  startuplog << qFormatLogMessage(type, context, message);
}

// The fonts that stand in for the ones the windows name. Without them the game still runs, in
// whatever fonts there are (or with empty boxes where a font has no Japanese), so it says once
// which packages would mend that.
void checkfonts() {
  struct Need {
    const char* family;
    const char* package;
  };
  static const Need needs[] = {
      {"IPAMincho", "fonts-ipafont-mincho"}, {"IPAGothic", "fonts-ipafont-gothic"},
      {"Liberation Sans", "fonts-liberation2"}, {"URW Bookman", "fonts-urw-base35"}};
  QStringList missing;
  for (const Need& n : needs)
    if (!QFontDatabase::hasFamily(QLatin1String(n.family)))
      missing << QStringLiteral("%1 (%2)").arg(QLatin1String(n.family), QLatin1String(n.package));
  if (!missing.isEmpty())
    std::fprintf(stderr, "zenitron2: fonts missing, texts may show as empty boxes: %s\n",
                 missing.join(QStringLiteral(", ")).toLocal8Bit().constData());
}

// The first argument that is neither ours nor one of Qt's options (with one dash or two, its
// value after it or after "="), or null. Decided before Qt looks for a display, so that a wrong
// command line is a usage error (status 2) with or without a desktop.
const char* unknownargument(int argc, char** argv) {
  static const char* const valued[] = {"platform", "platformpluginpath", "platformtheme", "plugin",
                                       "qwindowgeometry", "geometry", "qwindowtitle", "title",
                                       "qwindowicon", "icon", "qmljsdebugger", "session", "style",
                                       "stylesheet", "display", "name", "visual"};
  static const char* const flags[] = {"reverse", "widgetcount", "nograb", "dograb", "sync", "testability"};
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    if (a[0] != '-' || !a[1]) return a;
    std::string name(a + (a[1] == '-' ? 2 : 1));
    const bool inline_ = name.find('=') != std::string::npos;
    name = name.substr(0, name.find('='));
    bool known = false;
    for (const char* v : valued)
      if (name == v) {
        known = true;
        if (!inline_) ++i;  // its value
      }
    for (const char* f : flags) known |= name == f && !inline_;
    if (!known) return a;
  }
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  // Our own options are answered before any window system is asked for.
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
      usage(stdout);
      return 0;
    }
    if (!std::strcmp(argv[i], "--version")) {
      std::printf("zenitron2 %s\n", ZENITRON_VERSION);
      return 0;
    }
  }

  if (const char* a = unknownargument(argc, argv)) {
    std::fprintf(stderr, "zenitron2: unknown argument %s\n\n", a);
    usage(stderr);
    return 2;
  }
  qtdefault = qInstallMessageHandler(startupmessages);
  QApplication app(argc, argv);
  qInstallMessageHandler(qtdefault);
  for (const QString& line : startuplog) std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
  // Qt has taken its own options out of argv; whatever is left is not ours either.
  if (argc > 1) {
    std::fprintf(stderr, "zenitron2: unknown argument %s\n\n", argv[1]);
    usage(stderr);
    return 2;
  }
  zenqt::setupApplication(app);
  checkfonts();

  int status = 0;
  {
    // However the game is started (from the desktop menu or from a terminal, in any directory),
    // it keeps its save in one place: the user's data directory for it.
    zen::PosixStorage storage = zen::storagefor(zen::datadir());
    zenqt::QtPlatform port;
    port.setstorage(storage);
    zen::Game game(port);
    port.attach(game);
    // The title screen, a pause, then the main window.
    game.keep(game.start());
    port.sync();
    if (!port.quitting()) status = QApplication::exec();
  }
  zenqt::endBeforeTeardown(status);
  return status;
}
