/*
 * Turns raw Wi-Fi values into the texts that are shown and logged, along two separate paths. The
 * current link passes through wifiReading, which translates numeric codes and leaves a field empty
 * when its value is unusable. A survey checks the link, scans, and condenses the networks into one
 * summary per channel; surveyOutcome then words that result, or its error, as a status and an
 * incident. Nothing is kept between calls, and the platform is reached only through the seams
 * passed in.
 */
#include "radio/wifi.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>

#include <fmt/format.h>

#include "model/text.h"

namespace veltrow::Radio {
namespace {

// The position is the code minus one, so the order matters: code 5 reads index 4, "802.11ac".
constexpr std::array<std::string_view, 7> kPhyModes{
    "802.11a", "802.11b", "802.11g", "802.11n", "802.11ac", "802.11ax", "802.11be",
};

// Indexed by the code itself, from 0, unlike kPhyModes: code 11 is "WPA3 Personal". An entry
// inserted in the middle would shift the meaning of every later code.
constexpr std::array<std::string_view, 16> kSecurity{
    "Open",
    "WEP",
    "WPA Personal",
    "WPA Personal mixed",
    "WPA2 Personal",
    "Personal",
    "Dynamic WEP",
    "WPA Enterprise",
    "WPA Enterprise mixed",
    "WPA2 Enterprise",
    "Enterprise",
    "WPA3 Personal",
    "WPA3 Enterprise",
    "WPA3 transition",
    "Enhanced Open",
    "Enhanced Open transition",
};

constexpr long long kBand24GHz = 1;

// Guards the narrowing casts to int below, which would otherwise turn a huge channel number into a
// different one.
bool fitsInt(long long value) {
  return value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max();
}

WifiError wifiOffError() {
  return WifiError{std::string(kErrorDomain), kWifiOffErrorCode, std::string(kTurnWifiOn)};
}

WiFiReading statusOnly(std::string_view status) {
  WiFiReading reading;
  reading.status = std::string(status);
  return reading;
}

}  // namespace

std::string bandText(long long code) {
  switch (code) {
    case 1:
      return "2.4 GHz";
    case 2:
      return "5 GHz";
    case 3:
      return "6 GHz";
    default:
      return "Unknown band";
  }
}

std::optional<int> channelWidth(long long code) {
  switch (code) {
    case 1:
      return 20;
    case 2:
      return 40;
    case 3:
      return 80;
    case 4:
      return 160;
    default:
      return std::nullopt;
  }
}

std::optional<std::string> phyText(long long code) {
  // The range is checked before the cast: code 0 would otherwise wrap to an enormous unsigned
  // index.
  if (code < 1 || code > static_cast<long long>(kPhyModes.size())) return std::nullopt;
  return std::string(kPhyModes[static_cast<std::size_t>(code - 1)]);
}

std::optional<std::string> securityText(long long code) {
  if (code < 0 || code >= static_cast<long long>(kSecurity.size())) return std::nullopt;
  return std::string(kSecurity[static_cast<std::size_t>(code)]);
}

std::optional<int> wifiLevel(long long dBm) {
  if (dBm >= -127 && dBm <= -1) return static_cast<int>(dBm);
  return std::nullopt;
}

WiFiReading wifiReading(const std::optional<WifiLinkValues>& link) {
  if (!link) return WiFiReading{};
  // Power is tested before the channel, so a radio that is off is reported as off even when it
  // also has no channel.
  if (!link->powerOn) return statusOnly(kWifiOff);
  // Channel numbers are small; one that does not fit an int is no channel either.
  if (!link->channel || link->channel->number <= 0 || !fitsInt(link->channel->number)) {
    return statusOnly(kWifiNoChannel);
  }

  WiFiReading reading;
  reading.band = bandText(link->channel->band);
  reading.channel = static_cast<int>(link->channel->number);
  reading.signal = wifiLevel(link->rssi);
  reading.noise = wifiLevel(link->noise);
  reading.interfaceName = link->interfaceName;
  reading.network = link->ssid;
  reading.bssid = link->bssid;
  reading.width = channelWidth(link->channel->width);
  // NaN fails the first test and infinity the second, so the rate stays empty unless it is a
  // positive finite number.
  if (link->transmitRate > 0 && std::isfinite(link->transmitRate)) {
    reading.rate = link->transmitRate;
  }
  reading.phy = phyText(link->phyMode);
  reading.security = securityText(link->security);
  reading.country = link->countryCode;
  return reading;
}

WiFiReading wifi(const RadioSeams& seams) {
  if (!seams.wifi) return WiFiReading{};
  return wifiReading(seams.wifi->link());
}

std::vector<WiFiChannelSummary> summarizeChannels(const std::vector<WifiNetworkValues>& networks) {
  // The ordered map is what sorts the result by channel number.
  std::map<long long, WiFiChannelSummary> byChannel;
  for (const auto& network : networks) {
    // The summary carries no band, so a 6 GHz channel 1 let through here would be counted with the
    // 2.4 GHz channel 1.
    if (!network.channel || network.channel->band != kBand24GHz) continue;
    const long long number = network.channel->number;
    if (!fitsInt(number)) continue;
    // The summary is inserted only for a channel's first network; later ones get the existing
    // entry and add to it.
    auto& summary =
        byChannel.try_emplace(number, WiFiChannelSummary{static_cast<int>(number)}).first->second;
    // Counted before the level is checked: a network without a usable signal still occupies the
    // channel, and `strongest` stays empty if no other network there has one.
    ++summary.networks;
    if (const auto level = wifiLevel(network.rssi)) {
      // -128 lies just below the lowest accepted level, so the first valid one always wins. After
      // -61, a -70 changes nothing and a -48 replaces it.
      summary.strongest = std::max(*level, summary.strongest.value_or(-128));
    }
  }
  std::vector<WiFiChannelSummary> out;
  out.reserve(byChannel.size());
  for (auto& entry : byChannel) out.push_back(entry.second);
  return out;
}

SurveyResult survey(const RadioSeams& seams) {
  if (!seams.wifi) return wifiOffError();
  // Asked before scanning, so a missing link or a switched-off radio fails at once instead of
  // after a slow scan.
  const auto link = seams.wifi->link();
  if (!link || !link->powerOn) return wifiOffError();
  auto scanned = seams.wifi->scan();
  if (auto* error = std::get_if<WifiError>(&scanned)) return std::move(*error);
  return summarizeChannels(std::get<std::vector<WifiNetworkValues>>(scanned));
}

std::string channelText(const WiFiChannelSummary& channel) {
  if (channel.strongest) {
    return fmt::format("Ch {}: {} network(s), strongest {} dBm", channel.id, channel.networks,
                       *channel.strongest);
  }
  return fmt::format("Ch {}: {} network(s), strongest unavailable", channel.id, channel.networks);
}

std::string surveyStamp(std::string_view position, TimePoint now, const TimeFormatter& formatter) {
  std::string time = formatter.timeOfDay(now);
  if (position.empty()) return time;
  std::string stamp(position);
  stamp += kSeparator;
  stamp += time;
  return stamp;
}

SurveyOutcome surveyOutcome(SurveyResult result, std::string_view position, TimePoint now,
                            const TimeFormatter& formatter) {
  SurveyOutcome outcome;
  // A failure returns before the stamp is made, so its texts carry neither position nor time.
  if (auto* error = std::get_if<WifiError>(&result)) {
    outcome.status = error->description;
    outcome.kind = IncidentKind::surveyUnavailable;
    outcome.detail = error->description;
    return outcome;
  }
  outcome.channels = std::move(std::get<std::vector<WiFiChannelSummary>>(result));
  const std::string stamp = surveyStamp(position, now, formatter);
  if (outcome.channels.empty()) {
    outcome.status = std::string(kNoNetworksReported);
    outcome.status += kSeparator;
    outcome.status += stamp;
  } else {
    outcome.status = stamp;
  }
  outcome.kind = IncidentKind::surveyCompleted;
  outcome.detail = outcome.status;
  for (std::size_t i = 0; i < outcome.channels.size(); ++i) {
    // The first channel follows the status after the usual separator, later ones after a slash.
    // With no channels the detail equals the status.
    outcome.detail += i == 0 ? kSeparator : std::string_view(" / ");
    outcome.detail += channelText(outcome.channels[i]);
  }
  return outcome;
}

}  // namespace veltrow::Radio
