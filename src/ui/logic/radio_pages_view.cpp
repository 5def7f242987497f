/*
 * Turns the engine's Bluetooth and Wi-Fi data into plain view structs of finished strings for the
 * radio pages. Each function reads its arguments, builds a new value and keeps no state, so calls
 * can come in any order and equal input gives an equal view. Values the radio did not report
 * become a dash, a substitute text or an absent row, and list rows carry the target that a click
 * opens.
 */
#include "ui/logic/radio_pages_view.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "model/link.h"
#include "model/text.h"
#include "model/words.h"

namespace veltrow {

NearbyView nearbyView(const AdvertList& nearby, bool running) {
  NearbyView view;
  // The count line is written even for an empty list, so the page then shows it together with the
  // text in `empty`.
  view.count = Words::trf("{} seen in the last 15 seconds{}Strongest first", nearby.size(),
                           kSeparator);
  if (nearby.empty()) view.empty = std::string(running ? kNearbyWaiting : kNearbyStopped);
  view.rows.reserve(nearby.size());
  for (const NearbyAdvert& advert : nearby) {
    // The paired id stays blank and the advert's id goes in as the beacon. knownView fills the
    // same target the other way round.
    view.rows.push_back(
        {advert.label(), advert.signalLabel(), {"", advert.id(), advert.displayName()}});
  }
  return view;
}

KnownView knownView(const DeviceMap& devices, bool running) {
  KnownView view;
  if (devices.empty()) view.empty = std::string(running ? kKnownEmpty : kKnownStopped);
  // Sorts pointers, so no Accessory is copied. They point into `devices` and are used only within
  // this call.
  std::vector<const Accessory*> sorted;
  sorted.reserve(devices.size());
  for (const auto& [id, device] : devices) sorted.push_back(&device);
  // A stable sort keeps devices with equal labels in the map's order, so their rows do not swap
  // places between redraws.
  std::stable_sort(sorted.begin(), sorted.end(), [](const Accessory* a, const Accessory* b) {
    return naturalCompare(a->label(), b->label()) < 0;
  });
  for (const Accessory* device : sorted) {
    // Without a measured strength the connection text takes the trailing place, so that column is
    // filled either way.
    view.rows.push_back({device->label(),
                         device->strength ? fmt::format("{} dBm", *device->strength)
                                          : std::string(text(device->link)),
                         {device->id, "", device->name}});
  }
  return view;
}

// The untranslated label is the key. std::map sorts by it, so iterating gives the rows in
// alphabetical order and not in the order of the statements here.
std::map<std::string, std::string> wifiLinkFields(const WiFiReading& reading) {
  std::map<std::string, std::string> fields;
  fields[QT_TRANSLATE_NOOP("Words", "Channel")] = reading.label();
  // Both helpers skip an empty optional, which is how a missing value leaves out its row.
  const auto number = [&fields](const char* label, const std::optional<int>& value,
                                std::string_view unit) {
    if (value) fields[label] = fmt::format("{} {}", *value, unit);
  };
  const auto textField = [&fields](const char* label, const std::optional<std::string>& value) {
    if (value) fields[label] = *value;
  };
  number(QT_TRANSLATE_NOOP("Words", "Width"), reading.width, QT_TRANSLATE_NOOP("Words", "MHz"));
  number(QT_TRANSLATE_NOOP("Words", "Signal"), reading.signal, "dBm");
  number(QT_TRANSLATE_NOOP("Words", "Noise"), reading.noise, "dBm");
  number(QT_TRANSLATE_NOOP("Words", "Signal-to-noise ratio"), reading.snr(), "dB");
  // A rate outside this range would not round to a meaningful integer.
  if (reading.rate && std::isfinite(*reading.rate) && std::fabs(*reading.rate) < 1e12) {
    fields[QT_TRANSLATE_NOOP("Words", "Transmit rate")] =
        fmt::format("{} Mbps", std::llround(*reading.rate));
  }
  textField(QT_TRANSLATE_NOOP("Words", "PHY"), reading.phy);
  textField(QT_TRANSLATE_NOOP("Words", "Security"), reading.security);
  textField(QT_TRANSLATE_NOOP("Words", "Interface"), reading.interfaceName);
  textField(QT_TRANSLATE_NOOP("Words", "Network name"), reading.network);
  textField(QT_TRANSLATE_NOOP("Words", "Access point (BSSID)"), reading.bssid);
  textField(QT_TRANSLATE_NOOP("Words", "Country code"), reading.country);
  return fields;
}

SurveyView surveyView(bool running, bool surveying, std::string_view status,
                      const std::vector<WiFiChannelSummary>& channels) {
  SurveyView view;
  view.button = std::string(surveying ? kSurveyButtonBusy : kSurveyButton);
  // The button needs a running session and no survey under way; while surveying it is disabled and
  // shows the busy text.
  view.buttonEnabled = running && !surveying;
  view.status = status.empty() ? std::string(kSurveyHint) : std::string(status);
  for (const WiFiChannelSummary& channel : channels) {
    view.rows.push_back({Words::trf("Channel {}", channel.id), std::to_string(channel.networks),
                         dbmText(channel.strongest)});
  }
  return view;
}

}  // namespace veltrow
