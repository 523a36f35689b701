// The application-wide setup that the game and its front-end tests share.
#pragma once

class QApplication;

namespace zenqt {

// Names and icon, the widget style, Japanese (translation, fonts), and that only the game ends
// the program. Call once, right after the QApplication is made.
void setupApplication(QApplication& app);

// Ends the process here with status, its output flushed, where the platform cannot be trusted to
// take itself down; elsewhere returns, and the QApplication goes as usual. Call it once the game
// and all its windows are gone, before the QApplication is destroyed.
void endBeforeTeardown(int status);

}  // namespace zenqt
