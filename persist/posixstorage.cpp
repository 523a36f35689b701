// The save file on a POSIX file system. A save never leaves the file half written: the new
// bytes go to a file of their own beside it, reach the disk, and only then take its name in
// one rename, with the directory synced after; no save writes into the old file. Saves of two
// programs at once take turns on a lock file; the file's mode and symbolic links survive a save.
#include "persist/posixstorage.h"

#include <dirent.h>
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
#include <vector>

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
  Fd(Fd&& o) noexcept : fd(o.fd) { o.fd = -1; }
  Fd& operator=(Fd&& o) noexcept {
    if (this != &o) {
      if (fd >= 0) ::close(fd);
      fd = o.fd;
      o.fd = -1;
    }
    return *this;
  }
  // Closes now and says whether the close reported an error (a delayed write error, say).
  int close() {
    int r = ::close(fd);
    fd = -1;
    return r == 0 ? 0 : errno;
  }
};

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

// A directory held open, and its path for messages. Files are opened and renamed relative to
// it, so that only the directory's own path must fit the system's limit, not the temporary name
// beside a save whose path is already near it.
struct Dir {
  Fd fd{-1};
  std::string path;
};

int opendirat(int at, const std::string& rel, const std::string& path, Dir& out) {
  out.fd.fd = ::openat(at, rel.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  out.path = path;
  return out.fd.fd < 0 ? errno : 0;
}

// Where a save of `name` in `d` lands: the file at the end of its chain of symbolic links, so the
// link stays a link. Fails on a loop, as the system's own lookup would.
int resolve(Dir& d, std::string& name) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (::fstatat(d.fd.fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      // A new file, or the missing target of a dangling link.
      return errno == ENOENT ? 0 : errno;
    }
    if (!S_ISLNK(st.st_mode)) return 0;
    std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
    ssize_t n = ::readlinkat(d.fd.fd, name.c_str(), target.data(), target.size());
    if (n < 0) return errno;
    if (static_cast<std::size_t>(n) >= target.size()) return ENAMETOOLONG;  // it changed meanwhile
    target.resize(static_cast<std::size_t>(n));
    if (target.empty()) return ENOENT;
    const std::size_t slash = target.find_last_of('/');
    if (slash == std::string::npos) {
      name = target;
      continue;
    }
    // Relative to the link's own directory, or absolute.
    const std::string reldir = slash == 0 ? "/" : target.substr(0, slash);
    const std::string path = target[0] == '/' ? reldir : d.path + "/" + reldir;
    Dir next;
    if (int e = opendirat(d.fd.fd, reldir, path, next)) return e;
    d = std::move(next);
    name = target.substr(slash + 1);
    if (name.empty()) return EISDIR;
  }
  return ELOOP;
}

int writeall(int fd, std::string_view bytes) {
  for (std::size_t done = 0; done < bytes.size();) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return EIO;
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

// What a temporary file of a save of `name` is called: the name, ".tmp", then the process, a
// count and a clock reading, so that no two saves, of this program or another, share one.
constexpr std::string_view kTempMark = ".tmp";

std::string tempname(const std::string& name) {
  static std::atomic<unsigned> counter{0};
  const auto t = static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
  return name + std::string(kTempMark) + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
         std::to_string(t % 1000000007ULL);
}

// Whether `entry` has the form of tempname(name): digits, "-", digits, "-", digits after the mark.
bool istempof(std::string_view entry, const std::string& name) {
  if (entry.size() <= name.size() + kTempMark.size() || entry.substr(0, name.size()) != name ||
      entry.substr(name.size(), kTempMark.size()) != kTempMark)
    return false;
  entry.remove_prefix(name.size() + kTempMark.size());
  for (int part = 0; part < 3; ++part) {
    std::size_t n = 0;
    while (n < entry.size() && entry[n] >= '0' && entry[n] <= '9') ++n;
    if (n == 0) return false;
    entry.remove_prefix(n);
    if (part < 2) {
      if (entry.empty() || entry[0] != '-') return false;
      entry.remove_prefix(1);
    }
  }
  return entry.empty();
}

// Removes the temporary files that saves of `name` killed before their rename left in `d`. Only
// a save that holds the lock calls this, so no save of ours is writing any of them.
void removeleftovers(const Dir& d, const std::string& name) {
  int fd = ::openat(d.fd.fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  DIR* list = ::fdopendir(fd);
  if (!list) {
    ::close(fd);
    return;
  }
  std::vector<std::string> found;
  while (const dirent* e = ::readdir(list))
    if (istempof(e->d_name, name)) found.emplace_back(e->d_name);
  ::closedir(list);
  for (const std::string& f : found) {
    struct stat st;
    // Never a directory or a link of that name: only a plain file that a save would have made.
    if (::fstatat(d.fd.fd, f.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
      ::unlinkat(d.fd.fd, f.c_str(), 0);
  }
}

// The lock that makes saves of two programs take turns: an advisory lock on a file of its own
// in the data directory, held for the whole save and released when the descriptor closes. An
// exclusive flock needs only read access, so a lock file that this user may not write (another
// user's, or one made read-only) still serves.
int lock(const Dir& d, const std::string& name, int waitms, Fd& out) {
  out.fd = ::openat(d.fd.fd, name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
  if (out.fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS)) {
    const int first = errno;
    out.fd = ::openat(d.fd.fd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (out.fd < 0) return errno == ENOENT ? first : errno;
  }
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
  Dir data;
  if (int e = opendirat(AT_FDCWD, dir_, dir_, data)) return syserror("cannot open the data directory " + dir_, e);
  Fd held(-1);
  const std::string lockname = std::string(kSaveFile) + ".lock";
  if (int e = lock(data, lockname, lockwaitms, held)) {
    if (e == EWOULDBLOCK) return syserror("another save holds " + lockpath(), e);
    if (e == EACCES || e == EPERM)
      return syserror("cannot open the lock file " + lockpath() +
                          " to read or write it; remove it, or give it back to this user",
                      e);
    return syserror("cannot lock " + lockpath(), e);
  }

  Dir at;
  if (int e = opendirat(data.fd.fd, ".", dir_, at)) return syserror("cannot open the data directory " + dir_, e);
  std::string name = kSaveFile;
  if (int e = resolve(at, name)) return syserror("cannot follow " + path(), e);
  const std::string target = at.path + "/" + name;
  removeleftovers(at, name);

  mode_t mode = 0666;  // less the umask, for a new file
  bool keepmode = false;
  struct stat st;
  if (::fstatat(at.fd.fd, name.c_str(), &st, 0) == 0) {
    // What is there under the name and is no plain file (a directory, a FIFO, a device) is not
    // ours to replace, nor is a file its owner may not write.
    if (!S_ISREG(st.st_mode)) return StorageError{target + " is not a plain file", 0};
    if (!(st.st_mode & S_IWUSR))
      return syserror(target + " is read-only (its owner may not write it), so it is not replaced", EACCES);
    // Its permissions stay, but never so that the game could not read its own save again.
    mode = (st.st_mode & 0777) | S_IRUSR | S_IWUSR;
    keepmode = true;
  } else if (errno != ENOENT) {
    return syserror("cannot examine " + target, errno);
  }

  // Always a new file renamed over the old one, never a rewrite in place: a save cut off at any
  // moment leaves the old file whole. A file with other hard links so keeps the old game under
  // those names; this name gets the new one.
  std::string temp;
  Fd f(-1);
  for (int attempt = 0; attempt < 100 && f.fd < 0; ++attempt) {
    temp = tempname(name);
    f.fd = ::openat(at.fd.fd, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                    keepmode ? 0600 : 0666);
    if (f.fd < 0 && errno != EEXIST) return syserror("cannot create " + at.path + "/" + temp, errno);
  }
  if (f.fd < 0) return syserror("cannot create a temporary file in " + at.path, EEXIST);
  // From here on the temporary file is ours, and it goes whatever fails.
  int e = 0;
  if (keepmode && ::fchmod(f.fd, mode) != 0) e = errno;
  if (!e) e = writeall(f.fd, bytes);
  if (!e && ::fsync(f.fd) != 0) e = errno;
  if (int c = f.close(); !e) e = c;
  if (!e && ::renameat(at.fd.fd, temp.c_str(), at.fd.fd, name.c_str()) != 0) e = errno;
  if (e) {
    ::unlinkat(at.fd.fd, temp.c_str(), 0);
    return syserror("cannot write " + target, e);
  }
  // Makes the rename itself durable. Some file systems cannot sync a directory; the new file is
  // in place by then either way.
  ::fsync(at.fd.fd);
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
