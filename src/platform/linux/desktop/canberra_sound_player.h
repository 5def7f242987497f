#pragma once

#include <atomic>
#include <string>

#include "seams/outlet_queue.h"
#include "seams/sound_player.h"

struct ca_context;

namespace veltrow {

// Event sounds of the freedesktop sound theme through libcanberra: "dialog-error" for a drop,
// "dialog-warning" for a warning, handed to the sound system on a queue of their own. Without a
// sound output (no sound server and no playback device) it plays nothing and loads no backend,
// so a machine without audio stays quiet on standard error too.
class CanberraSoundPlayer final : public SoundPlayer {
 public:
  explicit CanberraSoundPlayer(std::string applicationName);
  ~CanberraSoundPlayer() override;
  CanberraSoundPlayer(const CanberraSoundPlayer&) = delete;
  CanberraSoundPlayer& operator=(const CanberraSoundPlayer&) = delete;

  void play(AlertSound sound) override;
  void finish(std::chrono::milliseconds grace) override { queue_.finish(grace); }

  // libcanberra's result of the last call (0 played or queued, negative an error code; 0 when
  // there is no output to play on), for diagnostics and tests.
  int lastResult() const { return lastResult_; }
  // True when a sound server or a playback device is there to play on.
  bool hasOutput() const { return context_ != nullptr; }

  // The theme's sound name of `sound`.
  static const char* eventId(AlertSound sound);
  // A PulseAudio or PipeWire socket in the user's runtime folder, or an ALSA playback device.
  static bool soundOutputPresent();

 private:
  void playNow(AlertSound sound);

  ca_context* context_ = nullptr;
  std::atomic<int> lastResult_ = 0;
  OutletQueue queue_{8};  // last: its thread stops before the context goes
};

}  // namespace veltrow
