// What assistive technology (a screen reader, through AT-SPI) learns of the game's windows: the
// roles of the controls as the game means them, names for its pictures, and nothing of what lies
// outside a window's client area.
#pragma once

namespace zenqt {

// Installs the accessibility factory for the front end's widgets. Call once, after the
// QApplication is made.
void setupAccessibility();

}  // namespace zenqt
