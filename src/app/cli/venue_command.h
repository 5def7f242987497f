#pragma once

#include <ostream>

#include "app/cli/arguments.h"

namespace veltrow::cli {

// `veltrow-cli venue`: every panel publishing to the broker, with its keypads, and the newest
// incidents across the venue, until the duration has passed or Ctrl-C or SIGTERM. With
// `json`, one JSON object per line for each update. Needs no Qt.
int venueCommand(const VenueOptions& options, std::ostream& out, std::ostream& err, bool terminal);

}  // namespace veltrow::cli
