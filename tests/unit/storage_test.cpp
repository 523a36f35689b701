// The save file's storage on a real directory: what a read finds, what a save leaves behind,
// and where the data directory is.
#include "persist/posixstorage.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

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
