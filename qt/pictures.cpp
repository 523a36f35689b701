// Picture lookup: each name is resolved once and its renderer kept for the whole run.
#include "qt/pictures.h"

#include <QFile>
#include <QHash>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <memory>

namespace zenqt {

QString pictureResource(const std::string& name) {
  static const QRegularExpression indexed(QStringLiteral("^(.*)\\((\\d+)\\)$"));
  QString n = QString::fromStdString(name);
  QRegularExpressionMatch m = indexed.match(n);
  // Only a number in parentheses at the very end is folded in: "kubikubi(2)" is captured as
  // "kubikubi" and "2" and rejoined as "kubikubi2", while "jouhoya2" passes unchanged.
  if (m.hasMatch()) n = m.captured(1) + m.captured(2);
  return QStringLiteral(":/assets/") + n + QStringLiteral(".svg");
}

QString pictureSpoken(const std::string& name) {
  static const QRegularExpression indexed(QStringLiteral("\\(\\d+\\)$"));
  // The index is cut off, so "kubikubi(1)" and "kubikubi(2)" share one phrase; the digit of
  // "jouhoya2" has no parentheses and stays part of the key.
  const QString base = QString::fromStdString(name).remove(indexed);
  static const QHash<QString, QString> spoken = {
      {QStringLiteral("ueyajirushi"), QStringLiteral("上向きの矢印")},
      {QStringLiteral("shitayajirushi"), QStringLiteral("下向きの矢印")},
      {QStringLiteral("logo"), QStringLiteral("ゼニトロン２のロゴ")},
      {QStringLiteral("logo98"), QStringLiteral("ゼニトロン２のロゴ")},
      {QStringLiteral("dealer"), QStringLiteral("ディーラー")},
      {QStringLiteral("jouhoya2"), QStringLiteral("情報屋")},
      {QStringLiteral("kubikubi"), QStringLiteral("クビの絵")},
  };
  return spoken.value(base);
}

// The cache owns the renderer and drops no entry, so callers may keep the pointer but must not
// delete it.
QSvgRenderer* picture(const std::string& name) {
  if (name.empty()) return nullptr;
  // A missing picture is remembered as missing, so it costs one lookup and no warnings.
  static QHash<QString, std::shared_ptr<QSvgRenderer>> cache;
  QString key = QString::fromStdString(name);
  auto it = cache.constFind(key);
  if (it != cache.constEnd()) return it->get();
  std::shared_ptr<QSvgRenderer> r;
  QString path = pictureResource(name);
  if (QFile::exists(path)) {
    r = std::make_shared<QSvgRenderer>(path);
    // A file that exists but does not load as SVG is cached as null, just like a missing one.
    if (!r->isValid()) r.reset();
  }
  cache.insert(key, r);
  return r.get();
}

void drawPicture(QPainter& p, const std::string& name, const QRectF& rect, bool stretch) {
  QSvgRenderer* r = picture(name);
  if (!r) return;
  if (stretch) {
    r->render(&p, rect);
  } else {
    // At its own size a picture can be larger than rect: one of 200x100 in a 50x50 rect shows its
    // top left 50x50. Save and restore keep that clip off the caller's later drawing.
    p.save();
    p.setClipRect(rect);
    r->render(&p, QRectF(rect.topLeft(), QSizeF(r->defaultSize())));
    p.restore();
  }
}

}  // namespace zenqt
