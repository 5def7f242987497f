#pragma once

#include <chrono>
#include <cstdint>

namespace veltrow {

// The event sounds of the alerts.
enum class AlertSound : std::uint8_t {
  drop,     // a keypad dropped, Bluetooth went off, the session log is at risk
  warning,  // an early warning: weak signal, low battery, noise
};

// Plays event sounds. Called on the main thread; only hands the sound over, never blocks and
// never reports a failure: a machine without audio plays nothing.
class SoundPlayer {
 public:
  virtual ~SoundPlayer() = default;
  virtual void play(AlertSound sound) = 0;
  // Waits at most `grace` for a sound still being handed to the sound system.
  virtual void finish(std::chrono::milliseconds grace) { (void)grace; }
};

}  // namespace veltrow
