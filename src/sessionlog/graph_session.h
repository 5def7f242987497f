#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "model/incident.h"
#include "sessionlog/radio_frame.h"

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

// A session read back from its CSV file. The default value is the empty session.
struct GraphSession {
  std::vector<RadioFrame> frames;  // ascending by date; equal dates keep their file order
  std::vector<Incident> events;    // every event row, in file order
  int disconnects = 0;             // event rows of kind "Disconnected"
  // The lowest "Battery %" of each keypad's sample rows, by slot title ("Keypad 2"); files
  // written before the column existed give none.
  std::map<std::string, int, std::less<>> lowestBattery;

  // Reads and parses the whole file, a piece at a time, so that memory holds the session and
  // not the file. Blocking, and touches no shared state, so it may run on any thread. An
  // unreadable file gives a "File" error with the system's description, e.g.
  // "Could not read the file “/tmp/x.csv”: No such file or directory.". Content problems give
  // `formatError()` as `readBytes` does.
  static std::variant<GraphSession, GraphReadError> read(const std::filesystem::path& file);

  // Parses the bytes of a session CSV. The columns are found by their header names, in any
  // order, extra columns allowed; the header must name "Time", "Position", "Record", "Keypad",
  // "Signal dBm", "Wi-Fi signal dBm" and "Wi-Fi noise dBm". Fails with `formatError()` for a
  // header lacking one of them, an unclosed quote, or when no sample row has a readable time.
  static std::variant<GraphSession, GraphReadError> readBytes(std::string_view bytes);

  // Domain "Graph log", code 1, "Choose a Veltrow session CSV containing signal samples.".
  static GraphReadError formatError();

  bool operator==(const GraphSession&) const = default;
};

using GraphReadResult = std::variant<GraphSession, GraphReadError>;

}  // namespace veltrow
