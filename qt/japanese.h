// The Japanese face of the front end: Qt's own translation, the fonts the windows name, and
// the yen sign.
#pragma once
#include <QFont>
#include <QString>
#include <string>
#include <string_view>

class QApplication;

namespace zenqt {

// Loads Qt's Japanese translation (the standard buttons read はい, いいえ, キャンセル whatever
// the system locale), maps the windows' font names to installed fonts and sets a Japanese UI
// font. Call once, before any widget is built.
void setupJapanese(QApplication& app);

// A text of the game as the player sees it: the character "\" is the yen sign of Japanese fonts.
QString uiText(std::string_view text);

// The windows were laid out at 12 twips a pixel, that is 120 pixels an inch: a font of p points
// is p * 120 / 72 device-independent pixels high there, which keeps every text in proportion
// with its box (9.6 points: 16 pixels).
int fontPixels(double points);

// A font of the windows: family as the windows name it, size in points, for a screen of dpr
// device pixels a layout pixel. The thin strokes of small Mincho are drawn without
// antialiasing, as the fonts of the game's time drew them: antialiased, they come out as a pale
// grey (or a dark red on black) that no longer shows the window's designed colours.
QFont gameFont(const std::string& family, double points, bool bold, qreal dpr = 1);

}  // namespace zenqt
