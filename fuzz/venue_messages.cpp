// The venue's model on any sequence of messages: one per line, its first byte choosing the
// panel and the channel, the rest the payload. Whatever arrives, the model stays within its
// limits, shows each panel's numbered incidents of a session in rising order, each once, never
// goes back to an earlier session of a panel it shows, and a state it accepts reads back the
// same once encoded again.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>

#include "mqtt/venue.h"

namespace {

using veltrow::mqtt::Channel;

std::string topicOf(unsigned char selector) {
  static const char* const kPanels[] = {"Hall A", "Hall B", "Hall C", "\xe2\x80\xae" "A"};
  const std::string panel = kPanels[selector & 3];
  switch ((selector >> 2) & 3) {
    case 0:
      return veltrow::mqtt::topic(panel, Channel::status);
    case 1:
      return veltrow::mqtt::topic(panel, Channel::state);
    case 2:
      return veltrow::mqtt::topic(panel, Channel::incident);
    default:
      return veltrow::mqtt::replayTopic(panel, (selector >> 4) % veltrow::mqtt::kReplayTopics);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  veltrow::mqtt::VenueLimits limits;
  limits.panels = 3;
  veltrow::mqtt::VenueModel model(limits);
  std::map<std::string, std::pair<std::string, std::uint64_t>> last;  // panel → session, seq
  auto now = veltrow::mqtt::Steady{};
  const auto check = [&](const std::vector<veltrow::mqtt::VenueUpdate>& updates) {
    for (const auto& update : updates) {
      // A panel taken off the view starts afresh when it comes back.
      if (update.kind == veltrow::mqtt::VenueUpdate::Kind::removed) last.erase(update.panel);
      if (!update.incident || update.incident->seq == 0) continue;
      auto& [session, seq] = last[update.panel];
      if (update.incident->session == session && update.incident->seq <= seq) std::abort();
      if (update.incident->session < session) std::abort();
      session = update.incident->session;
      seq = update.incident->seq;
    }
  };
  std::size_t start = 0;
  while (start < input.size()) {
    std::size_t end = input.find('\n', start);
    if (end == std::string_view::npos) end = input.size();
    const std::string_view line = input.substr(start, end - start);
    start = end + 1;
    if (line.empty()) continue;
    const std::string_view payload = line.substr(1);
    now += std::chrono::milliseconds(static_cast<unsigned char>(line[0]) * 10);
    check(model.receive(topicOf(static_cast<unsigned char>(line[0])), payload, now));
    check(model.tick(now, (line[0] & 1) != 0));
    if (const auto state = veltrow::mqtt::decodeState(payload)) {
      if (veltrow::mqtt::decodeState(veltrow::mqtt::encode(*state)) != state) std::abort();
    }
  }
  if (model.panels().size() > limits.panels) std::abort();
  if (model.incidents().size() > veltrow::mqtt::VenueModel::kNewest) std::abort();
  return 0;
}
