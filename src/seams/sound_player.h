#pragma once

#include <cstdint>

namespace veltrow {

// The event sounds of the alerts.
enum class AlertSound : std::uint8_t {
  drop,     // a keypad dropped, Bluetooth went off, the session log is at risk
  warning,  // an early warning: weak signal, low battery, noise
};

// Plays event sounds. Used on the main thread; never blocks and never reports a failure: a
// machine without audio plays nothing.
class SoundPlayer {
 public:
  virtual ~SoundPlayer() = default;
  virtual void play(AlertSound sound) = 0;
};

}  // namespace veltrow
