#pragma once

#include <cstdint>
#include <string_view>

namespace veltrow {

// A small deterministic hash for the simulated world: the same inputs give the same value on
// every machine and in every run, so everything random in the world follows from the seed.
class SimHash {
 public:
  explicit SimHash(std::uint64_t seed) : state_(mix(seed ^ 0x9E3779B97F4A7C15ull)) {}

  SimHash& add(std::uint64_t value) {
    state_ = mix(state_ ^ mix(value + 0x632BE59BD9B4E019ull));
    return *this;
  }
  SimHash& add(std::string_view text) {
    // FNV-1a over the bytes, then folded in like a number.
    std::uint64_t h = 0xCBF29CE484222325ull;
    for (const char c : text) h = (h ^ static_cast<std::uint8_t>(c)) * 0x100000001B3ull;
    return add(h);
  }

  std::uint64_t value() const { return state_; }

  // An integer in lowest…highest (inclusive), evenly spread. Needs lowest ≤ highest.
  int between(int lowest, int highest) const {
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(highest) - lowest + 1);
    return static_cast<int>(lowest + static_cast<std::int64_t>(state_ % span));
  }

 private:
  // The SplitMix64 finaliser.
  static constexpr std::uint64_t mix(std::uint64_t x) {
    x ^= x >> 30;
    x *= 0xBF58476D1CE4E5B9ull;
    x ^= x >> 27;
    x *= 0x94D049BB133111EBull;
    x ^= x >> 31;
    return x;
  }

  std::uint64_t state_;
};

}  // namespace veltrow
