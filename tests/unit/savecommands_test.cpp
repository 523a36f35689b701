// The load and save commands against a real directory: failures that must keep the last good
// save, files that are not save files, and a game carried from one run into the next.
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "persist/posixstorage.h"
#include "sim/driver.h"

namespace zen {
namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

void spit(const fs::path& p, const std::string& bytes) {
  std::ofstream f(p, std::ios::binary);
  f << bytes;
}

// Each test keeps its save in a data directory of its own.
class SaveCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "zenitron-save-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    save_ = dir_ / "ztron102.dat";
  }
  void TearDown() override { fs::remove_all(dir_); }

  // A driver whose save file is the one in the test's directory.
  std::unique_ptr<sim::Driver> driver(std::ostream* out) {
    auto d = std::make_unique<sim::Driver>(out, 0, std::make_unique<PosixStorage>(dir_.string()));
    d->start();
    return d;
  }

  // Runs script lines in a driver that lives on for further commands.
  void run(sim::Driver& d, std::initializer_list<const char*> lines) {
    for (const char* l : lines) d.command(sim::Driver::words(l));
  }

  // The names in the test's directory, sorted.
  std::vector<std::string> files() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  const std::string oldsave = slurp(fs::path(ZEN_TEST_DATA) / "savefiles" / "three-contracts.dat");
  fs::path dir_, save_;
};

TEST_F(SaveCommands, WriteFailureKeepsTheOldFile) {
  spit(save_, oldsave);
  std::ostringstream out;
  auto dp = driver(&out);
  sim::Driver& d = *dp;
  run(d, {"click Form1.dataload", "set yenheld 1"});
  ASSERT_EQ(out.str().find("msgbox"), std::string::npos) << out.str();

  // The new file cannot grow past a few bytes: the save fails half way through writing it.
  rlimit was{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &was), 0);
  rlimit tiny = was;
  tiny.rlim_cur = 16;
  auto oldhandler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tiny), 0);
  run(d, {"click Form1.datasave"});
  run(d, {"click Form1.hoshuu"});
  ::setrlimit(RLIMIT_FSIZE, &was);
  std::signal(SIGXFSZ, oldhandler);

  EXPECT_EQ(out.str(),
            "show openning\nhide openning\nshow Form1\n"
            "msgbox \"ゼニトロン２ エラー\" \"エラーが発生しました。\" ok -> ok\n"
            "msgbox \"ゼニトロン２ エラー\" \"エラーが発生しました。\" ok -> ok\n");
  EXPECT_EQ(slurp(save_), oldsave);
  EXPECT_EQ(files(), (std::vector<std::string>{"ztron102.dat", "ztron102.dat.lock"}))
      << "the half-written file is removed";
  EXPECT_FALSE(d.game.ended);
  EXPECT_TRUE(d.game.Form1.Timer1->enabled);
  EXPECT_TRUE(d.game.Form1.Timer2->enabled);

  // With room again, the same game saves.
  run(d, {"answer ok no", "click Form1.datasave"});
  EXPECT_NE(slurp(save_), oldsave);
  EXPECT_EQ(files(), (std::vector<std::string>{"ztron102.dat", "ztron102.dat.lock"}));
}

TEST_F(SaveCommands, FilesBesideTheSaveAreLeftAlone) {
  // Left by another program's save, or by one that was cut off: not ours to remove.
  spit(dir_ / "ztron102.dat.tmp", "a temporary file of someone else's");
  auto dp = driver(nullptr);
  sim::Driver& d = *dp;
  run(d, {"answer yes", "click Form1.hajime", "click levelset.Command1", "click Form1.hoshuu"});
  EXPECT_TRUE(d.game.ended);
  EXPECT_EQ(slurp(save_), slurp(fs::path(ZEN_TEST_DATA) / "savefiles" / "new-game.dat"));
  EXPECT_EQ(slurp(dir_ / "ztron102.dat.tmp"), "a temporary file of someone else's");
}

TEST_F(SaveCommands, WhatIsNoSaveFileIsRefused) {
  struct {
    const char* what;
    void (*make)(const fs::path&);
  } cases[] = {
      {"a directory", [](const fs::path& p) { fs::create_directory(p); }},
      {"over 1 MiB", [](const fs::path& p) { spit(p, std::string(2 << 20, ' ')); }},
      {"a binary", [](const fs::path& p) { spit(p, std::string("\x7f" "ELF\x02\x01\x01\0\0\0", 10)); }},
  };
  for (auto& c : cases) {
    fs::remove_all(save_);
    c.make(save_);
    std::ostringstream out;
    auto dp = driver(&out);
    sim::Driver& d = *dp;
    run(d, {"click Form1.dataload"});
    EXPECT_NE(out.str().find("msgbox \"ゼニトロン２ エラー\" \"エラーが発生しました。\" ok"), std::string::npos)
        << c.what;
    EXPECT_EQ(d.game.s.year, 0) << c.what;
    EXPECT_TRUE(d.game.Form1.ctl("dataload").enabled) << c.what;
    EXPECT_FALSE(d.game.Form1.ctl("speed").enabled) << c.what;
    EXPECT_EQ(d.game.Form1.Timer1->interval, 0) << c.what;
  }
}

TEST_F(SaveCommands, AGameContinuesInTheNextRun) {
  {
    auto dp = driver(nullptr);
    sim::Driver& d = *dp;
    run(d, {"answer yes", "click Form1.hajime", "click levelset.Option1(4)", "click levelset.Command1",
            "set dollarheld -1500000", "set ttsy -37.4", "set yenheld 123456789012.345", "set chartx 3000",
            "set year 7", "set loan 20000000000",
            "addcontract \"7年10月に$１０億を98.5円/$のレートで買います。\"",
            "addcontract \"8年1月に$１０億を95円/$のレートで売ります。\"", "click Form1.hoshuu"});
    ASSERT_TRUE(d.game.ended);
  }
  auto dp = driver(nullptr);
  sim::Driver& d = *dp;
  run(d, {"click Form1.dataload"});
  const GameState& s = d.game.s;
  EXPECT_EQ(s.level, 4);
  EXPECT_EQ(s.principal, 100000000000);
  EXPECT_EQ(s.dollarheld, -1500000);
  EXPECT_EQ(s.ttsy, -37.4);
  EXPECT_EQ(s.yenheld, 123456789012.345);
  EXPECT_EQ(s.chartx, 3000);
  EXPECT_EQ(s.year, 7);
  EXPECT_EQ(s.loan, 20000000000);
  EXPECT_EQ(s.contractcount, 2);
  EXPECT_EQ(d.game.contracts(), (std::vector<std::string>{"7年10月に$１０億を98.5円/$のレートで買います。",
                                                          "8年1月に$１０億を95円/$のレートで売ります。"}));
  EXPECT_EQ(d.game.Form1.nenhyouji->caption, "7年目");
}

}  // namespace
}  // namespace zen
