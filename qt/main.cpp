// The windowed game: the application, the port and the game.
#include <QApplication>
#include <cstring>

#include "core/game.h"
#include "persist/posixstorage.h"
#include "qt/application.h"
#include "qt/qtplatform.h"
#include "qt/replay.h"

int main(int argc, char** argv) {
  // The test modes: a driver's script, or whole games, played on the real widgets.
  for (int i = 1; i < argc; ++i)
    if (!std::strcmp(argv[i], "--autoplay") || !std::strcmp(argv[i], "--endings")) return zenqt::gamesmain(argc, argv);
  for (int i = 1; i < argc; ++i)
    if (!std::strcmp(argv[i], "--replay")) return zenqt::replaymain(argc, argv);
  QApplication app(argc, argv);
  zenqt::setupApplication(app);

  // However the game is started (from the desktop menu or from a terminal, in any directory),
  // it keeps its save in one place: the user's data directory for it.
  zen::PosixStorage storage = zen::storagefor(zen::datadir());
  zenqt::QtPlatform port;
  port.setstorage(storage);
  zen::Game game(port);
  port.attach(game);
  // The title screen, a pause, then the main window.
  game.start();
  port.sync();
  if (port.quitting()) return 0;
  return QApplication::exec();
}
