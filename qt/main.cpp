// The windowed game: the application, the port and the game.
#include <QApplication>

#include "core/game.h"
#include "persist/posixstorage.h"
#include "qt/application.h"
#include "qt/qtplatform.h"

int main(int argc, char** argv) {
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
