#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/cli/arguments.h"
#include "model/time.h"
#include "sessionlog/recorded_session.h"

namespace veltrow::cli {

// The values of one series over a recorded session.
struct SeriesSummary {
  std::string name;         // "Wi-Fi signal", "Keypad 3", …
  std::int64_t points = 0;  // frames with a value of this series
  int minimum = 0;          // dBm; meaningful only when points > 0
  int maximum = 0;          // dBm
  double mean = 0;          // dBm, the sum divided by `points`

  bool operator==(const SeriesSummary&) const = default;
};

// What `summarize` reports of a recorded session.
struct SessionSummary {
  std::int64_t frames = 0;
  std::int64_t events = 0;
  int disconnects = 0;  // recorded "Disconnected" events
  TimePoint first;      // date of the first frame
  TimePoint last;       // date of the last frame
  // "Keypad 1" … "Keypad 6", "Wi-Fi signal", "Wi-Fi noise" in that order, each also without
  // points, then any other series the file names, in natural order.
  std::vector<SeriesSummary> series;
  // Each keypad's lowest battery level, by slot title; none from files without the column.
  std::map<std::string, int, std::less<>> lowestBattery;
  // "Missed press reported" events by the keypad their detail names ("Keypad 3",
  // "Unknown keypad").
  std::map<std::string, int, std::less<>> missedPresses;
  std::string notice;  // the reader's notice (RecordedSession::notice), "" when none

  bool operator==(const SessionSummary&) const = default;
};

// The summary of a session read back by RecordedSession::read (which never gives an empty one).
SessionSummary summarize(const RecordedSession& session);

// The same summary of a file, taken as the file is read: memory does not grow with its length.
// The errors are those of RecordedSession::read.
std::variant<SessionSummary, GraphReadError> summarizeFile(const std::filesystem::path& file);

// The same of bytes in memory, read in up to `parts` parts `piece` bytes at a time as
// RecordedSession::readBytesInParts reads them (1: in one); for the tests and the fuzz target that
// hold it to `summarize` of the whole session.
std::variant<SessionSummary, GraphReadError> summarizeBytes(std::string_view bytes,
                                                            std::size_t parts = 1,
                                                            std::size_t piece = 64 * 1024);

// The summary for reading: counts, the first and last frame dates in UTC
// ("2025-03-14T09:26:53Z"), and a table of the series with "—" where a series has no points;
// then, when the session has any, a table of the keypads' lowest battery and missed presses;
// then the notice, when there is one, on a line of its own after a blank line.
std::string summaryText(const SessionSummary& summary);

// The summary as one JSON object and a line feed, led by "file" when one is given:
// {"file":"…","frames":N,"events":N,"disconnects":N,"first":"…","last":"…","series":{"Keypad 1":
// {"points":N,"min":N,"mean":X,"max":N},…}}; series without points are left out. Then
// "lowestBattery" and "missedPresses", objects by keypad, when the session has any. A notice
// comes last, as "notice":"…", only when there is one.
std::string summaryJson(const SessionSummary& summary,
                        const std::optional<std::string>& file = std::nullopt);

// `veltrow-cli summarize`: reads each of options.files in turn and prints its summary to `out`.
// A file that cannot be read gives the reader's description on `err` (kExitUsage); a file that
// is no session CSV gives the reader's description (kExitFailure); nothing of it reaches `out`.
// With several files each text summary is headed by its file's name, each JSON object has a
// "file" member, each message starts with "FILE: ", and the status is the worst of them.
int summarizeCommand(const SummarizeOptions& options, std::ostream& out, std::ostream& err);

}  // namespace veltrow::cli
