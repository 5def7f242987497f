/*
 * Reads a saved Bluetooth report and prints it as text or JSON. reportCommand loads the file
 * within a size limit, has BluetoothInventory parse the bytes, and hands the inventory to
 * reportText or reportJson. Both return the finished text, so output starts only after reading and
 * parsing have succeeded.
 */
#include "app/cli/report_command.h"

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <ostream>
#include <variant>

#include "app/cli/exit_status.h"
#include "app/cli/text_table.h"
#include "model/link.h"
#include "model/text.h"
#include "sessionlog/file_reading.h"

namespace veltrow::cli {
namespace {

// A type of its own keeps this outcome apart from an error number. reportCommand has no branch for
// it: it finds neither a number nor a text and ends at the message for an unusable report.
struct TooLarge {};

// The whole file, the system's error number, or TooLarge past kLargestReport.
std::variant<std::string, int, TooLarge> readFile(const std::string& path) {
  auto opened = openRegularFile(path);
  if (const int* error = std::get_if<int>(&opened)) return *error;
  const FileStream stream = std::move(std::get<FileStream>(opened));
  std::string bytes;
  char buffer[64 * 1024];
  while (true) {
    const std::size_t n = std::fread(buffer, 1, sizeof buffer, stream.get());
    bytes.append(buffer, n);
    // Checked after each chunk, so a file that is too large, or grows while it is read, is given
    // up at most one buffer past the limit.
    if (bytes.size() > kLargestReport) return TooLarge{};
    // A short count means the end or an error, and only ferror tells which. A file of exactly 128
    // KiB fills the buffer twice and ends with a third read of 0 bytes.
    if (n < sizeof buffer) {
      if (std::ferror(stream.get())) return readErrorNumber(errno);
      return bytes;
    }
  }
}

}  // namespace

std::string reportText(const BluetoothInventory& inventory) {
  std::string out = "Controller\n";
  // A first pass finds the widest key, in display columns and after terminalText, just as the keys
  // are printed below.
  std::size_t keyWidth = 0;
  for (const auto& [key, value] : inventory.controller)
    keyWidth = std::max(keyWidth, displayWidth(terminalText(key)));
  for (const auto& [rawKey, value] : inventory.controller) {
    // Lists and objects arrive as indented JSON; their later lines line up under the first.
    const std::string key = terminalText(rawKey);
    // With a widest key of 10 columns, a key of 4 gets 10 - 4 + 2 = 8 spaces. Later lines start
    // after 10 + 4 = 14: the indent of 2, the key column and the gap of 2.
    std::string line = "  " + key + std::string(keyWidth - displayWidth(key) + 2, ' ');
    const std::string continuation(keyWidth + 4, ' ');
    std::size_t start = 0;
    while (true) {
      const std::size_t end = value.find('\n', start);
      // On the last line `end` is npos and the length far too large, which substr cuts to what is
      // left. A value without a line feed, even an empty one, takes this path at once.
      line += terminalText(std::string_view(value).substr(start, end - start));
      out += line + "\n";
      if (end == std::string::npos) break;
      line = continuation;
      start = end + 1;
    }
  }

  out += fmt::format("\nDevices: {}\n", inventory.devices.size());
  if (inventory.devices.empty()) return out;
  // The headings are an ordinary first row, so they count towards the column widths too.
  std::vector<std::vector<std::string>> rows{
      {"Address", "Name", "Connection", "Strength", "Source", "BLE keyboard or keypad"}};
  for (const auto& [id, device] : inventory.devices) {
    rows.push_back({terminalText(device.id), terminalText(device.name),
                    std::string(text(device.link)), dbmText(device.strength),
                    terminalText(device.source),
                    device.isBLEKeyboard() ? "yes" : "no"});
  }
  out += layoutColumns(rows, {Align::left, Align::left, Align::left, Align::right}, "  ");
  return out;
}

// Strings go in as they are, without terminalText, since the JSON writer does its own escaping.
// ordered_json keeps the keys in the order they are added here.
std::string reportJson(const BluetoothInventory& inventory) {
  nlohmann::ordered_json controller = nlohmann::ordered_json::object();
  for (const auto& [key, value] : inventory.controller) controller[key] = value;
  nlohmann::ordered_json devices = nlohmann::ordered_json::array();
  for (const auto& [id, device] : inventory.devices) {
    devices.push_back({
        {"id", device.id},
        {"name", device.name},
        {"link", text(device.link)},
        {"strength", device.strength ? nlohmann::ordered_json(*device.strength) : nullptr},
        {"source", device.source},
        {"bleKeyboard", device.isBLEKeyboard()},
    });
  }
  const nlohmann::ordered_json document = {{"controller", std::move(controller)},
                                           {"devices", std::move(devices)}};
  // An indent of -1 puts everything on one line. The replace handler writes U+FFFD for bytes that
  // are not valid UTF-8, where the default would throw.
  return document.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

int reportCommand(const ReportOptions& options, std::ostream& out, std::ostream& err) {
  const auto bytes = readFile(options.file);
  if (const int* error = std::get_if<int>(&bytes)) {
    err << readErrorMessage(options.file, *error) << "\n";
    return kExitUsage;
  }
  std::optional<BluetoothInventory> inventory;
  if (const auto* document = std::get_if<std::string>(&bytes)) {
    inventory = BluetoothInventory::report(*document);
  }
  // Reached by a file that is too large as well as by one that does not parse.
  if (!inventory) {
    err << "No usable Bluetooth report in " << options.file << ".\n";
    return kExitFailure;
  }
  out << (options.json ? reportJson(*inventory) : reportText(*inventory));
  return kExitSuccess;
}

}  // namespace veltrow::cli
