#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "model/incident_kind.h"
#include "model/time.h"
#include "model/wifi_channel_summary.h"
#include "model/wifi_reading.h"
#include "radio/radio_seams.h"
#include "seams/time_formatter.h"
#include "seams/wifi_interface.h"

namespace veltrow::Radio {

// Statuses of a reading that has no channel.
inline constexpr std::string_view kWifiUnavailable = "Unavailable";
inline constexpr std::string_view kWifiOff = "Wi-Fi off";
inline constexpr std::string_view kWifiNoChannel = "No channel reported";

// The computer's current Wi-Fi link. Never fails: without an interface it is the empty reading
// ("Unavailable"), switched off "Wi-Fi off", without a channel "No channel reported". Blocks only
// for the platform calls; runs on the sample queue.
WiFiReading wifi(const RadioSeams& seams);
// The reading made from raw link values; none stands for "no Wi-Fi interface".
WiFiReading wifiReading(const std::optional<WifiLinkValues>& link);

// The mapping tables of a reading.
// Band code → "2.4 GHz" (1), "5 GHz" (2), "6 GHz" (3), else "Unknown band".
std::string bandText(long long code);
// Width code → 20, 40, 80, 160 MHz (1…4); none for any other code.
std::optional<int> channelWidth(long long code);
// Radio mode code → "802.11a" (1) … "802.11be" (7); none for any other code.
std::optional<std::string> phyText(long long code);
// Security code → "Open" (0) … "Enhanced Open transition" (15); none outside 0…15.
std::optional<std::string> securityText(long long code);
// A Wi-Fi signal or noise level in dBm when it lies in −127…−1; 0 means "not measured".
std::optional<int> wifiLevel(long long dBm);

// The survey's own failure: no interface, or Wi-Fi switched off.
inline constexpr std::string_view kErrorDomain = "Veltrow";
inline constexpr long long kWifiOffErrorCode = 1;
inline constexpr std::string_view kTurnWifiOn = "Turn Wi-Fi on to survey nearby channels.";

// The 2.4 GHz channels in use, sorted by channel number, or why the survey failed (the error
// above, or the scan's own error).
using SurveyResult = std::variant<std::vector<WiFiChannelSummary>, WifiError>;

// Scans for nearby networks and summarises the 2.4 GHz channels. Blocks for the scan (several
// seconds); runs on the shared background pool.
SurveyResult survey(const RadioSeams& seams);
// The channel summaries of a scan: 2.4 GHz networks only, counted per channel, the strongest
// signal in −127…−1 dBm kept, ascending by channel number.
std::vector<WiFiChannelSummary> summarizeChannels(const std::vector<WifiNetworkValues>& networks);

// What a survey published and logged.
inline constexpr std::string_view kSurveyScanning = "Scanning nearby Wi-Fi channels…";
inline constexpr std::string_view kSurveyStartedDetail = "Scanning the 2.4 GHz band.";
inline constexpr std::string_view kNoNetworksReported = "No 2.4 GHz networks reported";

// The engine's view of a returned survey: the status and channels to publish, and the incident
// to record at the position that asked for the survey.
struct SurveyOutcome {
  std::string status;
  std::vector<WiFiChannelSummary> channels;  // empty after a failure
  IncidentKind kind = IncidentKind::surveyCompleted;
  std::string detail;

  bool operator==(const SurveyOutcome&) const = default;
};

// Turns a returned survey into what the engine publishes. `position` is the position label
// copied when the survey started ("" for none); `now` the time the result arrived.
//
// Example: channels 1 (2 networks, −61) and 6 (1 network, −48) at "Table 4" give status
// "Table 4 · 14:05:09" and the detail "Table 4 · 14:05:09 · Ch 1: 2 network(s), strongest
// -61 dBm / Ch 6: 1 network(s), strongest -48 dBm".
SurveyOutcome surveyOutcome(SurveyResult result, std::string_view position, TimePoint now,
                            const TimeFormatter& formatter);
// The time of day, preceded by the position and " · " when there is one.
std::string surveyStamp(std::string_view position, TimePoint now, const TimeFormatter& formatter);
// "Ch 6: 3 network(s), strongest -50 dBm"; "… strongest unavailable" without a valid signal.
std::string channelText(const WiFiChannelSummary& channel);

}  // namespace veltrow::Radio
