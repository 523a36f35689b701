// The save file on a POSIX file system: ztron102.dat in a data directory given by the host, and
// where that directory is under the XDG base directory rules.
#pragma once
#include <string>

#include "core/storage.h"

namespace zen {

class PosixStorage : public Storage {
 public:
  // The save is ztron102.dat in `dir` (absolute, or relative to the working directory). The
  // first save makes the directories of `dir` below `root` that are missing; `root` itself
  // (the home directory, say) must be there already. An empty root: make all that is missing.
  explicit PosixStorage(std::string dir, std::string root = {});
  // No place for a save: every read and every save fails, telling `why`.
  static PosixStorage none(std::string why);

  StoredBytes read() override;
  std::optional<StorageError> replace(std::string_view bytes) override;

  const std::string& dir() const { return dir_; }
  std::string path() const;  // the save file
  std::string lockpath() const;

  // How long a save waits for another program's save to finish before it gives up. A save takes
  // milliseconds, but on a loaded machine another program's may be held up for seconds in its
  // sync or its scheduling, and a save that gives up too early tells the player of an error
  // that is none.
  int lockwaitms = 15000;

 private:
  PosixStorage() = default;
  std::string dir_;
  std::string root_;
  std::string why_;  // when there is no directory
};

// The game's data directory: $XDG_DATA_HOME/zenitron when XDG_DATA_HOME is an absolute path,
// else $HOME/.local/share/zenitron when HOME is one. Without either there is none, and `why`
// says so. The arguments are the two variables' values (null when unset).
struct DataDir {
  std::string path;  // empty: none
  std::string root;  // what must exist before the first save may make the rest of `path`
  std::string why;
};
DataDir datadir(const char* xdgdatahome, const char* home);
DataDir datadir();  // from the environment
// The storage of a data directory, or one that says why there is none.
PosixStorage storagefor(const DataDir& d);

}  // namespace zen
