// The save file on a POSIX file system. A save never leaves the file half written: the new
// bytes go to a file of their own beside it, reach the disk, and only then take its name in
// one rename, with the directory synced after. Saves of two programs at once take turns on a
// lock file; the file's mode and symbolic links survive a save.
#include "persist/posixstorage.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <system_error>
#include <thread>

#include "persist/savefile.h"

namespace zen {
namespace {

std::string errtext(int e) { return std::error_code(e, std::generic_category()).message(); }

StorageError syserror(std::string what, int e) { return {what + ": " + errtext(e), e}; }

// Closes a descriptor when it goes out of scope.
struct Fd {
  int fd = -1;
  explicit Fd(int f) : fd(f) {}
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  // Closes now and says whether the close reported an error (a delayed write error, say).
  int close() {
    int r = ::close(fd);
    fd = -1;
    return r == 0 ? 0 : errno;
  }
};

std::string dirname(const std::string& p) {
  std::size_t s = p.find_last_of('/');
  if (s == std::string::npos) return ".";
  if (s == 0) return "/";
  return p.substr(0, s);
}

std::string basename(const std::string& p) {
  std::size_t s = p.find_last_of('/');
  return s == std::string::npos ? p : p.substr(s + 1);
}

int isdir(const std::string& dir) {
  struct stat st;
  if (::stat(dir.c_str(), &st) != 0) return errno;
  return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
}

// Makes the directory and its missing parents below `root`, private to the user as the XDG
// rules ask.
int makedirs(const std::string& dir, const std::string& root) {
  if (!root.empty()) {
    if (int e = isdir(root)) return e;
    if (dir.compare(0, root.size(), root) != 0) return EINVAL;
  }
  for (std::size_t at = root.empty() ? 1 : root.size() + 1; at <= dir.size(); ++at) {
    if (at != dir.size() && dir[at] != '/') continue;
    const std::string part = dir.substr(0, at);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return errno;
  }
  return isdir(dir);
}

// Where a save through `path` lands: the file at the end of its chain of symbolic links, so the
// link stays a link. Fails on a loop, as the system's own lookup would.
int resolve(std::string path, std::string& out) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) {
      if (errno != ENOENT) return errno;
      out = path;  // a new file, or the missing target of a dangling link
      return 0;
    }
    if (!S_ISLNK(st.st_mode)) {
      out = path;
      return 0;
    }
    std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
    ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
    if (n < 0) return errno;
    if (static_cast<std::size_t>(n) >= target.size()) return ENAMETOOLONG;  // it changed meanwhile
    target.resize(static_cast<std::size_t>(n));
    path = !target.empty() && target[0] == '/' ? target : dirname(path) + "/" + target;
  }
  return ELOOP;
}

int writeall(int fd, std::string_view bytes, off_t at) {
  for (std::size_t done = 0; done < bytes.size();) {
    ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done, at + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return EIO;
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

void syncdir(const std::string& dir) {
  // Makes the rename itself durable. Some file systems cannot sync a directory; the new file is
  // in place by then either way.
  int d = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (d >= 0) {
    ::fsync(d);
    ::close(d);
  }
}

// A name for a temporary file that no other save, of this program or another, is using.
std::string tempname(const std::string& target) {
  static std::atomic<unsigned> counter{0};
  const auto t = static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
  return target + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
         std::to_string(t % 1000000007ULL);
}

// A file that another name also links to: renaming a new file over it would take this name
// away from the others, so the bytes are written into it instead. That write cannot be one
// step, so the old bytes are put back if it fails part way.
std::optional<StorageError> rewrite(const std::string& target, std::string_view bytes) {
  Fd f(::open(target.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC));
  if (f.fd < 0) return syserror("cannot open " + target, errno);
  struct stat st;
  if (::fstat(f.fd, &st) != 0) return syserror("cannot examine " + target, errno);
  if (!S_ISREG(st.st_mode) || static_cast<unsigned long long>(st.st_size) > kSaveFileMax)
    return StorageError{target + " is not a save file", 0};
  std::string old(static_cast<std::size_t>(st.st_size), '\0');
  for (std::size_t done = 0; done < old.size();) {
    ssize_t n = ::pread(f.fd, old.data() + done, old.size() - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return syserror("cannot read " + target, n < 0 ? errno : EIO);
    done += static_cast<std::size_t>(n);
  }
  int e = writeall(f.fd, bytes, 0);
  if (!e && ::ftruncate(f.fd, static_cast<off_t>(bytes.size())) != 0) e = errno;
  if (!e && ::fsync(f.fd) != 0) e = errno;
  if (e) {
    if (!writeall(f.fd, old, 0)) (void)!::ftruncate(f.fd, static_cast<off_t>(old.size()));
    ::fsync(f.fd);
    return syserror("cannot write " + target, e);
  }
  if (int c = f.close()) return syserror("cannot write " + target, c);
  return std::nullopt;
}

// The lock that makes saves of two programs take turns: an advisory lock on a file of its own
// in the data directory, held for the whole save and released when the descriptor closes.
int lock(const std::string& path, int waitms, Fd& out) {
  out.fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
  if (out.fd < 0) return errno;
  struct stat st;
  if (::fstat(out.fd, &st) != 0) return errno;
  if (!S_ISREG(st.st_mode)) return EINVAL;
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitms);
  for (;;) {
    if (::flock(out.fd, LOCK_EX | LOCK_NB) == 0) return 0;
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) return errno;
    if (std::chrono::steady_clock::now() >= until) return EWOULDBLOCK;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace

PosixStorage::PosixStorage(std::string dir, std::string root) : dir_(std::move(dir)), root_(std::move(root)) {
  // A file-size limit must make a save fail with EFBIG, not end the program with SIGXFSZ.
  struct sigaction sa {};
  if (::sigaction(SIGXFSZ, nullptr, &sa) == 0 && sa.sa_handler == SIG_DFL) ::signal(SIGXFSZ, SIG_IGN);
}

PosixStorage PosixStorage::none(std::string why) {
  PosixStorage s;
  s.why_ = std::move(why);
  return s;
}

std::string PosixStorage::path() const { return dir_.empty() ? std::string() : dir_ + "/" + kSaveFile; }

std::string PosixStorage::lockpath() const { return dir_.empty() ? std::string() : path() + ".lock"; }

StoredBytes PosixStorage::read() {
  StoredBytes r;
  auto fail = [&](StorageError e) {
    r.status = StoredBytes::Status::Failed;
    r.error = std::move(e);
    r.bytes.clear();
    return r;
  };
  if (dir_.empty()) return fail({why_, 0});
  const std::string p = path();
  // Without O_NONBLOCK a FIFO under the save's name would wait for a writer for ever; whatever
  // is not a plain file is refused before a byte is read.
  Fd f(::open(p.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (f.fd < 0) {
    if (errno == ENOENT) return r;  // Missing
    return fail(syserror("cannot open " + p, errno));
  }
  struct stat st;
  if (::fstat(f.fd, &st) != 0) return fail(syserror("cannot examine " + p, errno));
  if (!S_ISREG(st.st_mode)) return fail({p + " is not a plain file", 0});
  if (st.st_size < 0 || static_cast<unsigned long long>(st.st_size) > kSaveFileMax)
    return fail({p + " is larger than a save file can be", EFBIG});
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(f.fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(syserror("cannot read " + p, errno));
    if (n == 0) break;
    r.bytes.append(buf, static_cast<std::size_t>(n));
    if (r.bytes.size() > kSaveFileMax) return fail({p + " grew past the size of a save file", EFBIG});
  }
  r.status = StoredBytes::Status::Loaded;
  return r;
}

std::optional<StorageError> PosixStorage::replace(std::string_view bytes) {
  if (dir_.empty()) return StorageError{why_, 0};
  if (int e = makedirs(dir_, root_)) return syserror("cannot make the data directory " + dir_, e);
  Fd held(-1);
  if (int e = lock(lockpath(), lockwaitms, held))
    return syserror(e == EWOULDBLOCK ? "another save holds " + lockpath() : "cannot lock " + lockpath(), e);

  std::string target;
  if (int e = resolve(path(), target)) return syserror("cannot follow " + path(), e);
  mode_t mode = 0666;  // less the umask, for a new file
  bool keepmode = false;
  struct stat st;
  if (::stat(target.c_str(), &st) == 0) {
    // What is there under the name and is no plain file (a directory, a FIFO, a device) is not
    // ours to replace.
    if (!S_ISREG(st.st_mode)) return StorageError{target + " is not a plain file", 0};
    if (st.st_nlink > 1) return rewrite(target, bytes);
    mode = st.st_mode & 0777;
    keepmode = true;
  } else if (errno != ENOENT) {
    return syserror("cannot examine " + target, errno);
  }

  const std::string dir = dirname(target);
  std::string temp;
  Fd f(-1);
  for (int attempt = 0; attempt < 100 && f.fd < 0; ++attempt) {
    temp = dirname(target) + "/" + tempname(basename(target));
    f.fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (f.fd < 0 && errno != EEXIST) return syserror("cannot create " + temp, errno);
  }
  if (f.fd < 0) return syserror("cannot create a temporary file in " + dir, EEXIST);
  // From here on the temporary file is ours, and it goes whatever fails.
  int e = 0;
  if (keepmode && ::fchmod(f.fd, mode) != 0) e = errno;
  if (!e) e = writeall(f.fd, bytes, 0);
  if (!e && ::fsync(f.fd) != 0) e = errno;
  if (int c = f.close(); !e) e = c;
  if (!e && ::rename(temp.c_str(), target.c_str()) != 0) e = errno;
  if (e) {
    ::unlink(temp.c_str());
    return syserror("cannot write " + target, e);
  }
  syncdir(dir);
  return std::nullopt;
}

DataDir datadir(const char* xdg, const char* home) {
  DataDir d;
  // Relative or empty values are to be ignored under the XDG rules, not taken from wherever
  // the program was started.
  auto trimmed = [](std::string p) {
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    return p == "/" ? std::string() : p;
  };
  if (xdg && xdg[0] == '/') {
    // The rules ask for the directory to be made when it is missing, parents included.
    d.path = trimmed(xdg) + "/zenitron";
    d.root = "/";
  } else if (home && home[0] == '/') {
    // The home directory itself is never made: a HOME that is not there (a system account's
    // /nonexistent) is no place for a save.
    d.root = trimmed(home);
    d.path = d.root + "/.local/share/zenitron";
    if (d.root.empty()) d.root = "/";
  } else {
    d.why = home && *home ? "HOME is not an absolute path, and XDG_DATA_HOME is not one either"
                          : "neither HOME nor XDG_DATA_HOME names a directory";
  }
  return d;
}

DataDir datadir() { return datadir(std::getenv("XDG_DATA_HOME"), std::getenv("HOME")); }

PosixStorage storagefor(const DataDir& d) {
  return d.path.empty() ? PosixStorage::none("no data directory for the save: " + d.why)
                        : PosixStorage(d.path, d.root);
}

}  // namespace zen
