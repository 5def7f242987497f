#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace veltrow {

// The company and service name table of the resource "BluetoothNumbers.json":
//
//   { "companies": { "76": "Apple, Inc.", … },      company identifier in plain decimal
//     "services":  { "180F": "Battery", … } }       UUID text: four upper-case hex digits for a
//                                                   16-bit UUID, else the 36-character form
//
// The shared table is read once, on first use, and kept for the life of the process. A missing,
// unreadable or malformed resource simply means there is no table: every lookup finds nothing.
class Numbers {
 public:
  // Where the shared table is read from. Call before the first `shared()`; later calls change
  // nothing. Without it the table is looked for in "../share/veltrow/" beside the running
  // executable, then in the source tree's resources/ folder.
  static void setResourcePath(std::filesystem::path path);

  // The shared table, or nullptr when the resource could not be used. Safe from any thread.
  static const Numbers* shared();

  // A table from the text of a resource; none when it is not JSON or lacks "companies" or
  // "services" as objects. Entries whose value is not text, and company keys that are not a
  // plain decimal 0…65535 (no sign, no leading zeros), are left out.
  static std::optional<Numbers> parse(std::string_view json);
  // The same from a file; none when it cannot be read.
  static std::optional<Numbers> load(const std::filesystem::path& path);

  // The name of a company by its Bluetooth SIG identifier. Example: 0x004C gives "Apple, Inc.".
  std::optional<std::string_view> company(std::uint16_t identifier) const;
  // The name of a service by its UUID text, exactly as the table keys it. Example: "180F".
  std::optional<std::string_view> service(std::string_view uuid) const;

  std::size_t companyCount() const { return companies_.size(); }
  std::size_t serviceCount() const { return shortServices_.size() + longServices_.size(); }

 private:
  // Advertisements are decoded many times a second, so the common 16-bit keys are held by number.
  std::unordered_map<std::uint16_t, std::string> companies_;
  std::unordered_map<std::uint16_t, std::string> shortServices_;  // "180F" as 0x180F
  std::map<std::string, std::string, std::less<>> longServices_;
};

}  // namespace veltrow
