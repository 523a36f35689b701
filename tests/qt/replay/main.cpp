// zenitron2-replay: the game's real windows driven by the headless driver, a test program built
// with the tests and never installed. A driver's script (--replay SCRIPT), or whole games of the
// autoplay's players (--autoplay N ..., --endings), played on the widgets.
#include <cstdio>
#include <cstring>

#include "tests/qt/replay/mains.h"
#include "tests/qt/replay/testapp.h"

namespace {

void usage(std::FILE* to) {
  std::fprintf(to,
               "usage: zenitron2-replay --replay SCRIPT            (zenitron2-replay --replay --help)\n"
               "       zenitron2-replay --autoplay N ... | --endings (zenitron2-replay --endings --help)\n"
               "\n"
               "The test program of the game's windows: --replay plays a script of zenitron-sim's\n"
               "on them; --autoplay and --endings play whole games on them by zenitron-sim's\n"
               "players.\n");
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (!std::strcmp(argv[i], "--autoplay") || !std::strcmp(argv[i], "--endings")) return zenqt::endtestapplication(zenqt::gamesmain(argc, argv));
  for (int i = 1; i < argc; ++i)
    if (!std::strcmp(argv[i], "--replay")) return zenqt::endtestapplication(zenqt::replaymain(argc, argv));
  for (int i = 1; i < argc; ++i)
    if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
      usage(stdout);
      return 0;
    }
  usage(stderr);
  return 2;
}
