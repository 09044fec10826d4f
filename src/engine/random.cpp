/*
 * Expands one 64-bit seed into 128 bits of state and derives floats and integers from its 32-bit
 * draws. Each draw advances the shared state, so adding or dropping one call changes the results
 * that follow.
 */
#include "engine/random.h"

namespace engine {

namespace {
std::uint64_t splitmix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
std::uint32_t rotl(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
}  // namespace

void Random::reseed(std::uint64_t seed) {
  std::uint64_t a = splitmix(seed), b = splitmix(seed);
  s_[0] = static_cast<std::uint32_t>(a);
  s_[1] = static_cast<std::uint32_t>(a >> 32);
  s_[2] = static_cast<std::uint32_t>(b);
  // The forced bit keeps the state from being all zero, which next() could never leave.
  s_[3] = static_cast<std::uint32_t>(b >> 32) | 1u;
}

std::uint32_t Random::next() {
  std::uint32_t result = rotl(s_[1] * 5, 7) * 9;
  std::uint32_t t = s_[1] << 9;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = rotl(s_[3], 11);
  return result;
}

float Random::value() { return static_cast<float>(next() >> 8) / static_cast<float>((1u << 24) - 1); }

float Random::range(float min, float max) { return min + (max - min) * value(); }

int Random::range(int min, int maxExclusive) {
  if (maxExclusive <= min) return min;
  auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - min);
  // Scales the draw instead of taking a remainder: 0x80000000 with a span of 10 gives 5.
  return static_cast<int>(min + static_cast<std::int64_t>((static_cast<std::uint64_t>(next()) * span) >> 32));
}

}  // namespace engine
