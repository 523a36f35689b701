// zenitron-sim: runs the game headless from a script and prints its transcript.
#include <cstring>
#include <fstream>
#include <iostream>

#include "sim/driver.h"

namespace {

void usage(std::ostream& o) {
  o << "usage: zenitron-sim [SCRIPT]\n"
       "Runs the game without a display: reads the script (or standard input) and writes\n"
       "the transcript to standard output. The save file is read and written in the\n"
       "current directory. Exit status: 0 at the end of the script or of the program,\n"
       "1 on a script error, 2 on a usage error.\n";
}

}  // namespace

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  if (argc > 2) {
    usage(std::cerr);
    return 2;
  }
  if (argc == 2 && (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h"))) {
    usage(std::cout);
    return 0;
  }
  zen::sim::Driver d(&std::cout);
  if (argc == 2) {
    std::ifstream f(argv[1]);
    if (!f) {
      std::cerr << "zenitron-sim: cannot read " << argv[1] << "\n";
      return 2;
    }
    return d.run(f, std::cerr);
  }
  return d.run(std::cin, std::cerr);
}
