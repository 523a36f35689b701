// `zenitron2-replay --replay SCRIPT`: a driver's script played on the game's widgets.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>

#include "persist/posixstorage.h"
#include "tests/qt/replay/mains.h"
#include "tests/qt/replay/replayfront.h"
#include "tests/qt/replay/testapp.h"

namespace zenqt {

namespace {

// The caller picks the stream: standard output when help was asked for, standard error when the
// arguments are wrong.
void replayusage(std::FILE* to) {
  std::fprintf(to,
               "usage: zenitron2-replay [--suspend] --replay SCRIPT\n"
               "\n"
               "Plays a script of zenitron-sim's on the game's real windows (with\n"
               "QT_QPA_PLATFORM=offscreen, or on the desktop): every click, scroll, close and\n"
               "answer is made on the widget that shows it, on the driver's virtual clock, and the\n"
               "driver's transcript is printed. The save file is read and written in the current\n"
               "directory. --suspend: every box and pause of the game really stops it, as under\n"
               "zenitron-sim --suspend.\n"
               "\n"
               "Exit status: 0 at the end of the script or of the program, 1 on a script error,\n"
               "2 on a usage error, 3 when the windows did not do what the game did (each such\n"
               "fault, and every warning of Qt's, is reported on standard error).\n");
}

}  // namespace

int replaymain(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  const char* script = nullptr;
  // Help first: `--replay --help` asks for it rather than naming a script.
  for (int i = 1; i < argc; ++i)
    if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
      replayusage(stdout);
      return 0;
    }
  bool suspend = false;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--suspend")) {
      suspend = true;
    } else if (!std::strcmp(argv[i], "--replay") && i + 1 < argc && !script) {
      // A `--replay` with nothing after it, or a second one, falls through to the usage error:
      // `--replay a --replay b` gives 2.
      script = argv[++i];
    } else if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
      replayusage(stdout);
      return 0;
    } else {
      replayusage(stderr);
      return 2;
    }
  }
  if (!script) {
    replayusage(stderr);
    return 2;
  }
  std::ifstream in(script);
  std::error_code ec;
  // Opening a directory as a stream can succeed on POSIX, so it is ruled out separately; with ec
  // the test does not throw.
  if (!in || std::filesystem::is_directory(script, ec)) {
    std::fprintf(stderr, "zenitron2-replay: cannot read %s\n", script);
    return 2;
  }
  // Qt is given the program's name alone, not these options. After 30 s without a heartbeat the
  // watchdog ends the process with status 3.
  testapplication(argv, 30);

  // As the driver does: the save file in the working directory, the log on standard error.
  zen::sim::Driver d(&std::cout, 0, std::make_unique<zen::PosixStorage>("."));
  d.port.logto = &std::cerr;
  d.port.suspend = suspend;
  int status = 0;
  {
    ReplayFront front(d.game);
    d.port.front = &front;
    // settle runs before the event loop is left, while the widgets can still get their events.
    inloop([&] {
      status = d.run(in, std::cerr);
      front.settle();
    });
    // The driver outlives the front, so its pointer is cleared before the front is destroyed at
    // the end of this block.
    d.port.front = nullptr;
    std::cout.flush();
    // A script error keeps its status 1 even when the widgets had faults too.
    if (status == 0 && !front.faults().empty()) status = 3;
  }
  // Counted after the front is gone, so that warnings raised while its windows are destroyed also
  // turn a 0 into 3.
  if (status == 0 && qtwarningcount() > 0) {
    std::fprintf(stderr, "zenitron2-replay: %d warnings of Qt's\n", qtwarningcount());
    status = 3;
  }
  return status;
}

}  // namespace zenqt
