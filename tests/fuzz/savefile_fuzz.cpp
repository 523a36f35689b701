// Fuzz target for the save file's decoder: any bytes are either refused with a reason or loaded,
// and what is loaded can be saved and loads again to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "persist/savefile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const zen::Decoded d = zen::decode(bytes);
  if (!d.data) {
    if (d.error.empty()) std::abort();
    return 0;
  }
  const std::optional<std::string> saved = zen::encode(*d.data);
  if (!saved) std::abort();  // a game that loads must save
  const zen::Decoded again = zen::decode(*saved);
  if (!again.data) std::abort();  // and what it saves must load
  if (again.data->reserved3 != d.data->reserved3 || again.data->contracts != d.data->contracts) std::abort();
  if (zen::encode(*again.data) != saved) std::abort();  // the second save is the first
  return 0;
}
