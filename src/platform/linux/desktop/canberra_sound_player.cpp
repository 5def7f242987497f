#include "platform/linux/desktop/canberra_sound_player.h"

#include <canberra.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace veltrow {
namespace {

// Each sound replaces the one still playing, so a repeat never piles up.
constexpr std::uint32_t kSoundId = 1;

bool present(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::exists(path, error);
}

}  // namespace

bool CanberraSoundPlayer::soundOutputPresent() {
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
    const std::filesystem::path folder(runtime);
    if (present(folder / "pulse" / "native") || present(folder / "pipewire-0")) return true;
  }
  if (const char* server = std::getenv("PULSE_SERVER"); server && *server) return true;
  std::error_code error;
  for (std::filesystem::directory_iterator it("/dev/snd", error), end; !error && it != end;
       it.increment(error)) {
    const std::string name = it->path().filename().string();
    // "pcmC0D0p": a playback device.
    if (name.starts_with("pcm") && name.ends_with("p")) return true;
  }
  return false;
}

CanberraSoundPlayer::CanberraSoundPlayer(std::string applicationName) {
  if (!soundOutputPresent()) return;
  const int created = ca_context_create(&context_);
  if (created != CA_SUCCESS) {
    lastResult_ = created;
    context_ = nullptr;
    return;
  }
  ca_context_change_props(context_, CA_PROP_APPLICATION_NAME, applicationName.c_str(), nullptr);
}

CanberraSoundPlayer::~CanberraSoundPlayer() {
  queue_.finish(std::chrono::milliseconds(0));
  if (context_) ca_context_destroy(context_);
}

const char* CanberraSoundPlayer::eventId(AlertSound sound) {
  return sound == AlertSound::drop ? "dialog-error" : "dialog-warning";
}

void CanberraSoundPlayer::play(AlertSound sound) {
  if (!context_) return;
  queue_.post([this, sound] { playNow(sound); }, sound == AlertSound::drop);
}

void CanberraSoundPlayer::playNow(AlertSound sound) {
  ca_context_cancel(context_, kSoundId);
  lastResult_ = ca_context_play(
      context_, kSoundId, CA_PROP_EVENT_ID, eventId(sound), CA_PROP_EVENT_DESCRIPTION,
      sound == AlertSound::drop ? "Keypad dropped" : "Keypad warning", nullptr);
}

}  // namespace veltrow
