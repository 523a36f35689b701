// The windowed game: the application, the port and the game.
#include <QApplication>

#include "core/game.h"
#include "qt/application.h"
#include "qt/qtplatform.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  zenqt::setupApplication(app);

  zenqt::QtPlatform port;
  zen::Game game(port);
  port.attach(game);
  // The title screen, a pause, then the main window; the save file is in the current directory.
  game.start();
  port.sync();
  if (port.quitting()) return 0;
  return QApplication::exec();
}
