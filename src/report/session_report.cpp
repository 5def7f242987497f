/*
 * Turns figures already gathered for a session into the wording and row order of its report. The
 * functions keep no state between calls and work from their arguments alone, so their order of
 * calls does not matter. `contextText` does the most composing: it collects a phrase for each
 * value the drop has, passes position names through `isolated`, and joins the phrases into one
 * sentence.
 */
#include "report/session_report.h"

#include "sessionlog/internet_time.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <stdexcept>

#include <fmt/format.h>
#include <openssl/evp.h>
#include <sys/stat.h>

#include "model/link.h"
#include "model/platform_texts.h"
#include "model/text.h"
#include "sessionlog/file_reading.h"
#include "sessionlog/radio_frame.h"

namespace veltrow::report {
namespace {

constexpr std::string_view kKeypadPrefix = "Keypad ";

}  // namespace

std::optional<std::string> incidentKeypad(std::string_view detail) {
  if (!detail.starts_with(kKeypadPrefix)) return std::nullopt;
  std::size_t end = kKeypadPrefix.size();
  while (end < detail.size() && isAsciiDigit(detail[end])) ++end;
  // At least one digit must follow the prefix; "Keypad " on its own names no slot.
  if (end == kKeypadPrefix.size()) return std::nullopt;
  // The name ends the detail, or a word follows it ("Keypad 2 battery at 20% …").
  const std::string_view rest = detail.substr(end);
  // A name that runs straight on into other characters is refused: "Keypad 12" comes out whole,
  // but "Keypad 2x" gives none.
  if (!rest.empty() && !rest.starts_with(kSeparator) && rest.front() != ' ') return std::nullopt;
  return std::string(detail.substr(0, end));
}

// The pointers refer into `report.keypads`, so they hold only while the report lives and that
// vector is not changed.
std::vector<const KeypadFigures*> worstFirst(const SessionReport& report) {
  std::vector<const KeypadFigures*> rows;
  for (const KeypadFigures& k : report.keypads) rows.push_back(&k);
  const auto share = [](const KeypadFigures* k) {
    // Without samples the share counts as 1.0, which avoids dividing by zero and sorts the device
    // with the fully connected ones.
    return k->samples > 0 ? static_cast<double>(k->connected) / k->samples : 1.0;
  };
  std::stable_sort(rows.begin(), rows.end(), [&](const KeypadFigures* a, const KeypadFigures* b) {
    if (a->neverConnected != b->neverConnected) return a->neverConnected;
    if (share(a) != share(b)) return share(a) < share(b);
    return a->disconnects > b->disconnects;
  });
  return rows;
}

bool isStatusKind(IncidentKind kind) {
  return incidentKindInfo(kind).status;
}

std::string sha256Hex(std::string_view bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  // OpenSSL's own SHA-256 uses the processor's hashing instructions where there are any.
  if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr) != 1) {
    throw std::runtime_error("SHA-256 is not available");
  }
  std::string hex;
  hex.reserve(2 * length);
  // Two digits per byte keep the leading zero: 0x0A gives "0a", so the text is always twice the
  // digest's length.
  for (unsigned int i = 0; i < length; ++i) hex += fmt::format("{:02x}", digest[i]);
  return hex;
}

std::string reportTime(TimePoint time) {
  return utcDateTime(time);
}

std::string durationText(double seconds) {
  // Fractions are cut off and a negative duration becomes 0. For example, 7509.8 gives 7509: 2
  // hours, 125 % 60 = 5 minutes and 9 seconds, so "2 h 05 min 09 s".
  const long long whole = std::max(0LL, static_cast<long long>(std::floor(seconds)));
  const long long hours = whole / 3600;
  const long long minutes = whole / 60 % 60;
  const long long rest = whole % 60;
  if (hours > 0) return fmt::format("{} h {:02} min {:02} s", hours, minutes, rest);
  if (minutes > 0) return fmt::format("{} min {:02} s", minutes, rest);
  return fmt::format("{} s", rest);
}

std::string percentText(int part, int whole) {
  if (whole <= 0) return std::string(kAbsent);
  // The exact ends are settled on the integers, so whatever reaches the rounding below is a
  // partial share.
  if (part == whole) return "100 %";
  if (part == 0) return "0 %";
  // Rounded, but a share with a missing sample never reads as a full one, nor one with a
  // single sample as none.
  const double share = std::round(1000.0 * part / whole) / 10.0;
  // 1999 of 2000 rounds from 99.95 to 100.0 and ends here; 1 of 3000 rounds to 0.0 and takes the
  // next line.
  if (share >= 100.0) return ">99.9 %";
  if (share <= 0.0) return "<0.1 %";
  return fmt::format("{:.1f} %", share);
}

std::string isolated(std::string_view text) {
  bool rightToLeft = false;
  for (std::size_t i = 0; i < text.size() && !rightToLeft;) {
    const auto byte = static_cast<unsigned char>(text[i]);
    const std::size_t length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
    // The mask keeps the payload bits of a UTF-8 lead byte. For the bytes D7 90, 0xD7 & 0x1F is
    // 0x17; shifted by 6 and joined with 0x10 it gives U+05D0, a Hebrew letter.
    char32_t point = length == 1 ? byte : byte & (0x7F >> length);
    // The second condition keeps a sequence cut short at the end of the text from being read past
    // it.
    for (std::size_t k = 1; k < length && i + k < text.size(); ++k) {
      point = (point << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    }
    // Hebrew, Arabic, Syriac, Thaana, N'Ko and their presentation forms; the historic scripts.
    rightToLeft = (point >= 0x0590 && point <= 0x08FF) || (point >= 0xFB1D && point <= 0xFDFF) ||
                  (point >= 0xFE70 && point <= 0xFEFF) || (point >= 0x10800 && point <= 0x10FFF) ||
                  (point >= 0x1E800 && point <= 0x1EFFF);
    i += length;
  }
  if (!rightToLeft) return std::string(text);
  return "\u2068" + std::string(text) + "\u2069";
}

std::string contextText(const DropContext& context) {
  if (!context.samplesBefore) return "No samples before this drop.";
  std::vector<std::string> parts;
  if (context.strength) {
    std::string signal = "signal " + dbmText(context.strength);
    if (context.trend) {
      const int change = *context.trend;
      if (change < 0) {
        // The word carries the direction, so the sign is dropped: a trend of -12 reads "falling 12
        // dB".
        signal += fmt::format(", falling {} dB over 30 s", -change);
      } else if (change > 0) {
        signal += fmt::format(", rising {} dB over 30 s", change);
      } else {
        signal += ", steady over 30 s";
      }
    }
    parts.push_back(std::move(signal));
  } else {
    parts.emplace_back("no signal from the keypad in the 30 s before");
  }
  if (context.noise) {
    std::string noise = "Wi-Fi noise " + dbmText(context.noise);
    if (context.noiseMedian) noise += " (session median " + dbmText(context.noiseMedian) + ")";
    parts.push_back(std::move(noise));
  }
  if (context.advertisers) {
    parts.push_back(fmt::format("{} BLE advertiser{} nearby", *context.advertisers,
                                *context.advertisers == 1 ? "" : "s"));
  }
  if (context.battery) parts.push_back(fmt::format("battery {} %", *context.battery));
  // An empty name takes part in the comparison: two empty names read as unchanged, while empty
  // against a name reads as a change from "no position".
  if (context.positionBefore != context.positionAtDrop) {
    const auto named = [](const std::string& name) {
      return name.empty() ? std::string("no position") : "\u201C" + isolated(name) + "\u201D";
    };
    parts.push_back("position changed from " + named(context.positionBefore) + " to " +
                    named(context.positionAtDrop));
  } else {
    parts.emplace_back("position unchanged");
  }
  std::string text = "Before the drop: ";
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) text += "; ";
    text += parts[i];
  }
  return text + ".";
}

}  // namespace veltrow::report
