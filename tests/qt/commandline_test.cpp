// The game's own command line, run as a program: help and version answered without a window,
// unknown arguments refused, one line when there is no desktop, one warning when fonts are missing.
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include "core/version.h"

namespace {

struct Ran {
  int code = -1;
  bool finished = false;
  QString out, err;
};

// Runs the game; one that opens its window is ended after `ms`.
Ran game(const QStringList& args, const QProcessEnvironment& env, int ms = 10000) {
  QProcess p;
  p.setProcessEnvironment(env);
  p.start(QStringLiteral(ZEN_GAME), args);
  Ran r;
  if (!p.waitForStarted()) return r;
  r.finished = p.waitForFinished(ms);
  if (!r.finished) {
    p.kill();
    p.waitForFinished();
  }
  r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  r.out = QString::fromUtf8(p.readAllStandardOutput());
  r.err = QString::fromUtf8(p.readAllStandardError());
  return r;
}

class CommandLine : public QObject {
  Q_OBJECT
  QTemporaryDir scratch_;

  // The environment of a desktop session that the tests can run in: the offscreen platform, and
  // a data directory of their own.
  QProcessEnvironment desktop() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), scratch_.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), scratch_.path());
    return env;
  }

 private slots:
  void answersWithoutAWindow() {
    QProcessEnvironment env = desktop();
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    Ran help = game({QStringLiteral("--help")}, env);
    QCOMPARE(help.code, 0);
    QVERIFY2(help.out.startsWith(QStringLiteral("usage: zenitron2")), qPrintable(help.out));
    Ran version = game({QStringLiteral("--version")}, env);
    QCOMPARE(version.code, 0);
    QCOMPARE(version.out, QStringLiteral("zenitron2 " ZENITRON_VERSION "\n"));
  }

  void refusesUnknownArguments() {
    // With a desktop and without one: a usage error is told before any display is looked for.
    QProcessEnvironment none = desktop();
    none.remove(QStringLiteral("QT_QPA_PLATFORM"));
    none.remove(QStringLiteral("WAYLAND_DISPLAY"));
    none.insert(QStringLiteral("DISPLAY"), QStringLiteral(":65000"));  // nobody's display
    for (const QProcessEnvironment& env : {desktop(), none})
      for (const QStringList& args : {QStringList{QStringLiteral("junk")}, QStringList{QStringLiteral("-junk")},
                                      QStringList{QStringLiteral("--junk")}, QStringList{QStringLiteral("--bogus")},
                                      QStringList{QStringLiteral("-style"), QStringLiteral("fusion"), QStringLiteral("junk")},
                                      QStringList{QStringLiteral("--reverse=1"), QStringLiteral("x")}}) {
        Ran r = game(args, env);
        QVERIFY2(r.finished, qPrintable(args.join(u' ')));
        QCOMPARE(r.code, 2);
        QVERIFY2(r.err.contains(QStringLiteral("unknown argument ")), qPrintable(r.err));
      }
    // Qt's own options, with one dash or two, still reach Qt (here: the window opens).
    Ran qt = game({QStringLiteral("-style"), QStringLiteral("fusion"), QStringLiteral("--reverse")}, desktop(), 3000);
    QVERIFY2(!qt.finished, qPrintable(qt.err));
  }

  void saysInOneLineThatThereIsNoDesktop() {
    QProcessEnvironment env = desktop();
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":65000"));  // nobody's display
    Ran r = game({}, env);
    QVERIFY(r.finished);
    QCOMPARE(r.code, 1);
    QCOMPARE(r.err.count(QLatin1Char('\n')), 1);
    QVERIFY2(r.err.contains(QStringLiteral("desktop session")), qPrintable(r.err));
  }

  void warnsOnceAboutMissingFonts() {
    // Fonts installed (as the package and tools/deps make sure): nothing to say.
    Ran fine = game({}, desktop(), 3000);
    QVERIFY2(!fine.finished, "the game runs until it is ended");
    QVERIFY2(!fine.err.contains(QStringLiteral("fonts missing")), qPrintable(fine.err));

    // No fonts at all: one line that names the packages.
    const QString conf = scratch_.filePath(QStringLiteral("fonts.conf"));
    QFile f(conf);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n");
    f.close();
    QProcessEnvironment env = desktop();
    env.insert(QStringLiteral("FONTCONFIG_FILE"), conf);
    Ran none = game({}, env, 3000);
    QVERIFY2(!none.finished, "the game plays on without its fonts");
    QCOMPARE(none.err.count(QStringLiteral("fonts missing")), 1);
    for (const char* package : {"fonts-ipafont-mincho", "fonts-ipafont-gothic", "fonts-liberation2", "fonts-urw-base35"})
      QVERIFY2(none.err.contains(QLatin1String(package)), qPrintable(none.err));
  }
};

}  // namespace

QTEST_GUILESS_MAIN(CommandLine)
#include "commandline_test.moc"
