// The save file ztron102.dat as bytes: a staging record and its encoder and decoder, no I/O.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zen {

inline constexpr const char* kSaveFile = "ztron102.dat";
// No save file comes near this size (thirteen short lines and a few dozen contracts); anything
// bigger is not ours, and refusing it early keeps a stray file from being read into memory whole.
inline constexpr std::size_t kSaveFileMax = 1 << 20;

// Everything a save file holds, in the program's own terms: numbers as doubles, the contract
// lines as UTF-8. A load parses the whole file into one of these and installs it only when
// every line is sound, so a bad file leaves nothing behind.
struct SaveData {
  double yearbase = 0;
  int level = 0;
  std::string reserved3;  // line 3, raw bytes exactly as read; never converted or interpreted
  double principal = 0;
  int year = 1;
  double ttsrate = 0;
  double ttbrate = 0;
  double yenheld = 0;
  double dollarheld = 0;
  double chartx = 0;
  double ttsy = 0;
  double loan = 0;
  std::vector<std::string> contracts;  // oldest first; their number is the file's line 13

  bool operator==(const SaveData&) const = default;
};

// The file's bytes: thirteen lines and one line per contract, CR LF after each, numbers in the
// file form, contract lines in CP932. Nothing when the record could not be read back as it is:
// a value out of its range or not finite, a contract line that CP932 cannot hold, or a line
// break inside a text. A save must then fail rather than replace a good file with a bad one.
std::optional<std::string> encode(const SaveData& d);

struct Decoded {
  std::optional<SaveData> data;  // the game, when the whole file is sound
  int line = 0;                  // otherwise the line at fault (0: the file as a whole)
  std::string error;             // and what is wrong with it
};

// Reads the file's bytes. Line ends may be CR LF or LF; numbers may have spaces around them;
// texts lose their leading spaces and one pair of enclosing double quotes.
Decoded decode(std::string_view bytes);

}  // namespace zen
