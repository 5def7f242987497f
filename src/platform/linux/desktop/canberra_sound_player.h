#pragma once

#include <string>

#include "seams/sound_player.h"

struct ca_context;

namespace veltrow {

// Event sounds of the freedesktop sound theme through libcanberra: "dialog-error" for a drop,
// "dialog-warning" for a warning. Without audio (no sound server, no device) it plays nothing.
class CanberraSoundPlayer final : public SoundPlayer {
 public:
  explicit CanberraSoundPlayer(std::string applicationName);
  ~CanberraSoundPlayer() override;
  CanberraSoundPlayer(const CanberraSoundPlayer&) = delete;
  CanberraSoundPlayer& operator=(const CanberraSoundPlayer&) = delete;

  void play(AlertSound sound) override;

  // libcanberra's result of the last call (0 played or queued, negative an error code), for
  // diagnostics and tests.
  int lastResult() const { return lastResult_; }

  // The theme's sound name of `sound`.
  static const char* eventId(AlertSound sound);

 private:
  ca_context* context_ = nullptr;
  int lastResult_ = 0;
};

}  // namespace veltrow
