// Fuzz target for the save file: any bytes are either refused with a reason or loaded, and what
// is loaded can be saved and loads again to the same game and the same bytes. Both as the codec
// sees them and as the game does: the bytes are the storage of a real game, loaded with
// 続きからはじめる, saved with 保存する, and that save loaded into a second game.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "core/storage.h"
#include "persist/savefile.h"
#include "sim/driver.h"

namespace {

// A game started as the program starts, whose save holds `bytes`, after a click on 続きからはじめる.
// Whether it took the game: the load command is disabled by a load that succeeded.
bool load(zen::sim::Driver& d, std::string_view bytes) {
  static_cast<zen::MemoryStorage&>(*d.storage).bytes = std::string(bytes);
  d.start();
  d.click("Form1.dataload");
  return !d.game.Form1.ctl("dataload").enabled;
}

// What the save file keeps of a game, as the game holds it.
bool same(const zen::Game& a, const zen::Game& b) {
  const zen::GameState &x = a.s, &y = b.s;
  if (x.yearbase != y.yearbase || x.level != y.level || x.principal != y.principal || x.year != y.year ||
      x.ttsrate != y.ttsrate || x.ttbrate != y.ttbrate || x.yenheld != y.yenheld ||
      x.dollarheld != y.dollarheld || x.chartx != y.chartx || x.ttsy != y.ttsy || x.loan != y.loan ||
      x.contractcount != y.contractcount || a.reserved3 != b.reserved3)
    return false;
  const auto &p = a.contracts(), &q = b.contracts();
  if (p.size() != q.size()) return false;
  for (std::size_t i = 0; i < p.size(); ++i) {
    const zen::Contract &c = p[i], &e = q[i];
    if (c.line != e.line || c.rate != e.rate || c.sells != e.sells || !c.due != !e.due ||
        (c.due && (c.due->year != e.due->year || c.due->month != e.due->month)))
      return false;
  }
  return true;
}

// The bytes of a save of a loaded game with 保存する, its question answered No.
std::string save(zen::sim::Driver& d) {
  auto& m = static_cast<zen::MemoryStorage&>(*d.storage);
  const int before = m.writes;
  d.port.answers = {zen::Answer::Ok, zen::Answer::No};
  d.click("Form1.datasave");
  if (m.writes != before + 1 || !m.bytes) std::abort();  // a game that loads must save
  return *m.bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const zen::Decoded d = zen::decode(bytes);
  if (!d.data) {
    if (d.error.empty()) std::abort();  // a refusal says why
    return 0;
  }
  {
    const std::optional<std::string> saved = zen::encode(*d.data);
    if (!saved) std::abort();  // a file that loads must save
    const zen::Decoded again = zen::decode(*saved);
    if (!again.data || *again.data != *d.data) std::abort();  // to the same game
    if (zen::encode(*again.data) != saved) std::abort();      // and the second save is the first
  }

  // The same through the game (only for what loads: most inputs do not, and the game's load
  // refuses with this same decoder).
  zen::sim::Driver first(nullptr);
  if (!load(first, bytes)) std::abort();
  const std::string saved = save(first);
  zen::sim::Driver second(nullptr);
  if (!load(second, saved)) std::abort();
  if (!same(first.game, second.game)) std::abort();
  if (save(second) != saved) std::abort();
  return 0;
}
