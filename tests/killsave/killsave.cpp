// Kills saves part way, again and again, and checks that nothing is damaged: a big game with
// tens of thousands of contracts is saved in a loop by a child process into a save file that has
// a second hard link, the child is killed with SIGKILL at a random moment, and then both names
// must load, the save's name as one of the games written and the other name as the old game;
// the next save must leave no temporary file behind.
//   zenitron-killsave [RUNS] [DIR]     (200 runs; a fresh directory under $TMPDIR)
// Prints one line of figures and exits 0 when nothing was damaged.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>

#include "persist/posixstorage.h"
#include "persist/savefile.h"

namespace fs = std::filesystem;

namespace {

// A game of the given year with `n` contracts: some 960 KB at 20,000.
zen::SaveData game(int year, std::size_t n) {
  zen::SaveData d;
  d.yearbase = d.principal = 300000000000;
  d.level = 2;
  d.year = year;
  d.ttsrate = 101.57;
  d.ttbrate = 99.57;
  d.yenheld = 250000000000;
  d.dollarheld = -1500000;
  d.chartx = 5640;
  d.ttsy = -37.4;
  d.loan = 10000000000;
  for (std::size_t i = 0; i < n; ++i)
    d.contracts.push_back(std::to_string(year) + "年" + std::to_string(i % 12 + 1) + "月に$１０億を95.12円/$のレートで買います。");
  return d;
}

std::string slurp(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::atoi(argv[1]) : 200;
  fs::path dir;
  if (argc > 2) {
    dir = argv[2];
    fs::create_directories(dir);
  } else {
    std::string tmpl = (fs::temp_directory_path() / "zenitron-killsave-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) return 2;
    dir = tmpl;
  }
  constexpr std::size_t kContracts = 20000;
  const std::string old = *zen::encode(game(1, kContracts));
  std::string games[3];
  for (int y = 0; y < 3; ++y) games[y] = *zen::encode(game(y + 2, kContracts));
  const fs::path save = dir / zen::kSaveFile, other = dir / "backup.dat";

  std::mt19937 rng(12345);
  int damaged = 0, killedmid = 0, leftovers = 0;
  const auto began = std::chrono::steady_clock::now();
  for (int run = 0; run < runs; ++run) {
    fs::remove(save);
    fs::remove(other);
    { std::ofstream(other, std::ios::binary) << old; }
    fs::create_hard_link(other, save);
    pid_t kid = ::fork();
    if (kid < 0) return 2;
    if (kid == 0) {
      zen::PosixStorage st(dir.string());
      for (unsigned i = 0;; ++i)
        if (st.replace(games[i % 3])) ::_exit(3);
    }
    // A save of this size takes some milliseconds, mostly in its sync: the kill falls anywhere
    // in the first few saves.
    std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 60000)(rng)));
    ::kill(kid, SIGKILL);
    int status = 0;
    ::waitpid(kid, &status, 0);
    if (!WIFSIGNALED(status)) {
      std::fprintf(stderr, "run %d: the saving child ended by itself (status %d)\n", run, status);
      ++damaged;
      continue;
    }
    const std::string a = slurp(save), b = slurp(other);
    bool good = b == old && (a == old || a == games[0] || a == games[1] || a == games[2]) &&
                zen::decode(a).data && zen::decode(b).data;
    if (!good) {
      ++damaged;
      std::fprintf(stderr, "run %d: damaged (%zu and %zu bytes)\n", run, a.size(), b.size());
    }
    bool temp = false;
    for (const auto& e : fs::directory_iterator(dir))
      temp |= e.path().filename().string().find(".tmp") != std::string::npos;
    killedmid += temp;
    // The next save clears what the killed one left.
    if (auto e = zen::PosixStorage(dir.string()).replace(games[0])) {
      std::fprintf(stderr, "run %d: the save after the kill failed: %s\n", run, e->what.c_str());
      ++damaged;
    }
    for (const auto& e : fs::directory_iterator(dir))
      leftovers += e.path().filename().string().find(".tmp") != std::string::npos;
  }
  const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  std::printf("%d kills of %zu-byte saves into a hard-linked file: %d damaged, %d killed with a temporary file "
              "written, %d temporary files left after the next save (%.0f s)\n",
              runs, old.size(), damaged, killedmid, leftovers, secs);
  if (argc <= 2) fs::remove_all(dir);
  return damaged || leftovers ? 1 : 0;
}
