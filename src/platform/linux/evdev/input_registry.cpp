#include "platform/linux/evdev/input_registry.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>
#include <system_error>

#include "model/text.h"
#include "model/utf8.h"
#include "platform/linux/peripheral_identifier.h"

namespace veltrow {
namespace {

namespace fs = std::filesystem;

// A sysfs attribute is one short line; anything longer is not one.
constexpr std::size_t kAttributeLimit = 4096;

std::optional<std::string> attribute(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text(kAttributeLimit, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(in.gcount()));
  while (!text.empty() && (text.back() == '\n' || text.back() == '\0')) text.pop_back();
  return text;
}

std::uint16_t hex16(const std::optional<std::string>& text) {
  if (!text) return 0;
  const std::string t = trimmed(*text);
  unsigned value = 0;
  const auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), value, 16);
  if (error != std::errc() || end != t.data() + t.size() || value > 0xFFFF) return 0;
  return static_cast<std::uint16_t>(value);
}

std::set<unsigned> bitmap(const fs::path& path) {
  const auto text = attribute(path);
  if (!text) return {};
  return parseCapabilityBitmap(*text).value_or(std::set<unsigned>{});
}

// "event12" gives 12; none for "mouse0", "input3", "event", "eventx".
std::optional<unsigned> eventNumber(const std::string& name) {
  constexpr std::string_view kPrefix = "event";
  if (name.size() <= kPrefix.size() || name.compare(0, kPrefix.size(), kPrefix) != 0)
    return std::nullopt;
  unsigned n = 0;
  const char* begin = name.data() + kPrefix.size();
  const char* end = name.data() + name.size();
  const auto [stop, error] = std::from_chars(begin, end, n);
  if (error != std::errc() || stop != end) return std::nullopt;
  return n;
}

std::optional<InputNode> readNode(const fs::path& entry, const std::string& event,
                                  const fs::path& devInput) {
  const fs::path device = entry / "device";
  std::error_code error;
  if (!fs::is_directory(device, error)) return std::nullopt;
  InputNode node;
  node.event = event;
  node.node = (devInput / event).string();
  const fs::path resolved = fs::canonical(device, error);
  node.device = error ? device.string() : resolved.string();
  // A driver may name its device with any bytes; the name is shown, assigned and saved.
  node.name = decodeUTF8(attribute(device / "name").value_or(""));
  node.uniq = decodeUTF8(attribute(device / "uniq").value_or(""));
  node.phys = decodeUTF8(attribute(device / "phys").value_or(""));
  node.bus = hex16(attribute(device / "id" / "bustype"));
  node.vendor = hex16(attribute(device / "id" / "vendor"));
  node.product = hex16(attribute(device / "id" / "product"));
  const fs::path capabilities = device / "capabilities";
  node.kind = classifyInput(bitmap(capabilities / "ev"), bitmap(capabilities / "key"),
                            bitmap(capabilities / "rel"));
  return node;
}

}  // namespace

std::optional<std::vector<InputNode>> listInputNodes(const fs::path& inputClass,
                                                     const fs::path& devInput) {
  std::error_code error;
  fs::directory_iterator entries(inputClass, error);
  if (error) return std::nullopt;
  std::vector<std::pair<unsigned, InputNode>> found;
  for (const fs::directory_entry& entry : entries) {
    const std::string name = entry.path().filename().string();
    const auto number = eventNumber(name);
    if (!number) continue;
    // A device unplugged while it is read is simply not listed.
    if (auto node = readNode(entry.path(), name, devInput))
      found.emplace_back(*number, std::move(*node));
  }
  std::sort(found.begin(), found.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<InputNode> nodes;
  nodes.reserve(found.size());
  for (auto& [number, node] : found) nodes.push_back(std::move(node));
  return nodes;
}

std::string transportName(std::uint16_t bus) {
  switch (bus) {
    case 0x0001:
      return "PCI";
    case 0x0003:
      return "USB";
    case 0x0005:
      return "Bluetooth";
    case 0x0006:
      return "Virtual";
    case 0x0011:
      return "i8042";
    case 0x0018:
      return "I2C";
    case 0x0019:
      return "Host";
    case 0x001C:
      return "SPI";
    default:
      return fmt::format("Bus 0x{:04X}", bus);
  }
}

HidProperties hidProperties(const InputNode& node) {
  HidProperties properties{
      {std::string(HidProperty::transport), transportName(node.bus)},
      {"VendorID", std::int64_t{node.vendor}},
      {"ProductID", std::int64_t{node.product}},
      {"DeviceNode", node.node},
  };
  const auto usage = [&](std::uint32_t page, std::uint32_t use) {
    properties[std::string(HidProperty::primaryUsagePage)] = std::int64_t{page};
    properties[std::string(HidProperty::primaryUsage)] = std::int64_t{use};
  };
  switch (node.kind) {
    case InputKind::keyboard:
      usage(kHidPageGenericDesktop, kHidUsageKeyboard);
      break;
    case InputKind::keypad:
      usage(kHidPageGenericDesktop, kHidUsageKeypad);
      break;
    case InputKind::mouse:
      usage(kHidPageGenericDesktop, 0x02);
      break;
    case InputKind::consumer:
      usage(kHidPageConsumer, 0x01);
      break;
    case InputKind::other:
      break;
  }
  if (!node.name.empty()) properties[std::string(HidProperty::product)] = node.name;
  if (node.bluetooth()) {
    if (auto address = bluetoothAddress(node.uniq)) {
      properties[std::string(HidProperty::deviceAddress)] = *address;
      // The adapter's address, sometimes followed by a path of its own.
      const std::string adapter = node.phys.substr(0, node.phys.find('/'));
      if (auto id = peripheralIdentifier(adapter, *address)) {
        properties[std::string(HidProperty::physicalDeviceUniqueID)] = id->text();
      }
    }
  }
  return properties;
}

}  // namespace veltrow
