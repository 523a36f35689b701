// The windowed game: the application, the port and the game.
#include <QApplication>
#include <QDir>
#include <QStandardPaths>

#include "core/game.h"
#include "qt/application.h"
#include "qt/qtplatform.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  zenqt::setupApplication(app);

  // The save file lives in the current directory. However the game is started (from the
  // desktop menu, whose current directory is the home folder, or from a terminal), it keeps its
  // save in one place: the user's data folder for it, ~/.local/share/zenitron.
  const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                       QStringLiteral("/zenitron");
  if (QDir().mkpath(data)) QDir::setCurrent(data);

  zenqt::QtPlatform port;
  zen::Game game(port);
  port.attach(game);
  // The title screen, a pause, then the main window; the save file is in the current directory.
  game.start();
  port.sync();
  if (port.quitting()) return 0;
  return QApplication::exec();
}
