#include "radio/bluetooth_numbers.h"

#include <fstream>
#include <mutex>
#include <sstream>
#include <system_error>
#include <vector>

#include <nlohmann/json.hpp>

namespace veltrow {
namespace {

constexpr std::string_view kFileName = "BluetoothNumbers.json";

std::mutex& pathMutex() {
  static std::mutex m;
  return m;
}

std::filesystem::path& explicitPath() {
  static std::filesystem::path p;
  return p;
}

// The source tree's resources/ folder: given by the build, or found from this file's own place
// (src/radio/), so a program run from the build tree finds the table without being installed.
std::filesystem::path sourceResources() {
#ifdef VELTROW_RESOURCES
  return std::filesystem::path(VELTROW_RESOURCES);
#else
  return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "resources";
#endif
}

std::vector<std::filesystem::path> candidates() {
  std::vector<std::filesystem::path> out;
  std::error_code ec;
  // Linux names the running executable here; elsewhere the lookup fails and is skipped, and the
  // platform layer passes the installed path through setResourcePath instead.
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec && !exe.empty()) {
    out.push_back(exe.parent_path() / ".." / "share" / "veltrow" / kFileName);
  }
  out.push_back(sourceResources() / kFileName);
  return out;
}

std::optional<Numbers> loadShared() {
  std::filesystem::path chosen;
  {
    std::lock_guard lock(pathMutex());
    chosen = explicitPath();
  }
  if (!chosen.empty()) return Numbers::load(chosen);
  for (const auto& path : candidates()) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec)) return Numbers::load(path);
  }
  return std::nullopt;
}

// Plain decimal 0…65535, written without sign or leading zeros, so that a lookup by number and
// a lookup by the decimal text always agree.
std::optional<std::uint16_t> companyKey(std::string_view key) {
  if (key.empty() || key.size() > 5) return std::nullopt;
  if (key.size() > 1 && key.front() == '0') return std::nullopt;
  unsigned value = 0;
  for (char c : key) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  if (value > 0xFFFF) return std::nullopt;
  return static_cast<std::uint16_t>(value);
}

// A 16-bit UUID in its text form: exactly four upper-case hex digits.
std::optional<std::uint16_t> shortUuidKey(std::string_view uuid) {
  if (uuid.size() != 4) return std::nullopt;
  unsigned value = 0;
  for (char c : uuid) {
    unsigned digit = 0;
    if (c >= '0' && c <= '9') {
      digit = static_cast<unsigned>(c - '0');
    } else if (c >= 'A' && c <= 'F') {
      digit = static_cast<unsigned>(c - 'A' + 10);
    } else {
      return std::nullopt;
    }
    value = value * 16 + digit;
  }
  return static_cast<std::uint16_t>(value);
}

}  // namespace

void Numbers::setResourcePath(std::filesystem::path path) {
  std::lock_guard lock(pathMutex());
  explicitPath() = std::move(path);
}

const Numbers* Numbers::shared() {
  static const std::optional<Numbers> table = loadShared();
  return table ? &*table : nullptr;
}

std::optional<Numbers> Numbers::parse(std::string_view json) {
  const auto document = nlohmann::json::parse(json.begin(), json.end(), nullptr, false);
  if (document.is_discarded() || !document.is_object()) return std::nullopt;
  const auto companies = document.find("companies");
  const auto services = document.find("services");
  if (companies == document.end() || !companies->is_object()) return std::nullopt;
  if (services == document.end() || !services->is_object()) return std::nullopt;

  Numbers table;
  for (const auto& [key, value] : companies->items()) {
    if (!value.is_string()) continue;
    if (const auto id = companyKey(key)) {
      table.companies_.insert_or_assign(*id, value.get<std::string>());
    }
  }
  for (const auto& [key, value] : services->items()) {
    if (!value.is_string()) continue;
    if (const auto id = shortUuidKey(key)) {
      table.shortServices_.insert_or_assign(*id, value.get<std::string>());
    } else {
      table.longServices_.insert_or_assign(key, value.get<std::string>());
    }
  }
  return table;
}

std::optional<Numbers> Numbers::load(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return parse(text.str());
}

std::optional<std::string_view> Numbers::company(std::uint16_t identifier) const {
  if (auto it = companies_.find(identifier); it != companies_.end()) return it->second;
  return std::nullopt;
}

std::optional<std::string_view> Numbers::service(std::string_view uuid) const {
  if (const auto id = shortUuidKey(uuid)) {
    if (auto it = shortServices_.find(*id); it != shortServices_.end()) return it->second;
    return std::nullopt;
  }
  if (auto it = longServices_.find(uuid); it != longServices_.end()) return it->second;
  return std::nullopt;
}

}  // namespace veltrow
