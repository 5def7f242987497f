#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/reading.h"
#include "model/sample_window.h"
#include "model/time.h"

namespace veltrow {

inline constexpr std::string_view kUnnamedDevice = "Unnamed device";
// Labels of the decoded advertisement fields the display name falls back on.
inline constexpr std::string_view kAdvertisingCompany = "Advertising company";
inline constexpr std::string_view kAdvertisedServices = "Advertised services";

// One Bluetooth LE advertiser, aggregated over all its advertisements.
struct Advert {
  std::string id;  // peripheral identifier, upper-case UUID text
  std::string name;
  std::optional<int> strength;  // latest advertisement, dBm
  TimePoint seen;
  std::optional<TimePoint> firstSeen;
  int packets = 0;
  std::optional<int> minimum;
  std::optional<int> maximum;
  std::map<std::string, std::string> properties;  // decoded advertisement fields by label
  SampleWindow samples;                            // oldest first

  std::string displayName() const;
  // displayName, " · ", the last six characters of id.
  std::string label() const;
  // "—" without a strength, else "-60 dBm".
  std::string signalLabel() const;

  // True when `a` sorts before `b`: stronger first (absent weakest), then display name in the
  // natural order, then id.
  static bool strongestFirst(const Advert& a, const Advert& b);

  bool operator==(const Advert&) const = default;
};

}  // namespace veltrow
