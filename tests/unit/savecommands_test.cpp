// The load and save commands against a real directory: failures that must keep the last good
// save, files that are not save files, and a game carried from one run into the next.
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "persist/posixstorage.h"
#include "persist/savefile.h"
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
  // As the program starts: a file-size limit would end it with SIGXFSZ unless the storage
  // turns that signal into a failed write.
  std::signal(SIGXFSZ, SIG_DFL);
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
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tiny), 0);
  run(d, {"click Form1.datasave"});
  run(d, {"click Form1.hoshuu"});
  ::setrlimit(RLIMIT_FSIZE, &was);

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

TEST_F(SaveCommands, AFifoUnderTheSaveNameIsRefusedAtOnce) {
  ASSERT_EQ(::mkfifo(save_.c_str(), 0600), 0);
  // Should the load wait for a writer, this lets it go after a while, and the test fails.
  std::atomic<bool> loaded{false}, freed{false};
  std::thread watchdog([&] {
    for (int i = 0; i < 300 && !loaded; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (loaded) return;
    int fd = ::open(save_.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) {
      freed = true;
      ::close(fd);
    }
  });
  std::ostringstream out;
  auto dp = driver(&out);
  run(*dp, {"click Form1.dataload"});
  loaded = true;
  watchdog.join();
  EXPECT_FALSE(freed) << "the load waited for a writer";
  EXPECT_NE(out.str().find("\"エラーが発生しました。\""), std::string::npos) << out.str();
  // Nor is a save written through it.
  run(*dp, {"answer yes", "click Form1.hajime", "click levelset.Command1", "click Form1.hoshuu"});
  EXPECT_FALSE(dp->game.ended);
  EXPECT_TRUE(fs::is_fifo(save_));
}

TEST_F(SaveCommands, ASaveKeepsTheFilesModeAndLinks) {
  const fs::path elsewhere = dir_ / "elsewhere";
  fs::create_directory(elsewhere);
  auto save = [&] {
    auto dp = driver(nullptr);
    run(*dp, {"answer yes", "click Form1.hajime", "click levelset.Option1(3)", "click levelset.Command1",
              "click Form1.hoshuu"});
    return dp->game.ended;
  };
  auto mode = [](const fs::path& p) { return fs::status(p).permissions() & fs::perms::all; };

  // A private save stays private.
  spit(save_, oldsave);
  fs::permissions(save_, fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_TRUE(save());
  EXPECT_EQ(mode(save_), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_NE(slurp(save_), oldsave);

  // A symbolic link stays a link, and the game lands at its target; a dangling one makes it.
  for (bool dangling : {false, true}) {
    fs::remove(save_);
    fs::remove(elsewhere / "game.dat");
    if (!dangling) spit(elsewhere / "game.dat", oldsave);
    fs::create_symlink("elsewhere/game.dat", save_);
    ASSERT_TRUE(save()) << dangling;
    EXPECT_TRUE(fs::is_symlink(save_)) << dangling;
    Decoded there = decode(slurp(elsewhere / "game.dat"));
    ASSERT_TRUE(there.data) << dangling;
    EXPECT_EQ(there.data->level, 3) << dangling;
  }

  // A hard link is a second name of the old game: a save replaces the file under the save's
  // name and leaves the old game to the other.
  fs::remove(save_);
  spit(elsewhere / "linked.dat", oldsave);
  fs::create_hard_link(elsewhere / "linked.dat", save_);
  ASSERT_TRUE(save());
  EXPECT_EQ(fs::hard_link_count(save_), 1u);
  EXPECT_EQ(slurp(elsewhere / "linked.dat"), oldsave);
  EXPECT_NE(slurp(save_), oldsave);
  EXPECT_EQ(files(), (std::vector<std::string>{"elsewhere", "ztron102.dat", "ztron102.dat.lock"}));
}

TEST_F(SaveCommands, AReadOnlySaveIsNotReplaced) {
  spit(save_, oldsave);
  fs::permissions(save_, fs::perms::owner_read | fs::perms::group_read);
  std::ostringstream out, log;
  auto dp = driver(&out);
  dp->port.logto = &log;
  run(*dp, {"answer yes", "click Form1.hajime", "click levelset.Command1", "answer ok", "click Form1.hoshuu"});
  EXPECT_FALSE(dp->game.ended) << "the game the player meant to keep is not lost";
  EXPECT_NE(out.str().find("msgbox \"ゼニトロン２ エラー\" \"エラーが発生しました。\" ok"), std::string::npos) << out.str();
  EXPECT_NE(log.str().find("read-only"), std::string::npos) << log.str();
  EXPECT_EQ(slurp(save_), oldsave);
  EXPECT_EQ(fs::status(save_).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::group_read);
}

TEST_F(SaveCommands, WithoutADataDirectoryNothingIsSavedAnywhere) {
  std::ostringstream out, log;
  sim::Driver d(&out, 0, std::make_unique<PosixStorage>(storagefor(datadir(nullptr, "relative/home"))));
  d.port.logto = &log;
  const fs::path before = fs::current_path();
  d.start();
  run(d, {"click Form1.dataload", "answer yes", "click Form1.hajime", "click levelset.Command1",
          "answer ok", "click Form1.datasave", "answer ok", "click Form1.hoshuu"});
  EXPECT_EQ(out.str(),
            "show openning\nhide openning\nshow Form1\n"
            "msgbox \"ゼニトロン２ エラー\" \"エラーが発生しました。\" ok -> ok\n"
            "msgbox \"新規ゲーム\" \"新規にゲームを始めますか？\" yesno -> yes\n"
            "show levelset\nhide levelset\n"
            "msgbox \"Message\" \"さあ、手持ち６０００億円めざして、頑張ってください。\" ok -> ok\n"
            "msgbox \"ゼニトロン２ エラー\" \"エラーが発生しました。\" ok -> ok\n"
            "msgbox \"ゼニトロン２ エラー\" \"エラーが発生しました。\" ok -> ok\n");
  EXPECT_FALSE(d.game.ended);
  EXPECT_FALSE(fs::exists(before / "ztron102.dat"));
  EXPECT_FALSE(fs::exists("relative"));
  EXPECT_NE(log.str().find("HOME"), std::string::npos) << log.str();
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
  ASSERT_EQ(d.game.contracts().size(), 2u);
  const Contract& buy = d.game.contracts()[0];
  const Contract& sell = d.game.contracts()[1];
  EXPECT_EQ(buy.line, "7年10月に$１０億を98.5円/$のレートで買います。");
  EXPECT_EQ(sell.line, "8年1月に$１０億を95円/$のレートで売ります。");
  EXPECT_TRUE(buy.due && buy.due->year == 7 && buy.due->month == 10 && buy.rate == 98.5 && !buy.sells);
  EXPECT_TRUE(sell.due && sell.due->year == 8 && sell.due->month == 1 && sell.rate == 95 && sell.sells);
  EXPECT_EQ(d.game.Form1.nenhyouji->caption, "7年目");
}

// A file brought from elsewhere (the page's upload) goes through the load command in place of the
// stored save: taken whole, refused with the game's message, or not taken at all while a game is
// on. The stored save is never touched; keeping the file is the front end's business.
TEST_F(SaveCommands, AnImportedFileGoesThroughTheLoadCommand) {
  spit(save_, "not a save file");
  std::ostringstream out;
  auto dp = driver(&out);
  sim::Driver& d = *dp;
  EXPECT_EQ(d.game.importsave("damaged\r\n"), Game::Import::Refused);
  EXPECT_NE(out.str().find("エラーが発生しました。"), std::string::npos) << out.str();
  EXPECT_TRUE(d.game.canload());
  EXPECT_EQ(d.game.importsave(oldsave), Game::Import::Loaded);
  EXPECT_EQ(d.game.s.contractcount, 3);
  EXPECT_FALSE(d.game.canload());
  EXPECT_EQ(d.game.importsave(oldsave), Game::Import::NotNow);
  EXPECT_EQ(slurp(save_), "not a save file");
  // An import reads only its own bytes, and the load command after it the stored save again.
  spit(save_, oldsave);
  auto again = driver(nullptr);
  EXPECT_EQ(again->game.importsave(""), Game::Import::Refused);
  run(*again, {"click Form1.dataload"});
  EXPECT_FALSE(again->game.canload());
  EXPECT_EQ(again->game.s.contractcount, 3);
}

}  // namespace
}  // namespace zen
