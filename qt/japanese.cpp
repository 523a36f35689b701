// Qt's Japanese translation, the font substitutes and the yen sign.
#include "qt/japanese.h"

#include <QApplication>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <cmath>

namespace zenqt {

namespace {

// The UI font of menus and message boxes: a Japanese proportional gothic, as the Japanese
// desktop of the game's time used, with the desktop's own font behind it.
QStringList uiFamilies(const QFont& base) {
  QStringList families{"IPAPGothic", "IPAGothic"};
  if (!families.contains(base.family())) families << base.family();
  return families;
}

void substitute(const QString& name, const QStringList& by) {
  QFont::removeSubstitutions(name);
  QFont::insertSubstitutions(name, by);
}

}  // namespace

void setupJapanese(QApplication& app) {
  QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
  auto* translator = new QTranslator(&app);
  if (translator->load("qtbase_ja", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(translator);
  else
    delete translator;

  QFont ui = QApplication::font();
  ui.setFamilies(uiFamilies(ui));
  QApplication::setFont(ui);
  for (const char* cls : {"QMenu", "QMenuBar", "QMessageBox"}) QApplication::setFont(ui, cls);

  // Fontconfig knows none of the Japanese family names, so without these a window font such
  // as ＭＳ 明朝 would fall back to a Latin serif font.
  // A Latin font is followed by a Japanese one, which draws the Japanese characters it lacks.
  substitute("ＭＳ 明朝", {"IPAMincho", "IPAPMincho"});
  substitute("ＭＳ ゴシック", {"IPAGothic", "IPAPGothic"});
  substitute("Arial", {"Liberation Sans", "Nimbus Sans", "IPAPGothic"});
  substitute("Bookman Old Style", {"URW Bookman", "IPAPMincho"});
  substitute("Braggadocio", {"URW Gothic", "IPAPGothic"});
  substitute("System", ui.families());
}

QString uiText(std::string_view text) {
  QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  s.replace(QLatin1Char('\\'), QChar(0x00A5));
  return s;
}

int fontPixels(double points) { return std::max(1, static_cast<int>(std::lround(points * 120.0 / 72.0))); }

QFont gameFont(const std::string& family, double points, bool bold, qreal dpr) {
  QFont f(QString::fromStdString(family));
  f.setPixelSize(fontPixels(points));
  f.setBold(bold);
  // Below 24 device pixels a Mincho stroke is thinner than a pixel; from there on it is
  // drawn well antialiased.
  if (family == "ＭＳ 明朝" && fontPixels(points) * dpr < 24) f.setStyleStrategy(QFont::NoAntialias);
  return f;
}

}  // namespace zenqt
