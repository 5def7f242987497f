#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace veltrow::bench {

// What a generated session holds.
struct GeneratedSession {
  std::size_t bytes = 0;
  std::size_t rows = 0;        // lines after the header
  std::size_t sampleRows = 0;  // "Sample" rows
  std::size_t samples = 0;     // distinct sample times, so the frames a reader must build
};

// A recorded session as the engine writes it: `hours` of samples every three seconds from six
// keypads, each row built by SessionCSV::row, with the incidents, position marks and source
// changes a long judging day brings. Deterministic: the same arguments give the same bytes.
// A 24-hour session is about 173,000 rows and 45 MB.
std::string makeSessionCsv(double hours, GeneratedSession* stats = nullptr);

// Writes makeSessionCsv(hours) to `file`; returns what it holds. Throws std::runtime_error
// when the file cannot be written.
GeneratedSession writeSessionCsv(const std::filesystem::path& file, double hours);

}  // namespace veltrow::bench
