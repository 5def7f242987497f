#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/accessory.h"
#include "model/advert.h"
#include "model/advert_list.h"
#include "model/platform_texts.h"
#include "model/reading.h"
#include "model/wifi_channel_summary.h"
#include "model/wifi_reading.h"
#include "model/words.h"

namespace veltrow {

// What a click on a list row opens: the device details for these `inspect` arguments.
struct InspectTarget {
  std::string paired;
  std::string beacon;
  std::string name;

  bool operator==(const InspectTarget&) const = default;
};

// One advertiser of the nearby list.
struct NearbyRow {
  std::string label;   // "Scoring Keypad · 1096E0"
  std::string signal;  // "-60 dBm" or "—"
  InspectTarget target;

  bool operator==(const NearbyRow&) const = default;
};

struct NearbyView {
  std::string count;                  // "3 seen in the last 15 seconds · Strongest first"
  std::optional<std::string> empty;   // shown while nobody is heard
  std::vector<NearbyRow> rows;        // in the engine's order, strongest first

  bool operator==(const NearbyView&) const = default;
};

NearbyView nearbyView(const AdvertList& nearby, bool running);

// One device of the known list.
struct KnownRow {
  std::string label;     // the device's label
  std::string trailing;  // "-58 dBm", or the connection text without a strength
  InspectTarget target;

  bool operator==(const KnownRow&) const = default;
};

struct KnownView {
  std::optional<std::string> empty;
  std::vector<KnownRow> rows;  // in the natural order of the labels

  bool operator==(const KnownView&) const = default;
};

KnownView knownView(const DeviceMap& devices, bool running);

// The rows of the Wi-Fi link page, label → text. A value the reading lacks leaves its row out;
// "Channel" is always there. The transmit rate is rounded half away from zero (143.5 gives
// "144 Mbps"); a rate that is not a finite number of a sensible size is left out.
std::map<std::string, std::string> wifiLinkFields(const WiFiReading& reading);

// One channel of the survey grid.
struct SurveyRow {
  std::string channel;    // "Channel 6"
  std::string networks;   // "4"
  std::string strongest;  // "-48 dBm" or "—"

  bool operator==(const SurveyRow&) const = default;
};

struct SurveyView {
  std::string button;        // "Survey Wi-Fi channels" or "Surveying…"
  bool buttonEnabled = false;  // while monitoring and no survey runs
  std::string status;
  std::vector<SurveyRow> rows;  // in the engine's order; none: no grid

  bool operator==(const SurveyView&) const = default;
};

SurveyView surveyView(bool running, bool surveying, std::string_view status,
                      const std::vector<WiFiChannelSummary>& channels);

inline constexpr std::string_view kNearbyPageTitle =
    QT_TRANSLATE_NOOP("Words", "Nearby Bluetooth LE signals");
inline constexpr std::string_view kNearbyNote = QT_TRANSLATE_NOOP(
    "Words",
    "Advertising devices and Wi-Fi network counts give context. Measuring Bluetooth channel use "
    "or identifying a radio interferer requires a spectrum analyser.");
inline constexpr std::string_view kNearbyWaiting =
    QT_TRANSLATE_NOOP("Words", "Waiting for Bluetooth advertisements\u2026");
inline constexpr std::string_view kNearbyStopped =
    QT_TRANSLATE_NOOP("Words", "Start monitoring to see nearby signals.");
inline constexpr std::string_view kKnownTitle =
    QT_TRANSLATE_NOOP("Words", "Known Bluetooth devices");
inline constexpr std::string_view kKnownEmpty = kPlatformTexts.knownEmpty;
inline constexpr std::string_view kKnownStopped = kPlatformTexts.knownStopped;
inline constexpr std::string_view kAdapterTitle = QT_TRANSLATE_NOOP("Words", "Bluetooth adapter");
inline constexpr std::string_view kWifiTitle = QT_TRANSLATE_NOOP("Words", "Current Wi-Fi link");
inline constexpr std::string_view kSurveyTitle = QT_TRANSLATE_NOOP("Words", "Nearby 2.4 GHz Wi-Fi");
inline constexpr std::string_view kSurveyButton =
    QT_TRANSLATE_NOOP("Words", "Survey Wi-Fi channels");
inline constexpr std::string_view kSurveyButtonBusy = QT_TRANSLATE_NOOP("Words", "Surveying\u2026");
inline constexpr std::string_view kSurveyHint = QT_TRANSLATE_NOOP(
    "Words", "Take a survey at each position to compare which Wi-Fi channels are in use.");
inline constexpr std::string_view kSurveyColumnChannel =
    QT_TRANSLATE_NOOP("Words", "Primary channel");
inline constexpr std::string_view kSurveyColumnNetworks = QT_TRANSLATE_NOOP("Words", "Networks");
inline constexpr std::string_view kSurveyColumnStrongest =
    QT_TRANSLATE_NOOP("Words", "Strongest signal");

}  // namespace veltrow
