// Application names, icon and style.
#include "qt/application.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QStyle>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "core/version.h"
#include "qt/accessible.h"
#include "qt/japanese.h"

namespace zenqt {

void setupApplication(QApplication& app) {
  QApplication::setApplicationName(QStringLiteral("zenitron2"));
  QApplication::setOrganizationName(QStringLiteral("Zenitron"));
  QApplication::setOrganizationDomain(QStringLiteral("zenitron.github.io"));
  QApplication::setApplicationVersion(QStringLiteral(ZENITRON_VERSION));
  QGuiApplication::setDesktopFileName(QStringLiteral("io.github.zenitron.Zenitron"));
  QIcon logo;
  if (QFile::exists(QStringLiteral(":/assets/logo.svg"))) logo = QIcon(QStringLiteral(":/assets/logo.svg"));
  QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("io.github.zenitron.Zenitron"), logo));
  // The windows are laid out to the pixel, as on the desktop the game was made for: its plain
  // style keeps the buttons' texts inside their small buttons, and frames carry their captions
  // on the line. A style asked for with -style or QT_STYLE_OVERRIDE still wins.
  bool asked = qEnvironmentVariableIsSet("QT_STYLE_OVERRIDE");
  for (const QString& a : QCoreApplication::arguments())
    if (a == QLatin1String("-style") || a.startsWith(QLatin1String("-style="))) asked = true;
  if (!asked) QApplication::setStyle(QStringLiteral("Windows"));
  // Only the game ends the program: its closing window, or its quit commands.
  QApplication::setQuitOnLastWindowClosed(false);
  setupJapanese(app);
  setupAccessibility();
}

// Qt 6.4's Wayland client can deadlock as its connection is taken down: its main event thread may
// stop while a read that the main thread prepared for it is still unclaimed, and its frame-callback
// thread then waits for that read for ever, inside QApplication's destructor. The program had
// ended by then, but it never exits. Nothing of the game's is left to tear down (saves are written
// as they are made), and the compositor forgets a client that is gone.
void endBeforeTeardown(int status) {
  if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) return;
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  std::_Exit(status);
}

}  // namespace zenqt
