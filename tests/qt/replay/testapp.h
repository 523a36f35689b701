// The application of a replay or of whole games, and the run of the game inside its event loop.
#pragma once
#include <QApplication>
#include <QTimer>
#include <memory>

namespace zenqt {

// The game's own set-up, Qt's warnings counted from here on, and the watchdog against a hang.
// The application lives until endtestapplication.
QApplication& testapplication(char** argv, int watchdogseconds);
// Returns status once the application made by testapplication is gone; where the platform's
// teardown can hang, ends the process with status instead, as the game does.
int endtestapplication(int status);
// The warnings of Qt's counted so far: each is a fault of the front end.
int qtwarningcount();

// Runs f inside the application's event loop, as the game runs; returns when f has.
template <class F>
void inloop(F&& f) {
  QTimer::singleShot(0, qApp, [&f] {
    f();
    QCoreApplication::exit(0);
  });
  QApplication::exec();
}

}  // namespace zenqt
