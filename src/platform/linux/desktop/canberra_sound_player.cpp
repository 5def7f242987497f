#include "platform/linux/desktop/canberra_sound_player.h"

#include <canberra.h>

namespace veltrow {
namespace {

// Each sound replaces the one still playing, so a repeat never piles up.
constexpr std::uint32_t kSoundId = 1;

}  // namespace

CanberraSoundPlayer::CanberraSoundPlayer(std::string applicationName) {
  lastResult_ = ca_context_create(&context_);
  if (lastResult_ != CA_SUCCESS) {
    context_ = nullptr;
    return;
  }
  ca_context_change_props(context_, CA_PROP_APPLICATION_NAME, applicationName.c_str(), nullptr);
}

CanberraSoundPlayer::~CanberraSoundPlayer() {
  if (context_) ca_context_destroy(context_);
}

const char* CanberraSoundPlayer::eventId(AlertSound sound) {
  return sound == AlertSound::drop ? "dialog-error" : "dialog-warning";
}

void CanberraSoundPlayer::play(AlertSound sound) {
  if (!context_) return;
  ca_context_cancel(context_, kSoundId);
  lastResult_ = ca_context_play(
      context_, kSoundId, CA_PROP_EVENT_ID, eventId(sound), CA_PROP_EVENT_DESCRIPTION,
      sound == AlertSound::drop ? "Keypad dropped" : "Keypad warning", nullptr);
}

}  // namespace veltrow
