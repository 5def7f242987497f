#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "model/incident.h"
#include "sessionlog/radio_frame.h"
#include "sessionlog/row_splitter.h"

namespace veltrow {

// Why a recorded session could not be read. The description is shown to the user as it is.
struct GraphReadError {
  std::string domain;  // "Graph log" for content problems, "File" when the file can't be read
  int code = 0;        // 1 for content problems; the system error number otherwise
  std::string description;

  bool operator==(const GraphReadError&) const = default;
};

inline constexpr std::string_view kGraphLogDomain = "Graph log";
inline constexpr std::string_view kFileDomain = "File";
inline constexpr std::string_view kGraphFormatDescription =
    "Choose a Veltrow session CSV containing signal samples.";
// Shown next to a session whose last row was cut off, as a power cut leaves it.
inline constexpr std::string_view kIncompleteLastRowNotice =
    "The last row was incomplete and was skipped.";
// Junk longer than a row (kLongestRow) is skipped and named in the notice, each stretch as
// "3.0 MiB without a line end at byte 1048576 were skipped." (its length, and its first byte's
// offset in the file), three at most, then "2 more such stretches were skipped."; an
// incomplete last row's notice comes after them.

// A stretch of one keypad's sample rows with one device and one Connection text, for the
// figures that count samples (the share connected, outages). Rows of other keypads may lie
// between its rows; the next stretch of the same keypad starts where its device or Connection
// changes.
struct KeypadRun {
  std::string keypad;      // the Keypad column: "Keypad 1"
  std::string device;      // the Device column
  std::string connection;  // the Connection column: "Connected", …; "" without a reading
  TimePoint first;         // of its first and last rows
  TimePoint last;
  int samples = 0;
  std::optional<int> battery;  // the last "Battery %" of its rows, 0 to 100

  bool operator==(const KeypadRun&) const = default;
};

// A session read back from its CSV file. The default value is the empty session.
struct RecordedSession {
  std::vector<RadioFrame> frames;  // ascending by date; equal dates keep their file order
  std::vector<Incident> events;    // every event row, in file order
  int disconnects = 0;             // event rows of kind "Disconnected"
  // The lowest "Battery %" of each keypad's sample rows, by slot title ("Keypad 2"); files
  // written before the column existed give none.
  std::map<std::string, int, std::less<>> lowestBattery;
  // Every keypad sample row, as runs in the order of their first rows.
  std::vector<KeypadRun> keypadRuns;
  // To be shown beside the session when not empty: kIncompleteLastRowNotice when the file ended
  // in a row without its line end that has an unclosed quote or fewer fields than the header.
  // That row is left out; every complete row before it is read. Skipped junk is named before it.
  std::string notice;

  // Reads and parses the whole file, a piece at a time, so that memory holds the session and
  // not the file; a large file is read in parts on several threads, with the same result.
  // Blocking, and touches no shared state, so it may run on any thread. An unreadable file
  // gives a "File" error with the system's description, e.g.
  // "Could not read the file “/tmp/x.csv”: No such file or directory."; anything but a regular
  // file (a folder, a FIFO, a device) is refused before it is read, e.g.
  // "Could not read the file “/dev/zero”: Not a regular file." (code kNotRegularFile). Content
  // problems give `formatError()` as `readBytes` does.
  static std::variant<RecordedSession, GraphReadError> read(const std::filesystem::path& file);

  // Parses the bytes of a session CSV. The columns are found by their header names, in any
  // order, extra columns allowed; the header must name "Time", "Position", "Record", "Keypad",
  // "Signal dBm", "Wi-Fi signal dBm" and "Wi-Fi noise dBm". Fails with `formatError()` for a
  // header lacking one of them, a header longer than kLongestRow, or when no sample row has a
  // readable time (junk skipped leaves none, for instance). One leading UTF-8 byte-order mark
  // (a spreadsheet's "CSV UTF-8") is skipped.
  static std::variant<RecordedSession, GraphReadError> readBytes(std::string_view bytes);

  // The same as `readBytes`, read as `read` reads a large file: split at row boundaries into at
  // most `parts` parts parsed on their own threads, each taken `piece` bytes at a time. For the
  // tests and the fuzz target that hold the two readers to the same result. `partsRead`, when
  // given, is set to the number of parts parsed: 1 when the bytes allowed no split and were
  // read in one.
  static std::variant<RecordedSession, GraphReadError> readBytesInParts(
      std::string_view bytes, std::size_t parts, std::size_t piece,
      std::size_t* partsRead = nullptr);

  // Domain "Graph log", code 1, "Choose a Veltrow session CSV containing signal samples.".
  static GraphReadError formatError();

  bool operator==(const RecordedSession&) const = default;
};

using GraphReadResult = std::variant<RecordedSession, GraphReadError>;

}  // namespace veltrow
