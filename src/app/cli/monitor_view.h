#pragma once

#include <cstddef>
#include <iosfwd>
#include <optional>
#include <string>

#include "engine/monitor.h"
#include "model/incident.h"
#include "model/time.h"
#include "model/uuid.h"
#include "seams/time_formatter.h"

namespace veltrow::cli {

// The block of the latest sample, one line each, every line ending in "\n":
//   Sample 09:26:53 · Bluetooth on · 4 advertisers nearby
//     Keypad 1  C4:7C:8D:6A:11:01 · Judge Pad 1  Connected    -54 dBm  Mac report
//     Keypad 3  Tag · 1096E0                     Signal only        —
//     Wi-Fi  2.4 GHz · Ch 6  noise -92 dBm
// The time is the sample's, then the radio status. Only assigned slots are listed ("  No
// keypads assigned" when none is), one assigned since the sample with "—"; the nearby count
// only while scanning; a log failure (Monitor::logError) as a last line. "" before the first
// sample.
std::string sampleBlock(const Monitor& monitor, const TimeFormatter& clock);

// One incident: "09:26:56  Disconnected · Keypad 1 · … · Stage left" (the detail and the
// position only when not empty), ending in "\n".
std::string incidentLine(const Incident& incident, const TimeFormatter& clock);

// The live terminal view of a session: incidents as they happen, and one block per sample.
// In redraw mode (an interactive terminal) the block is redrawn in place below the incidents,
// which scroll above it; otherwise each sample's block is printed after the last.
class LiveView {
 public:
  // `out` and `clock` must outlive the view.
  LiveView(std::ostream& out, bool redraw, const TimeFormatter& clock);

  // Call from the monitor's change handler, which is when its fresh incidents are the new ones.
  // Prints only what is new. `link` is a last line of the block (the broker's link, how many
  // incidents wait and how many were dropped, "" for none); a change of it alone is new too.
  void update(const Monitor& monitor, const std::string& link = "");

 private:
  std::ostream& out_;
  bool redraw_;
  const TimeFormatter& clock_;
  std::optional<TimePoint> lastSample_;
  std::string block_;
  std::string link_;
  std::size_t blockLines_ = 0;
};

}  // namespace veltrow::cli
