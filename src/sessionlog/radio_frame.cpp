/*
 * Builds the frame of one sample, with a trace for each signal value that is present. The
 * constructor stores the Wi-Fi values under the sample's date, and addPad adds keypad values
 * afterwards under their own measuring times. Both label a trace with an origin text joined by
 * slashes.
 */
#include "sessionlog/radio_frame.h"

#include <charconv>

#include "model/wifi_reading.h"

namespace veltrow {

std::string RadioFrame::wifiOrigin(std::string_view band, std::optional<int> channel,
                                   std::string_view bssid) {
  // Twelve bytes hold any 32-bit int: the longest, -2147483648, takes 11. Without a channel the
  // length stays 0, so the two slashes meet, as in "5 GHz//".
  char digits[12];
  std::size_t length = 0;
  if (channel) {
    length = static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, *channel).ptr -
                                      digits);
  }
  std::string origin;
  origin.reserve(band.size() + length + bssid.size() + 2);
  origin.append(band);
  origin.push_back('/');
  origin.append(digits, length);
  origin.push_back('/');
  origin.append(bssid);
  return origin;
}

std::string RadioFrame::padOrigin(std::string_view device, std::string_view source) {
  std::string origin;
  origin.reserve(device.size() + 1 + source.size());
  origin.append(device);
  origin.push_back('/');
  origin.append(source);
  return origin;
}

RadioFrame::RadioFrame(TimePoint when, std::string label, const WiFiReading& wifi)
    : date(when), position(std::move(label)) {
  // Without either value the frame keeps its date and position but has no traces, and no origin is
  // built.
  if (!wifi.signal && !wifi.noise) return;
  // Both traces share one origin text.
  const SharedText origin =
      wifiOrigin(wifi.band, wifi.channel, wifi.bssid ? std::string_view(*wifi.bssid) : "");
  if (wifi.signal) {
    traces.emplace(kWiFiSignalSeries, TraceReading{date, *wifi.signal, origin});
  }
  if (wifi.noise) {
    traces.emplace(kWiFiNoiseSeries, TraceReading{date, *wifi.noise, origin});
  }
}

void RadioFrame::addPad(std::string name, std::string device, std::string source,
                        std::optional<TimePoint> observed, std::optional<int> strength) {
  if (!strength || !observed) return;
  // Unlike emplace, this overwrites an existing entry, so the last call for a name wins.
  traces.insert_or_assign(std::move(name),
                          TraceReading{*observed, *strength, padOrigin(device, source)});
}

}  // namespace veltrow
