/*
 * Converts raw values of eight device information characteristics into labelled text fields.
 * characteristics gives the UUIDs to read, and fields takes each value read and picks a decoding
 * by UUID: trimmed text, a byte-reversed identifier or little-endian numbers. Text is decoded to
 * code points, trimmed there and encoded again, so trimming cannot cut a multi-byte character in
 * half. Values that do not fit their expected form produce an empty map rather than an error.
 */
#include "identify/device_identity.h"

#include <array>
#include <optional>
#include <utility>

namespace veltrow::DeviceIdentity {
namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 6> kTextCharacteristics{{
    {"2A29", "Manufacturer"},
    {"2A24", "Model"},
    {"2A25", "Serial number"},
    {"2A27", "Hardware revision"},
    {"2A26", "Firmware revision"},
    {"2A28", "Software revision"},
}};

constexpr std::string_view kSystemID = "2A23";
constexpr std::string_view kPnpID = "2A50";

// Decodes strict UTF-8 (no overlong forms, no surrogates, nothing past U+10FFFF) into code
// points; none when the bytes are not valid UTF-8.
std::optional<std::vector<char32_t>> decodeUtf8(const Bytes& bytes) {
  std::vector<char32_t> out;
  out.reserve(bytes.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    const std::uint8_t lead = bytes[i];
    if (lead < 0x80) {
      out.push_back(lead);
      ++i;
      continue;
    }
    std::size_t length = 0;
    if ((lead & 0xE0) == 0xC0) {
      length = 2;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4;
    } else {
      return std::nullopt;
    }
    static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    // Keeps the payload bits of the lead byte: 5, 4 or 3 for lengths 2, 3 and 4. C3 A9 starts as
    // 3, and the loop makes it (3 << 6) | 0x29 = 0xE9.
    char32_t cp = lead & (0x7F >> length);
    // Must come before the loop, which reads up to bytes[i + length - 1]; a sequence cut off at
    // the end makes the whole value invalid.
    if (i + length > bytes.size()) return std::nullopt;
    for (std::size_t k = 1; k < length; ++k) {
      const std::uint8_t next = bytes[i + k];
      if ((next & 0xC0) != 0x80) return std::nullopt;
      cp = (cp << 6) | (next & 0x3F);
    }
    // kSmallest is indexed by length and catches overlong forms: C0 80 decodes to 0, below the
    // 0x80 a two-byte sequence must reach. Lead bytes F5 to F7 pass the length test above and are
    // refused here as too large.
    if (cp < kSmallest[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      return std::nullopt;
    }
    out.push_back(cp);
    i += length;
  }
  return out;
}

// White space, line breaks and control characters: Unicode categories Z, Cc and Cf.
bool isTrimmed(char32_t c) {
  // This range includes NUL, so zero padding around a fixed-length string is removed too.
  if (c <= 0x20 || (c >= 0x7F && c <= 0xA0)) return true;  // Cc, space, NBSP
  switch (c) {
    case 0xAD:
    case 0x61C:
    case 0x6DD:
    case 0x70F:
    case 0x8E2:
    case 0x1680:
    case 0x180E:
    case 0x202F:
    case 0x205F:
    case 0x3000:
    case 0xFEFF:
    case 0x110BD:
    case 0x110CD:
    case 0xE0001:
      return true;
    default:
      break;
  }
  return (c >= 0x600 && c <= 0x605) || (c >= 0x890 && c <= 0x891) || (c >= 0x2000 && c <= 0x200F) ||
         (c >= 0x2028 && c <= 0x202E) || (c >= 0x2060 && c <= 0x2064) ||
         (c >= 0x2066 && c <= 0x206F) || (c >= 0xFFF9 && c <= 0xFFFB) ||
         (c >= 0x13430 && c <= 0x1343F) || (c >= 0x1BCA0 && c <= 0x1BCA3) ||
         (c >= 0x1D173 && c <= 0x1D17A) || (c >= 0xE0020 && c <= 0xE007F);
}

// Expects a valid code point, which decodeUtf8 ensures; surrogates and oversized values are not
// checked again.
void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// Only the ends are trimmed; inner spaces stay. Invalid UTF-8 gives none and all-blank text gives
// an empty string, and fields adds no entry for either.
std::optional<std::string> trimmedText(const Bytes& data) {
  const std::optional<std::vector<char32_t>> points = decodeUtf8(data);
  if (!points) return std::nullopt;
  std::size_t begin = 0;
  std::size_t end = points->size();
  while (begin < end && isTrimmed((*points)[begin])) ++begin;
  while (end > begin && isTrimmed((*points)[end - 1])) --end;
  std::string out;
  for (std::size_t i = begin; i < end; ++i) appendUtf8(out, (*points)[i]);
  return out;
}

// The caller must make sure that at + 1 is inside data; fields does so by checking the size first.
// Bytes 34 12 give 0x1234.
std::uint16_t littleEndian(const Bytes& data, std::size_t at) {
  return static_cast<std::uint16_t>(data[at] | (data[at + 1] << 8));
}

}  // namespace

const std::vector<BleUuid>& characteristics() {
  // Built once on first use and kept for the life of the program, so the returned reference stays
  // valid.
  static const std::vector<BleUuid> kAll = [] {
    std::vector<BleUuid> all;
    for (const auto& [uuid, label] : kTextCharacteristics) all.emplace_back(uuid);
    all.emplace_back(kSystemID);
    all.emplace_back(kPnpID);
    return all;
  }();
  return kAll;
}

std::string_view textLabel(std::string_view characteristic) {
  for (const auto& [uuid, label] : kTextCharacteristics) {
    // The match is exact, including case: "2a29" finds no label, and fields would then return
    // nothing for it.
    if (uuid == characteristic) return label;
  }
  return {};
}

std::map<std::string, std::string> fields(std::string_view characteristic, const Bytes& data) {
  std::map<std::string, std::string> out;
  if (const std::string_view label = textLabel(characteristic); !label.empty()) {
    const std::optional<std::string> text = trimmedText(data);
    if (text && !text->empty()) out.emplace(label, *text);
  } else if (characteristic == kSystemID && data.size() == 8) {
    std::string id;
    // Printed from the last byte to the first, so 01 02 … 08 becomes "08:07:…:01".
    for (auto it = data.rbegin(); it != data.rend(); ++it) {
      if (!id.empty()) id += ':';
      id += fmt::format("{:02X}", *it);
    }
    out.emplace("System ID", std::move(id));
  } else if (characteristic == kPnpID && data.size() == 7) {
    // Byte 0 goes to vendor together with the number in bytes 1 and 2; product and version follow
    // at offsets 3 and 5, which is why exactly 7 bytes are required.
    out.emplace("Vendor ID", vendor(littleEndian(data, 1), data[0]));
    out.emplace("Product ID", fmt::format("0x{:04X}", littleEndian(data, 3)));
    out.emplace("Product version", fmt::format("0x{:04X}", littleEndian(data, 5)));
  }
  return out;
}

}  // namespace veltrow::DeviceIdentity
