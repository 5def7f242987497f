/*
 * Turns the values of one log entry into a line of CSV text. In a row, numbers, times and text all
 * end up in one cell writer, which quotes them, doubles inner quotes and guards against formulas,
 * so a missing value becomes an empty quoted cell. The header skips that writer and joins the bare
 * column names. Rows carry no names, so only the order of the appended cells ties a value to its
 * column.
 */
#include "sessionlog/session_csv.h"

#include <charconv>
#include <cstdint>

#include <fmt/format.h>

#include "model/link.h"
#include "model/reading.h"
#include "model/slot.h"
#include "model/text.h"
#include "model/wifi_reading.h"
#include "sessionlog/internet_time.h"
#include "sessionlog/plain_integer.h"

namespace veltrow::SessionCSV {
namespace {


// Commas and line ends need no escape inside the quotes. The guard is decided on the whole raw
// value and written before it, leading spaces included: =A"1 becomes "'=A""1".
void appendCell(std::string& out, std::string_view value) {
  out.push_back('"');
  if (needsFormulaGuard(value)) out.push_back('\'');
  for (char c : value) {
    if (c == '"') out.push_back('"');
    out.push_back(c);
  }
  out.push_back('"');
}

void appendInteger(std::string& out, std::optional<long long> value) {
  if (!value) {
    appendCell(out, "");
    return;
  }
  // The longest value, -9223372036854775808, takes 20 characters, so the conversion cannot run out
  // of room and its error code is not checked.
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, *value);
  appendCell(out, std::string_view(digits, static_cast<std::size_t>(result.ptr - digits)));
}

// The explicit std::optional<long long> picks the overload above; passing an optional<int> on
// would call this function again without end.
void appendInteger(std::string& out, std::optional<int> value) {
  appendInteger(out, value ? std::optional<long long>(*value) : std::nullopt);
}

void appendText(std::string& out, const std::optional<std::string>& value) {
  appendCell(out, value ? std::string_view(*value) : std::string_view());
}

}  // namespace

std::string_view header() {
  // Built on the first call and kept for the life of the program, so the returned view stays
  // valid.
  static const std::string line = [] {
    std::string out;
    for (const std::string_view name : kColumnNames) {
      if (!out.empty()) out.push_back(',');
      out.append(name);
    }
    return out + "\r\n";
  }();
  return line;
}

bool needsFormulaGuard(std::string_view value) {
  const std::string_view core = trimmedView(value);
  if (core.empty()) return false;
  const char first = core.front();
  if (first != '=' && first != '+' && first != '-' && first != '@') return false;
  return !plainInteger(core).has_value();
}

std::string cell(std::string_view value) {
  std::string out;
  out.reserve(value.size() + 3);
  appendCell(out, value);
  return out;
}

std::string rate(double mbps) {
  std::string text = fmt::format("{}", mbps);
  // The shortest form drops ".0" from whole numbers; put it back. Exponent forms and
  // non-finite values already read back as what they are.
  const std::size_t start = !text.empty() && text.front() == '-' ? 1 : 0;
  // Only digits after the sign means a whole number: "866" becomes "866.0", while the "." in
  // "14.4" and the "e" in "1e+20" leave those as they are.
  if (text.find_first_not_of("0123456789", start) == std::string::npos) text += ".0";
  return text;
}

// The cells must follow kColumnNames one for one. Nothing here checks it, so a swapped or dropped
// cell shifts values under the wrong heading.
std::string row(TimePoint date, std::string_view location, std::string_view kind,
                std::string_view detail, const Slot* slot, const Reading* reading,
                const WiFiReading& wifi, std::optional<int> nearby) {
  std::string out;
  out.reserve(320);
  auto separate = [&out] { out.push_back(','); };

  appendCell(out, internetTime(date));
  separate();
  appendCell(out, location);
  separate();
  appendCell(out, kind);
  separate();
  appendCell(out, detail);
  separate();
  appendCell(out, slot ? slot->title() : std::string());
  separate();
  appendCell(out, slot ? slot->subtitle() : std::string());
  separate();
  appendCell(out, reading ? text(reading->link) : std::string_view());
  separate();
  appendInteger(out, reading ? reading->strength : std::nullopt);
  separate();
  appendCell(out, reading ? std::string_view(reading->source) : std::string_view());
  separate();
  appendCell(out, reading && reading->observed ? internetTime(*reading->observed) : std::string());
  separate();
  appendCell(out, wifi.band);
  separate();
  appendInteger(out, wifi.channel);
  separate();
  appendInteger(out, wifi.signal);
  separate();
  appendInteger(out, wifi.noise);
  separate();
  appendInteger(out, nearby);
  // The SNR is signal minus noise, so -54 and -92 give 38; with either one missing the cell is
  // empty.
  separate();
  // Widened so that extreme values cannot overflow the subtraction.
  appendInteger(out,
                wifi.signal && wifi.noise
                    ? std::optional<long long>(static_cast<long long>(*wifi.signal) - *wifi.noise)
                    : std::nullopt);
  separate();
  appendCell(out, wifi.rate ? rate(*wifi.rate) : std::string());
  separate();
  appendInteger(out, wifi.width);
  separate();
  appendText(out, wifi.phy);
  separate();
  appendText(out, wifi.security);
  separate();
  appendText(out, wifi.interfaceName);
  separate();
  appendText(out, wifi.network);
  separate();
  appendText(out, wifi.bssid);
  separate();
  appendText(out, wifi.country);
  separate();
  appendInteger(out, reading ? reading->battery : std::nullopt);
  out.append("\r\n");
  return out;
}

}  // namespace veltrow::SessionCSV
