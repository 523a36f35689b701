// The storage port: where the one save file's bytes are kept. The core asks for them and hands
// them back whole; paths, directories and file systems stay with the host.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace zen {

// Why a read or a replacement failed: a text for a log, and the system's error number when
// there was one (0 otherwise), so a caller or a test can tell a full disk from a lock.
struct StorageError {
  std::string what;
  int code = 0;
};

struct StoredBytes {
  enum class Status { Loaded, Missing, Failed };
  Status status = Status::Missing;
  std::string bytes;   // the whole save, when Loaded
  StorageError error;  // why not, when Failed
};

class Storage {
 public:
  virtual ~Storage() = default;
  // The save's bytes, or that there is none, or why they could not be read.
  virtual StoredBytes read() = 0;
  // Replaces the save with `bytes` in one step: whatever happens, a later read finds either the
  // previous save whole or the new one whole. Nothing on success.
  virtual std::optional<StorageError> replace(std::string_view bytes) = 0;
};

// A save that lives in memory for as long as the object: for tests, benchmarks and the
// autoplayer's games, each of which keeps a save of its own.
class MemoryStorage : public Storage {
 public:
  StoredBytes read() override {
    StoredBytes r;
    if (failread) {
      r.status = StoredBytes::Status::Failed;
      r.error = *failread;
    } else if (bytes) {
      r.status = StoredBytes::Status::Loaded;
      r.bytes = *bytes;
    }
    return r;
  }
  std::optional<StorageError> replace(std::string_view b) override {
    if (failwrite) return failwrite;
    bytes = std::string(b);
    ++writes;
    return std::nullopt;
  }

  std::optional<std::string> bytes;       // the save; none yet when empty
  std::optional<StorageError> failread;   // set: every read fails with it
  std::optional<StorageError> failwrite;  // set: every replacement fails with it
  int writes = 0;
};

}  // namespace zen
