#include "app/cli/venue_command.h"

#include <algorithm>
#include <chrono>

#include "app/cli/exit_status.h"
#include "app/cli/mqtt_settings.h"
#include "platform/posix/stop_signals.h"
#include "mqtt/subscriber.h"
#include "mqtt/venue_view.h"

namespace veltrow::cli {
namespace {

// How often the loop looks at the stop signals and at the silence of the panels.
constexpr auto kTick = std::chrono::milliseconds(200);
// A terminal view is drawn at most this often, however many messages arrive.
constexpr auto kRedraw = std::chrono::milliseconds(250);

bool problem(mqtt::LinkState state) {
  return state == mqtt::LinkState::refused || state == mqtt::LinkState::untrusted;
}

}  // namespace

int venueCommand(const VenueOptions& options, std::ostream& out, std::ostream& err,
                 bool terminal) {
  auto settings = mqttSettings(options.mqtt);
  if (auto* error = std::get_if<std::string>(&settings)) {
    err << *error << "\n";
    return kExitUsage;
  }
  mqtt::Subscriber subscriber(std::get<mqtt::Settings>(settings), mqtt::venueClientId("cli"));
  if (auto error = subscriber.start()) {
    err << error->message << "\n";
    return kExitUsage;
  }

  StopSignals stopSignals;
  mqtt::VenueModel model;
  const auto begin = std::chrono::steady_clock::now();
  const auto end =
      options.duration
          ? std::optional(begin + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                      std::chrono::duration<double>(*options.duration)))
          : std::nullopt;
  mqtt::LinkStatus shown;
  bool dirty = !options.json;
  auto drawn = begin - kRedraw;

  while (!stopSignals.pending()) {
    const auto now = std::chrono::steady_clock::now();
    if (end && now >= *end) break;
    auto until = now + kTick;
    if (end) until = std::min(until, *end);
    subscriber.wait(until);

    const mqtt::LinkStatus status = subscriber.status();
    if (status != shown) {
      if (problem(status.state) || !options.json) err << "MQTT: " << status.text << "\n";
      shown = status;
    }
    const auto at = std::chrono::steady_clock::now();
    for (const mqtt::Received& message : subscriber.take()) {
      const auto update = model.receive(message.topic, message.payload, message.at);
      if (!update) continue;
      dirty = true;
      if (!options.json) continue;
      if (update->kind == mqtt::VenueUpdate::Kind::incident) {
        out << mqtt::incidentJson(*update->incident).dump() << "\n";
      } else if (const mqtt::VenuePanel* panel = model.panel(update->panel)) {
        out << mqtt::panelJson(*panel, at).dump() << "\n";
      } else {
        out << nlohmann::json{{"update", "removed"}, {"panel", update->panel}}.dump() << "\n";
      }
    }
    for (const std::string& name : model.tick(at)) {
      dirty = true;
      if (options.json) {
        if (const mqtt::VenuePanel* panel = model.panel(name))
          out << mqtt::panelJson(*panel, at).dump() << "\n";
      }
    }
    if (options.json) {
      out.flush();
    } else if (dirty && at - drawn >= kRedraw) {
      // A terminal shows one view, drawn over; a pipe or file gets each view in turn.
      out << (terminal ? "\x1b[H\x1b[J" : "\n") << mqtt::venueText(model, at);
      out.flush();
      dirty = false;
      drawn = at;
    }
  }
  const bool refused = problem(subscriber.status().state);
  subscriber.stop();
  return refused ? kExitFailure : kExitSuccess;
}

}  // namespace veltrow::cli
