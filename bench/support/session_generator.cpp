/*
 * Builds a synthetic session as CSV text in memory, and can write it to a file. One loop steps
 * through the samples, letting signal, noise and keypad strengths drift by small random steps, and
 * appends a row per keypad, followed by rows for keypads that dropped out or came back. Counts are
 * kept as rows are appended.
 */
#include "support/session_generator.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>

#include "model/link.h"
#include "model/reading.h"
#include "model/slot.h"
#include "model/wifi_reading.h"
#include "sessionlog/session_csv.h"

namespace veltrow::bench {
namespace {

using namespace std::chrono_literals;

constexpr std::array<const char*, 4> kPositions = {"Stage left", "Judges\u2019 table", "Back row",
                                                   "Stage right"};
constexpr std::array<const char*, 3> kAccessPoints = {"a0:b1:c2:d3:e4:f5", "a0:b1:c2:d3:e4:f6",
                                                      "3c:22:fb:10:20:30"};

struct PadState {
  int strength = -60;
  bool connected = true;
  int downFor = 0;     // samples left until it comes back
  bool leLink = false;  // strength from the keypad's own link instead of the report
};

}  // namespace

std::string makeSessionCsv(double hours, GeneratedSession* stats) {
  // The fixed seed makes runs repeatable, but every draw shifts the ones after it: adding,
  // removing or reordering a call to `chance` or `step` changes the rest of the session.
  std::mt19937 random(20250314);
  auto chance = [&random](double p) { return std::uniform_real_distribution<double>(0, 1)(random) < p; };
  auto step = [&random](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };

  std::vector<Slot> slots;
  for (int id = 1; id <= kSlotCount; ++id) {
    slots.emplace_back(id, "C4:7C:8D:6A:11:0" + std::to_string(id), "Judge Pad " + std::to_string(id),
                       "", "");
  }
  std::array<PadState, kSlotCount> pads{};

  WiFiReading wifi;
  wifi.band = "2.4 GHz";
  wifi.channel = 6;
  wifi.signal = -55;
  wifi.noise = -92;
  wifi.status = "Connected";
  wifi.interfaceName = "en0";
  wifi.network = "Judging Hall";
  wifi.bssid = kAccessPoints[0];
  wifi.width = 20;
  wifi.rate = 144.0;
  wifi.phy = "802.11ax";
  wifi.security = "WPA2 Personal";
  wifi.country = "US";

  GeneratedSession counts;
  std::string out(SessionCSV::header());
  const auto samples = static_cast<long>(hours * 3600.0 / 3.0);
  // Reserves room for six rows of 262 bytes per sample, so a long session is not copied again and
  // again as it grows. For 24 hours that is 28,800 samples and about 45 MB.
  out.reserve(static_cast<std::size_t>(samples) * 6 * 262 + 4096);
  const TimePoint start = TimePoint{std::chrono::seconds{1'741'939'200}};  // 2025-03-14T08:00:00Z
  std::string location;
  // Reads `location` and `wifi` by reference, so an event row carries their values at the time of
  // the call.
  auto event = [&](TimePoint at, std::string_view kind, std::string_view detail) {
    out += SessionCSV::row(at, location, kind, detail, nullptr, nullptr, wifi, 14);
    ++counts.rows;
  };
  event(start, "Session started", "Monitoring every three seconds.");

  for (long n = 0; n < samples; ++n) {
    const TimePoint now = start + n * 3s + 250ms;
    // The first mark comes at sample 1200, one hour in, and the location is empty until then.
    // Sample 3600 takes the second position, and the fifth mark starts over with the first.
    if (n % 2400 == 1200) {  // a new position every two hours
      location = kPositions[static_cast<std::size_t>(n / 2400) % kPositions.size()];
      event(now, "Position marked", "Laptop position: " + location);
    }
    if (chance(0.0005)) wifi.bssid = kAccessPoints[static_cast<std::size_t>(step(0, 2))];
    *wifi.signal = std::clamp(*wifi.signal + step(-2, 2), -80, -40);
    *wifi.noise = std::clamp(*wifi.noise + step(-1, 1), -96, -86);
    const int nearby = step(8, 30);

    std::vector<std::string> incidents;
    for (std::size_t i = 0; i < pads.size(); ++i) {
      PadState& pad = pads[i];
      // Strength goes on drifting while a keypad is disconnected, so it may come back at a
      // different level.
      pad.strength = std::clamp(pad.strength + step(-3, 3), -95, -38);
      if (pad.connected && chance(0.0004)) {
        pad.connected = false;
        pad.downFor = step(1, 12);
        incidents.push_back("Disconnected");
      } else if (!pad.connected && --pad.downFor <= 0) {
        pad.connected = true;
        incidents.push_back("Reconnected");
      }
      if (chance(0.002)) pad.leLink = !pad.leLink;

      Reading reading;
      if (pad.connected) {
        reading.link = Link::connected;
        reading.strength = pad.strength;
        reading.source = pad.leLink ? "Bluetooth LE link" : "Mac report";
        reading.observed = pad.leLink ? now - 1s : now;
      } else {
        reading.link = Link::disconnected;
      }
      out += SessionCSV::row(now, location, "Sample", "", &slots[i], &reading, wifi, nearby);
      ++counts.rows;
      ++counts.sampleRows;
    }
    ++counts.samples;
    // Incidents wait until here so that the six sample rows of one time stay together.
    for (const std::string& kind : incidents) {
      event(now, kind, "Keypad " + std::to_string(step(1, 6)) + " \u00B7 Judge Pad");
    }
  }
  event(start + samples * 3s, "Session stopped", "");

  counts.bytes = out.size();
  if (stats) *stats = counts;
  return out;
}

GeneratedSession writeSessionCsv(const std::filesystem::path& file, double hours) {
  GeneratedSession stats;
  const std::string bytes = makeSessionCsv(hours, &stats);
  // The stream closes itself on return and on the throw below; its deleter is not called when
  // `fopen` gave null.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> stream(std::fopen(file.c_str(), "wb"), &std::fclose);
  if (!stream || std::fwrite(bytes.data(), 1, bytes.size(), stream.get()) != bytes.size()) {
    throw std::runtime_error("cannot write " + file.string());
  }
  return stats;
}

}  // namespace veltrow::bench
