// Save files that the whole games start from.
#pragma once
#include <string>

namespace zenqt {

// afresh never gets there by its clicks (the year end pays a shortfall of yen with dollars and
// leaves the yen at 0, and only the year end takes the dollars below 0), but the game takes such
// a file, as the game it is modelled on did, and then ends as bankrupt.
std::string bankruptsave();

}  // namespace zenqt
