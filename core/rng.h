// The program's one random generator: Rnd in [0, 1), a fixed seed at program start,
// reseeded from the clock, with the driver's queue of scripted values in front of it.
#pragma once
#include <cstdint>
#include <deque>

namespace zen {

class Rng {
 public:
  static constexpr std::uint64_t kStartSeed = 0x5A454E4954524F4EULL;  // the same in every run

  // The next value in [0, 1): a queued value if any, else the generator's own.
  double Rnd() {
    if (!queue_.empty()) {
      double v = queue_.front();
      queue_.pop_front();
      return v;
    }
    return (next() >> 11) * 0x1.0p-53;
  }

  // Reseeds from a clock reading (milliseconds). Queued values stay queued.
  void reseed(std::uint64_t clockMs) { state_ = mix(clockMs ^ salt_); }
  // Starts the generator afresh with a seed, as at program start.
  void seed(std::uint64_t s) { state_ = s; }
  // A constant folded into every reseeding: 0 for the game; the autoplay gives each game its own.
  void setSalt(std::uint64_t s) { salt_ = s; }

  void enqueue(double v) { queue_.push_back(v); }
  std::size_t queued() const { return queue_.size(); }

  static std::uint64_t mix(std::uint64_t z) {
    z += 0x9E3779B97F4A7C15ULL;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }

 private:
  std::uint64_t next() {  // splitmix64
    state_ += 0x9E3779B97F4A7C15ULL;
    std::uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }

  std::uint64_t state_ = kStartSeed;
  std::uint64_t salt_ = 0;
  std::deque<double> queue_;
};

}  // namespace zen
