#pragma once
#include <cstdint>
#include <string_view>

#include "sim/autoplay.h"

namespace zenqt {

// Interjects clicks on the menu titles and on the entries that open a window into a player's
// game, as the GUI monkey does, and closes the windows they open; the player's own moves go on
// in between.
class MenuMonkey : public zen::sim::Player {
 public:
  MenuMonkey(zen::sim::Player& inner, std::uint64_t seed) : inner_(inner) { rng_.seed(seed); }

  void act(zen::sim::Driver& d) override;

  zen::Answer answer(std::string_view t, std::string_view x, zen::Buttons b) override { return inner_.answer(t, x, b); }

 private:
  zen::sim::Player& inner_;
  zen::Rng rng_;
};

}  // namespace zenqt
