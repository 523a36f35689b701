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

// Runs `body` in a child process that is not the owner of the files the test made: as nobody
// when the test runs as root (whom permissions do not stop), else as the test's own user, which
// the test's chmod then stops. The child's exit status is returned.
int asanotheruser(const fs::path& dir, int (*body)(const std::string& dir)) {
  if (::geteuid() == 0) fs::permissions(dir, fs::perms::all);
  pid_t kid = ::fork();
  if (kid == 0) {
    if (::geteuid() == 0 && ::setuid(65534) != 0) ::_exit(99);
    ::_exit(body(dir.string()));
  }
  int status = 0;
  ::waitpid(kid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

TEST_F(Storage, ALockFileThatCannotBeWrittenStillLocks) {
  // Another user's lock file, or one made read-only: flock needs only to read it.
  std::ofstream(dir_ / "ztron102.dat.lock") << "";
  fs::permissions(dir_ / "ztron102.dat.lock", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  EXPECT_EQ(asanotheruser(dir_, [](const std::string& dir) {
              PosixStorage st(dir);
              if (std::optional<StorageError> e = st.replace("saved")) {
                std::fprintf(stderr, "%s\n", e->what.c_str());
                return 1;
              }
              return st.read().bytes == "saved" ? 0 : 2;
            }),
            0);
  // One that can be neither read nor written: the save fails, and says what to do about it.
  fs::remove(dir_ / "ztron102.dat");
  fs::permissions(dir_ / "ztron102.dat.lock", fs::perms::none);
  EXPECT_EQ(asanotheruser(dir_, [](const std::string& dir) {
              std::optional<StorageError> e = PosixStorage(dir).replace("saved");
              if (!e) return 1;
              std::fprintf(stderr, "%s\n", e->what.c_str());
              return e->code == EACCES && e->what.find("ztron102.dat.lock") != std::string::npos &&
                             e->what.find("remove it") != std::string::npos
                         ? 0
                         : 2;
            }),
            0);
  EXPECT_FALSE(fs::exists(dir_ / "ztron102.dat"));
}

TEST_F(Storage, ASaveWaitsOutAnotherThatIsHeldUp) {
  // A save held up for some seconds on a loaded machine is no reason for an error box.
  PosixStorage st(dir_.string());
  ASSERT_FALSE(st.replace("first"));
  int fd = ::open(st.lockpath().c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);
  pid_t kid = ::fork();
  ASSERT_GE(kid, 0);
  if (kid == 0) {
    ::usleep(3500 * 1000);
    ::_exit(0);  // the lock goes with the last descriptor, the parent's below
  }
  ::close(fd);  // the child's copy of the descriptor keeps the lock until it exits
  std::optional<StorageError> e = st.replace("second");
  int status = 0;
  ::waitpid(kid, &status, 0);
  EXPECT_FALSE(e) << e->what;
  EXPECT_EQ(st.read().bytes, "second");
}

TEST_F(Storage, ASaveRemovesWhatKilledSavesLeft) {
  PosixStorage st(dir_.string());
  ASSERT_FALSE(st.replace("old"));
  const char* ours[] = {"ztron102.dat.tmp123-0-456", "ztron102.dat.tmp4194304-17-1000000006"};
  const char* theirs[] = {"ztron102.dat.tmp", "ztron102.dat.tmp123-0-", "ztron102.dat.tmp123-0-456x",
                          "ztron102.dat.tmp12-3", "ztron102.dat.tmpabc", "other.dat.tmp123-0-456",
                          "ztron102.dat.tmp1-2-3.bak", "xztron102.dat.tmp1-2-3"};
  for (const char* n : ours) std::ofstream(dir_ / n) << "a killed save's";
  for (const char* n : theirs) std::ofstream(dir_ / n) << "not ours";
  fs::create_directory(dir_ / "ztron102.dat.tmp9-9-9");  // that name, but no file a save made
  ASSERT_FALSE(st.replace("new"));
  for (const char* n : ours) EXPECT_FALSE(fs::exists(dir_ / n)) << n;
  for (const char* n : theirs) EXPECT_EQ(slurp(dir_ / n), "not ours") << n;
  EXPECT_TRUE(fs::is_directory(dir_ / "ztron102.dat.tmp9-9-9"));
  EXPECT_EQ(st.read().bytes, "new");
}

TEST_F(Storage, TheModeStaysButTheOwnerCanAlwaysReadAndWrite) {
  using P = fs::perms;
  const fs::path save = dir_ / "ztron102.dat";
  PosixStorage st(dir_.string());
  struct {
    P before, after;
  } kept[] = {
      {P::owner_read | P::owner_write, P::owner_read | P::owner_write},
      {P::owner_write | P::group_read, P::owner_read | P::owner_write | P::group_read},  // write-only
      {P::owner_write | P::others_all, P::owner_read | P::owner_write | P::others_all},
  };
  for (const auto& c : kept) {
    std::ofstream(save) << "old";
    fs::permissions(save, c.before);
    ASSERT_FALSE(st.replace("new"));
    EXPECT_EQ(fs::status(save).permissions() & P::all, c.after);
    EXPECT_EQ(st.read().bytes, "new");
  }
  // Without the owner's write permission the file is not replaced, whoever saves.
  for (P p : {P::none, P::owner_read | P::group_read | P::others_read, P::owner_read | P::group_write}) {
    fs::remove(save);
    std::ofstream(save) << "kept";
    fs::permissions(save, p);
    std::optional<StorageError> e = st.replace("new");
    ASSERT_TRUE(e);
    EXPECT_EQ(e->code, EACCES);
    EXPECT_NE(e->what.find("read-only"), std::string::npos) << e->what;
    EXPECT_EQ(fs::status(save).permissions() & P::all, p);
    fs::permissions(save, P::owner_read, fs::perm_options::add);
    EXPECT_EQ(slurp(save), "kept");
  }
}

TEST_F(Storage, AHardLinkedSaveIsReplacedNotRewritten) {
  const fs::path other = dir_ / "backup.dat";
  std::ofstream(other) << "the old game";
  fs::create_hard_link(other, dir_ / "ztron102.dat");
  PosixStorage st(dir_.string());
  ASSERT_FALSE(st.replace("the new game"));
  EXPECT_EQ(slurp(dir_ / "ztron102.dat"), "the new game");
  EXPECT_EQ(slurp(other), "the old game") << "the other name keeps the old game";
  EXPECT_EQ(fs::hard_link_count(other), 1u);
}

TEST_F(Storage, ASaveNearThePathLimitSavesAsItLoads) {
  // A data directory whose save's path is 4,080 characters: the temporary name beside it would
  // be longer than a path may be, but is only ever used relative to the directory.
  fs::path deep = dir_;
  const std::size_t want = 4080 - std::string("/ztron102.dat").size();
  while (deep.string().size() < want) {
    const std::size_t left = want - deep.string().size() - 1;
    deep /= std::string(std::min<std::size_t>(left, 200), 'd');
  }
  ASSERT_EQ(deep.string().size(), want);
  fs::create_directories(deep);
  PosixStorage st(deep.string());
  ASSERT_EQ(st.path().size(), 4080u);
  ASSERT_FALSE(st.replace("first")) << "the first save";
  std::optional<StorageError> e = st.replace("second");
  EXPECT_FALSE(e) << e->what;
  EXPECT_EQ(st.read().bytes, "second");
  std::size_t names = 0;
  for (const auto& f : fs::directory_iterator(deep)) names += f.is_regular_file();
  EXPECT_EQ(names, 2u);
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
