// The game's pictures: SVG files compiled in as resources, looked up by the names the windows use.
#pragma once
#include <QString>
#include <string>

class QPainter;
class QRectF;
class QSizeF;
class QSvgRenderer;

namespace zenqt {

// The resource of a picture name: "logo" is :/assets/logo.svg, an indexed name such as
// "kubikubi(2)" is :/assets/kubikubi2.svg.
QString pictureResource(const std::string& name);

// What a screen reader says for a picture: what it shows, in the game's language; empty for
// no picture.
QString pictureSpoken(const std::string& name);

// The renderer of a picture, loaded once; null when there is no such picture (nothing is shown).
QSvgRenderer* picture(const std::string& name);

// Draws the picture into rect, or at its own size from rect's top left unless stretch.
void drawPicture(QPainter& p, const std::string& name, const QRectF& rect, bool stretch);

}  // namespace zenqt
