#pragma once

#include <chrono>
#include <map>
#include <string>

#include "mqtt/venue.h"

namespace veltrow::mqtt {

// The venue's own record (`veltrow-cli venue --record FILE`): the session CSV's columns, rows and
// rules, one row per incident and per gap with its panel in a last column, "Panel", and each
// panel's keypads as sample rows at most every kSampleEvery seconds, so the session reader (and
// `session-report`) opens it as one session of the whole venue. The keypads are titled with
// their panel ("Hall A · Keypad 2"), so the same slot of two panels stays two keypads.
class VenueRecord {
 public:
  static constexpr std::chrono::seconds kSampleEvery{3};

  // The header line, CR LF included.
  static std::string header();

  // The rows for one update of the model, "" for none. `now` is the venue's clock, `wall` its
  // wall clock (the time of a gap's row).
  std::string rows(const VenueModel& model, const VenueUpdate& update, Steady now, TimePoint wall);

 private:
  std::map<std::string, Steady, std::less<>> sampled_;
};

}  // namespace veltrow::mqtt
