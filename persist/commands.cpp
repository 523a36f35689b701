// The load, save and quit commands of the main window, and the reading and writing of the save file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "core/game.h"
#include "persist/savefile.h"

namespace zen {
namespace {

constexpr const char* kSaveTemp = "ztron102.dat.tmp";

bool missing(const char* path) {
  struct stat st;
  return ::stat(path, &st) != 0 && errno == ENOENT;
}

// The whole file, as long as it is a plain file of at most kSaveFileMax bytes.
bool readfile(const char* path, std::string& out) {
  int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= 0 &&
            static_cast<unsigned long long>(st.st_size) <= kSaveFileMax;
  out.clear();
  char buf[65536];
  while (ok) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    out.append(buf, static_cast<std::size_t>(n));
    if (out.size() > kSaveFileMax) ok = false;  // it grew while we read it
  }
  ::close(fd);
  return ok;
}

// Replaces the save file without ever leaving it half written: the new contents go to a
// file beside it, reach the disk, and only then take its name in one rename. Whatever fails,
// the previous save is still there as it was, and the temporary file is gone.
bool replacefile(const char* path, const char* temp, const std::string& bytes) {
  // A leftover of an interrupted save is ours to remove; anything that is not a plain file
  // under that name (a directory, say) makes the save fail rather than be written through.
  if (::unlink(temp) != 0 && errno != ENOENT) return false;
  int fd = ::open(temp, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  bool ok = true;
  for (std::size_t done = 0; ok && done < bytes.size();) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0)
      ok = false;
    else
      done += static_cast<std::size_t>(n);
  }
  ok = ok && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  ok = ok && ::rename(temp, path) == 0;
  if (!ok) {
    ::unlink(temp);
    return false;
  }
  // Make the rename itself durable. Some file systems cannot sync a directory; the new file is
  // in place by now either way.
  int dir = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

SaveData capture(Game& g) {
  const GameState& s = g.s;
  SaveData d;
  d.yearbase = s.yearbase;
  d.level = s.level;
  d.reserved3 = g.reserved3;
  d.principal = s.principal;
  d.year = s.year;
  d.ttsrate = s.ttsrate;
  d.ttbrate = s.ttbrate;
  d.yenheld = s.yenheld;
  d.dollarheld = s.dollarheld;
  d.chartx = s.chartx;
  d.ttsy = s.ttsy;
  d.loan = s.loan;
  // The count and the list always agree in play; should they not, the file still must.
  const std::vector<std::string>& list = g.contracts();
  std::size_t n = s.contractcount < 0 ? 0 : static_cast<std::size_t>(s.contractcount);
  if (n > list.size()) n = list.size();
  d.contracts.assign(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(n));
  return d;
}

void install(Game& g, SaveData&& d) {
  GameState& s = g.s;
  s.yearbase = d.yearbase;
  s.level = d.level;
  g.reserved3 = std::move(d.reserved3);
  s.principal = d.principal;
  s.year = d.year;
  s.ttsrate = d.ttsrate;
  s.ttbrate = d.ttbrate;
  s.yenheld = d.yenheld;
  s.dollarheld = d.dollarheld;
  s.chartx = d.chartx;
  s.ttsy = d.ttsy;
  s.loan = d.loan;
  s.contractcount = static_cast<int>(d.contracts.size());
  std::vector<std::string>& list = g.contracts();
  for (std::string& entry : d.contracts) list.push_back(std::move(entry));
}

bool savegame(Game& g) {
  std::optional<std::string> bytes = encode(capture(g));
  return bytes && replacefile(kSaveFile, kSaveTemp, *bytes);
}

void saveerror(Game& g) { g.msgbox("エラーが発生しました。", Buttons::Ok, "ゼニトロン２ エラー"); }

}  // namespace

void Form1::dataload_Click() {
  if (missing(kSaveFile)) {
    g.msgbox("ファイルがありません。", Buttons::Ok, "Error Message");
  } else {
    // Parsed whole before anything is touched: a damaged file leaves the program as it started.
    std::string bytes;
    Decoded d;
    if (readfile(kSaveFile, bytes)) d = decode(bytes);
    if (!d.data) {
      saveerror(g);
    } else {
      install(g, std::move(*d.data));
      g.initgame();
      g.enabledesk();
      g.chartresume();
      ctl("hoshuu").enabled = true;
      ctl("speed").enabled = true;
      ctl("hajime").enabled = false;
      ctl("dataload").enabled = false;
    }
  }
  g.showen();
  g.showdoru();
  g.showttl();
}

void Form1::datasave_Click() {
  g.timeron(*Timer1, false);
  g.timeron(*Timer2, false);
  if (!savegame(g)) {
    saveerror(g);
    g.timeron(*Timer1, true);
    g.timeron(*Timer2, true);
    return;
  }
  g.msgbox("データ（ztron102.DAT）の保存に成功しました。");
  g.timeron(*Timer1, true);
  g.timeron(*Timer2, true);
  if (g.msgbox("ゲームを終了しますか？", Buttons::YesNo) == Answer::Yes) g.endprogram();
}

void Form1::hoshuu_Click() {
  g.timeron(*Timer1, false);
  g.timeron(*Timer2, false);
  if (savegame(g)) {
    g.endprogram();
    return;
  }
  // Ending now would lose the game the player meant to keep: say so and play on.
  saveerror(g);
  g.timeron(*Timer1, true);
  g.timeron(*Timer2, true);
}

void Form1::owari_Click() {
  if (g.msgbox("保存せずに終了してよろしいですか？", Buttons::OkCancel) == Answer::Ok) g.endprogram();
}

}  // namespace zen
