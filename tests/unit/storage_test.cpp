// The save file's storage on a real directory: what a read finds, what a save leaves behind,
// and where the data directory is.
#include "persist/posixstorage.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "sim/driver.h"

namespace zen {
namespace {

namespace fs = std::filesystem;
using Status = StoredBytes::Status;

std::string slurp(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

class Storage : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "zenitron-storage-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(dir_);
  }
  fs::path dir_;
};

TEST_F(Storage, ReadsWhatItSaved) {
  PosixStorage st(dir_.string());
  EXPECT_EQ(st.read().status, Status::Missing);
  ASSERT_FALSE(st.replace("first\r\n"));
  ASSERT_FALSE(st.replace(std::string("second\0\r\n", 9)));
  StoredBytes r = st.read();
  EXPECT_EQ(r.status, Status::Loaded);
  EXPECT_EQ(r.bytes, std::string("second\0\r\n", 9));
  EXPECT_EQ(slurp(dir_ / "ztron102.dat"), r.bytes);
}

TEST_F(Storage, MakesItsDirectoryOnTheFirstSave) {
  const fs::path data = dir_ / "home" / ".local" / "share" / "zenitron";
  fs::create_directory(dir_ / "home");
  PosixStorage st(data.string(), (dir_ / "home").string());
  EXPECT_EQ(st.read().status, Status::Missing) << "nothing is made by a read";
  EXPECT_FALSE(fs::exists(dir_ / "home" / ".local"));
  ASSERT_FALSE(st.replace("x"));
  EXPECT_EQ(slurp(data / "ztron102.dat"), "x");
  EXPECT_EQ(fs::status(data).permissions() & fs::perms::all, fs::perms::owner_all);
}

TEST_F(Storage, TheWriteErrorIsKept) {
  std::ofstream(dir_ / "plain") << "a file where a directory should be";
  PosixStorage st((dir_ / "plain" / "zenitron").string());
  std::optional<StorageError> e = st.replace("x");
  ASSERT_TRUE(e);
  EXPECT_EQ(e->code, ENOTDIR);
  EXPECT_NE(e->what.find((dir_ / "plain").string()), std::string::npos) << e->what;
}

TEST(DataDir, FollowsTheXdgRules) {
  struct {
    const char* xdg;
    const char* home;
    const char* path;  // empty: none
    const char* root;
  } cases[] = {
      {"/x/data", "/home/u", "/x/data/zenitron", "/"},
      {"/x/data/", nullptr, "/x/data/zenitron", "/"},
      {nullptr, "/home/u", "/home/u/.local/share/zenitron", "/home/u"},
      {"", "/home/u/", "/home/u/.local/share/zenitron", "/home/u"},
      {"relative/data", "/home/u", "/home/u/.local/share/zenitron", "/home/u"},  // ignored, as the rules say
      {nullptr, "/", "/.local/share/zenitron", "/"},
      {nullptr, nullptr, "", ""},
      {"", "", "", ""},
      {"data", "home", "", ""},  // both relative: no place, not the working directory
  };
  for (const auto& c : cases) {
    DataDir d = datadir(c.xdg, c.home);
    const std::string what = std::string(c.xdg ? c.xdg : "(unset)") + " " + (c.home ? c.home : "(unset)");
    EXPECT_EQ(d.path, c.path) << what;
    EXPECT_EQ(d.root, c.root) << what;
    EXPECT_EQ(d.why.empty(), *c.path != 0) << what;
  }
}

TEST_F(Storage, AnUnusableHomeIsNoPlaceForASave) {
  // A home that is not there is not made, nor is a save put anywhere else.
  PosixStorage missing = storagefor(datadir(nullptr, (dir_ / "nonexistent").c_str()));
  EXPECT_EQ(missing.read().status, Status::Missing);
  std::optional<StorageError> e = missing.replace("x");
  ASSERT_TRUE(e);
  EXPECT_EQ(e->code, ENOENT);
  EXPECT_FALSE(fs::exists(dir_ / "nonexistent"));

  PosixStorage none = storagefor(datadir(nullptr, nullptr));
  StoredBytes r = none.read();
  EXPECT_EQ(r.status, Status::Failed) << "a load says it cannot, rather than that there is no file";
  EXPECT_NE(r.error.what.find("HOME"), std::string::npos) << r.error.what;
  EXPECT_TRUE(none.replace("x"));
}

// Two programs saving in a loop at once: every save succeeds, and after each one the file is
// whole and is one of the games written.
TEST_F(Storage, TwoWritersTakeTurns) {
  constexpr int kRounds = 1000;
  const std::string dir = dir_.string();
  auto game = [](int writer, int round) {
    return "writer " + std::to_string(writer) + " round " + std::to_string(round) + "\r\n" +
           std::string(static_cast<std::size_t>(2000 + round % 700), static_cast<char>('a' + writer));
  };
  // What a file must be: some writer's game of some round, and whole.
  auto sound = [&](const std::string& bytes) {
    int w = -1, r = -1;
    if (std::sscanf(bytes.c_str(), "writer %d round %d", &w, &r) != 2) return false;
    return (w == 0 || w == 1) && r >= 0 && r < kRounds && bytes == game(w, r);
  };
  pid_t kids[2];
  for (int w = 0; w < 2; ++w) {
    kids[w] = ::fork();
    ASSERT_GE(kids[w], 0);
    if (kids[w] == 0) {
      PosixStorage st(dir);
      for (int r = 0; r < kRounds; ++r) {
        if (std::optional<StorageError> e = st.replace(game(w, r))) {
          std::fprintf(stderr, "writer %d round %d: %s\n", w, r, e->what.c_str());
          ::_exit(1);
        }
        StoredBytes back = st.read();
        if (back.status != Status::Loaded || !sound(back.bytes)) {
          std::fprintf(stderr, "writer %d round %d: a broken file (%zu bytes)\n", w, r, back.bytes.size());
          ::_exit(2);
        }
      }
      ::_exit(0);
    }
  }
  for (pid_t k : kids) {
    int status = 0;
    ASSERT_EQ(::waitpid(k, &status, 0), k);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  }
  StoredBytes last = PosixStorage(dir).read();
  EXPECT_TRUE(sound(last.bytes));
  std::size_t names = 0;
  for (const auto& e : fs::directory_iterator(dir_)) names += e.is_regular_file();
  EXPECT_EQ(names, 2u) << "the save and its lock file, no temporary file left";
}

TEST_F(Storage, ASaveThatCannotGetTheLockFails) {
  PosixStorage st(dir_.string());
  st.lockwaitms = 50;
  ASSERT_FALSE(st.replace("mine"));
  int fd = ::open(st.lockpath().c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);  // another program is saving, and does not finish
  std::optional<StorageError> e = st.replace("theirs");
  ::close(fd);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->code, EWOULDBLOCK);
  EXPECT_EQ(st.read().bytes, "mine");
}

TEST(MemoryStorage, EachDriverKeepsASaveOfItsOwn) {
  sim::Driver a(nullptr), b(nullptr);
  for (sim::Driver* d : {&a, &b}) d->start();
  for (const char* l : {"answer yes", "click Form1.hajime", "click levelset.Command1", "click Form1.hoshuu"})
    a.command(sim::Driver::words(l));
  ASSERT_TRUE(a.game.ended);
  std::ostringstream out;
  b.port.out = &out;
  b.command(sim::Driver::words("click Form1.dataload"));
  EXPECT_EQ(out.str(), "msgbox \"Error Message\" \"ファイルがありません。\" ok -> ok\n");
  EXPECT_EQ(b.storage->read().status, Status::Missing);
  EXPECT_EQ(a.storage->read().status, Status::Loaded);
}

}  // namespace
}  // namespace zen
