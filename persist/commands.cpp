// The load, save and quit commands of the main window. The save file's bytes come from and go
// to the platform's storage; this file only turns them into a game and back.
#include <string>

#include "core/game.h"
#include "persist/savefile.h"

namespace zen {
namespace {

// Gathers what a save keeps into a SaveData of its own, leaving the game as it is. install reads
// the same fields back, so a field added to one needs its twin in the other.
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
  // A contract is kept as its text line alone; install rebuilds the rest from that line with
  // contractof, as a booking does.
  for (const Contract& c : g.contracts()) d.contracts.push_back(c.line);
  return d;
}

// Consumes d: its strings are moved out, so the caller must not use it afterwards.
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
  std::vector<Contract> list;
  for (std::string& line : d.contracts) list.push_back(contractof(std::move(line)));
  g.setcontracts(std::move(list));
}

// Reports success only; the reason for a failure goes to the log and the caller tells the player.
// If encode yields nothing, storage is not touched and the earlier save stays.
bool savegame(Game& g) {
  std::optional<std::string> bytes = encode(capture(g));
  if (!bytes) {
    g.port.log("save failed: the game holds a value that the save file cannot");
    return false;
  }
  if (std::optional<StorageError> e = g.port.storage().replace(*bytes)) {
    g.port.log("save failed: " + e->what);
    return false;
  }
  return true;
}

Task saveerror(Game& g) { co_await g.msgbox(Title{"ゼニトロン２ エラー"}, "エラーが発生しました。"); }

}  // namespace

bool Game::canload() const { return refusal(Form1, *Form1.dataload) == Refusal::None; }

// Runs the same handler as a click on dataload, handing it the bytes through imported_ and
// learning the outcome from loaded_.
Game::Import Game::importsave(std::string bytes) {
  if (!canload()) return Import::NotNow;
  imported_ = std::move(bytes);
  // Cleared first, so that an earlier load cannot pass for this one.
  loaded_ = false;
  click(Form1, *Form1.dataload);
  // Dropped again so that a later click reads the storage.
  imported_.reset();
  return loaded_ ? Import::Loaded : Import::Refused;
}

Task Form1::dataload_Click() {
  StoredBytes file;
  if (g.imported_) {
    file.status = StoredBytes::Status::Loaded;
    file.bytes = *g.imported_;
  } else {
    file = g.port.storage().read();
  }
  if (file.status == StoredBytes::Status::Missing) {
    co_await g.msgbox(Title{"Error Message"}, "ファイルがありません。");
  } else {
    // Parsed whole before anything is touched: a damaged file leaves the program as it started.
    Decoded d;
    if (file.status == StoredBytes::Status::Failed) {
      g.port.log("load failed: " + file.error.what);
    } else {
      d = decode(file.bytes);
      if (!d.data)
        g.port.log("load failed: " + std::string(kSaveFile) +
                   (d.line > 0 ? " line " + std::to_string(d.line) : std::string()) + ": " + d.error);
    }
    // Empty after a failed read as well as after a failed decode, so both end in the same message.
    if (!d.data) {
      co_await saveerror(g);
    } else {
      // The saved values must be in place before the calls below build on them.
      install(g, std::move(*d.data));
      g.initgame();
      g.enabledesk();
      g.chartresume();
      hoshuu->enabled = true;
      speed->enabled = true;
      hajime->enabled = false;
      dataload->enabled = false;
      g.loaded_ = true;
    }
  }
  // Reached on every path, including a missing or damaged file.
  g.showen();
  g.showdoru();
  g.showttl();
}

Task Form1::datasave_Click() {
  g.timeron(*Timer1, false);
  g.timeron(*Timer2, false);
  if (!savegame(g)) {
    co_await saveerror(g);
    g.timeron(*Timer1, true);
    g.timeron(*Timer2, true);
    co_return;
  }
  co_await g.msgbox("データ（ztron102.DAT）の保存に成功しました。");
  // Restarted before the question, so a No needs no further step to play on.
  g.timeron(*Timer1, true);
  g.timeron(*Timer2, true);
  Answer a = co_await g.msgbox("ゲームを終了しますか？", Buttons::YesNo);
  if (a == Answer::Yes) g.endprogram();
}

Task Form1::hoshuu_Click() {
  g.timeron(*Timer1, false);
  g.timeron(*Timer2, false);
  // On success the timers stay stopped, since the program ends without asking.
  if (savegame(g)) {
    g.endprogram();
    co_return;
  }
  // Ending now would lose the game the player meant to keep: say so and play on.
  co_await saveerror(g);
  g.timeron(*Timer1, true);
  g.timeron(*Timer2, true);
}

// Saves nothing; any answer but Ok leaves the game as it was.
Task Form1::owari_Click() {
  Answer a = co_await g.msgbox("保存せずに終了してよろしいですか？", Buttons::OkCancel);
  if (a == Answer::Ok) g.endprogram();
}

}  // namespace zen
