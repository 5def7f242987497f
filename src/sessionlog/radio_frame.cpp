#include "sessionlog/radio_frame.h"

#include "model/wifi_reading.h"

namespace veltrow {

RadioFrame::RadioFrame(TimePoint when, std::string label, const WiFiReading& wifi)
    : date(when), position(std::move(label)) {
  if (!wifi.signal && !wifi.noise) return;
  std::string origin = wifi.band;
  origin.push_back('/');
  if (wifi.channel) origin += std::to_string(*wifi.channel);
  origin.push_back('/');
  if (wifi.bssid) origin += *wifi.bssid;
  if (wifi.signal) traces.emplace(kWiFiSignalSeries, TraceReading{date, *wifi.signal, origin});
  if (wifi.noise) {
    traces.emplace(kWiFiNoiseSeries, TraceReading{date, *wifi.noise, std::move(origin)});
  }
}

void RadioFrame::addPad(std::string name, std::string device, std::string source,
                        std::optional<TimePoint> observed, std::optional<int> strength) {
  if (!strength || !observed) return;
  std::string origin = std::move(device);
  origin.push_back('/');
  origin += source;
  traces.insert_or_assign(std::move(name), TraceReading{*observed, *strength, std::move(origin)});
}

}  // namespace veltrow
