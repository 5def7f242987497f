#pragma once

#include <optional>

namespace veltrow {

inline constexpr int kMinimumRSSI = -127;
inline constexpr int kMaximumRSSI = 20;

// A signal strength in dBm when it lies in −127…20 inclusive, otherwise none. Every strength
// taken in from outside passes through here first (127, the "no value" of some stacks, gives
// none).
constexpr std::optional<int> validRSSI(std::optional<int> value) {
  if (value && *value >= kMinimumRSSI && *value <= kMaximumRSSI) return value;
  return std::nullopt;
}

// The same filter for wider integers, as parsers produce them.
constexpr std::optional<int> validRSSI(std::optional<long long> value) {
  if (value && *value >= kMinimumRSSI && *value <= kMaximumRSSI) return static_cast<int>(*value);
  return std::nullopt;
}

// A link signal read from the Bluetooth stack: valid, and not 0, which the stack reads before
// it has measured the link.
constexpr std::optional<int> measuredLinkRSSI(int raw) {
  const std::optional<int> value = validRSSI(std::optional<int>(raw));
  if (value && *value == 0) return std::nullopt;
  return value;
}

}  // namespace veltrow
