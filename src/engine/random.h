// The one source of chance for gameplay. Seeded once per run, so the same seed
// gives the same game. Its own generator (xoshiro128**) rather than the
// standard distributions, whose results differ between library versions.
#pragma once

#include <cstdint>

namespace engine {

class Random {
 public:
  explicit Random(std::uint64_t seed = 1) { reseed(seed); }
  void reseed(std::uint64_t seed);
  // Uniform in [0, 1].
  float value();
  // Uniform in [min, max], both ends included.
  float range(float min, float max);
  // Uniform in [min, maxExclusive); min when the range is empty.
  int range(int min, int maxExclusive);
  std::uint32_t next();

 private:
  std::uint32_t s_[4];
};

}  // namespace engine
