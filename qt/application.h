// The application-wide setup that the game and its front-end tests share.
#pragma once

class QApplication;

namespace zenqt {

// Names and icon, the widget style, Japanese (translation, fonts), and that only the game ends
// the program. Call once, right after the QApplication is made.
void setupApplication(QApplication& app);

}  // namespace zenqt
