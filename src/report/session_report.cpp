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

#include "model/text.h"
#include "sessionlog/file_reading.h"
#include "sessionlog/radio_frame.h"

namespace veltrow::report {
namespace {

constexpr std::string_view kKeypadPrefix = "Keypad ";

// The values of one series, each measurement once: a value carried into later frames repeats
// its date and origin.
std::vector<int> seriesValues(const RecordedSession& session, std::string_view name) {
  std::vector<int> values;
  const TraceReading* previous = nullptr;
  for (const RadioFrame& frame : session.frames) {
    const auto it = frame.traces.find(name);
    if (it == frame.traces.end()) {
      previous = nullptr;
      continue;
    }
    const TraceReading& value = it->second;
    if (previous && previous->date == value.date && previous->origin == value.origin) continue;
    values.push_back(value.value);
    previous = &value;
  }
  return values;
}

std::optional<int> median(std::vector<int> values) {
  if (values.empty()) return std::nullopt;
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  if (values.size() % 2 == 1) return values[middle];
  return static_cast<int>(std::lround((values[middle - 1] + values[middle]) / 2.0));
}

// The device part of a keypad trace's origin ("device/source").
std::string originDevice(std::string_view origin) {
  const std::size_t slash = origin.rfind('/');
  return std::string(slash == std::string_view::npos ? origin : origin.substr(0, slash));
}

// The device an incident names after the keypad: "Keypad 1 · C4:… · Judge Pad 1" → "C4:… ·
// Judge Pad 1".
std::string incidentDevice(std::string_view detail, std::string_view series) {
  const std::string_view rest = detail.substr(series.size());
  if (!rest.starts_with(kSeparator)) return {};
  return std::string(rest.substr(kSeparator.size()));
}

// A percentage written in a text: the digits before the first "%".
std::optional<int> percentIn(std::string_view text) {
  const std::size_t percent = text.find('%');
  if (percent == std::string_view::npos) return std::nullopt;
  std::size_t end = percent;
  while (end > 0 && text[end - 1] == ' ') --end;
  std::size_t start = end;
  while (start > 0 && isAsciiDigit(text[start - 1])) --start;
  if (start == end || end - start > 3) return std::nullopt;
  int value = 0;
  for (std::size_t i = start; i < end; ++i) value = value * 10 + (text[i] - '0');
  if (value > 100) return std::nullopt;
  return value;
}

struct KeypadEvent {
  const Incident* incident;
  std::string series;
};

// The first frame at or after `date`.
std::size_t frameAtOrAfter(const RecordedSession& session, TimePoint date) {
  const auto it = std::lower_bound(
      session.frames.begin(), session.frames.end(), date,
      [](const RadioFrame& frame, TimePoint t) { return frame.date < t; });
  return static_cast<std::size_t>(it - session.frames.begin());
}

DropContext dropContext(const RecordedSession& session, const Incident& drop,
                        std::string_view series, std::optional<int> noiseMedian,
                        const std::vector<KeypadEvent>& keypadEvents) {
  DropContext context;
  context.noiseMedian = noiseMedian;
  const std::size_t end = frameAtOrAfter(session, drop.date);
  if (end == 0) return context;
  context.samplesBefore = true;
  const std::size_t begin = frameAtOrAfter(session, addSeconds(drop.date, -kContextSeconds));
  context.positionAtDrop = session.frames[end - 1].position;
  context.positionBefore = session.frames[std::min(begin, end - 1)].position;
  const TraceReading* first = nullptr;
  const TraceReading* last = nullptr;
  for (std::size_t i = begin; i < end; ++i) {
    const RadioFrame& frame = session.frames[i];
    if (const auto it = frame.traces.find(series); it != frame.traces.end()) {
      if (!first) first = &it->second;
      last = &it->second;
    }
    if (const auto it = frame.traces.find(kWiFiNoiseSeries); it != frame.traces.end()) {
      context.noise = it->second.value;
    }
    if (frame.nearby) context.advertisers = frame.nearby;
  }
  if (last) context.strength = last->value;
  // A trend needs two measurements, not one value carried into later frames.
  if (first && last && first->date != last->date) context.trend = last->value - first->value;
  for (const KeypadEvent& event : keypadEvents) {
    if (event.incident->date > drop.date) break;
    if (event.series != series || event.incident->type != IncidentKind::lowBattery) continue;
    if (const auto level = percentIn(event.incident->detail)) context.battery = level;
  }
  return context;
}

}  // namespace

std::optional<std::string> incidentKeypad(std::string_view detail) {
  if (!detail.starts_with(kKeypadPrefix)) return std::nullopt;
  std::size_t end = kKeypadPrefix.size();
  while (end < detail.size() && isAsciiDigit(detail[end])) ++end;
  if (end == kKeypadPrefix.size()) return std::nullopt;
  // The name ends the detail, or a word follows it ("Keypad 2 battery at 20% …").
  const std::string_view rest = detail.substr(end);
  if (!rest.empty() && !rest.starts_with(kSeparator) && rest.front() != ' ') return std::nullopt;
  return std::string(detail.substr(0, end));
}

SessionReport buildReport(const RecordedSession& session, const ReportSource& source) {
  SessionReport report;
  report.fileName = source.file.filename().string();
  report.sha256 = source.sha256;
  report.notice = session.notice;
  if (!session.frames.empty()) {
    report.first = session.frames.front().date;
    report.last = session.frames.back().date;
  }
  std::error_code error;
  const std::filesystem::path folder =
      std::filesystem::weakly_canonical(std::filesystem::absolute(source.file, error).parent_path(),
                                        error);
  for (const auto& local : source.localSessionFolders) {
    std::error_code ignored;
    if (!error && !source.computerName.empty() &&
        std::filesystem::weakly_canonical(local, ignored) == folder && !ignored) {
      report.computer = source.computerName;
    }
  }

  // The keypad series: those with values, and those only incidents name.
  std::map<std::string, TimePoint> firstSeen;
  for (const RadioFrame& frame : session.frames) {
    for (const auto& [name, reading] : frame.traces) {
      if (name.view() == kWiFiSignalSeries || name.view() == kWiFiNoiseSeries) continue;
      firstSeen.try_emplace(std::string(name.view()), frame.date);
    }
  }
  std::vector<KeypadEvent> keypadEvents;
  for (const Incident& incident : session.events) {
    if (incident.type == IncidentKind::positionMarked) {
      report.positions.push_back({incident.date, incident.location});
    }
    if (incident.type == IncidentKind::weakSignal) report.hasWeakSignal = true;
    if (incident.type == IncidentKind::lowBattery) report.hasLowBattery = true;
    if (incident.type == IncidentKind::missedPressReported) report.hasMissedPresses = true;
    if (auto series = incidentKeypad(incident.detail)) {
      auto [it, added] = firstSeen.try_emplace(*series, incident.date);
      if (!added) it->second = std::min(it->second, incident.date);
      keypadEvents.push_back({&incident, std::move(*series)});
    }
  }
  std::stable_sort(keypadEvents.begin(), keypadEvents.end(),
                   [](const KeypadEvent& a, const KeypadEvent& b) {
                     return a.incident->date < b.incident->date;
                   });

  std::vector<std::string> names;
  for (const auto& [name, seen] : firstSeen) names.push_back(name);
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return naturalCompare(a, b) < 0;
  });

  for (const std::string& name : names) {
    KeypadFigures figures;
    figures.series = name;
    for (const RadioFrame& frame : session.frames) {
      if (const auto it = frame.traces.find(name); it != frame.traces.end()) {
        figures.device = originDevice(it->second.origin.view());
      }
    }
    // Outages in time order, each from a drop to the next return; the last may stay open to
    // the end of the session.
    struct Outage {
      TimePoint from;
      TimePoint to;
      bool open = false;
      bool covers(TimePoint t) const { return from <= t && (t < to || (open && t <= to)); }
    };
    std::vector<Outage> outages;
    // A plain pair rather than an optional: GCC 12 takes the optional's value for unset.
    bool down = false;
    TimePoint downAt{};
    for (const KeypadEvent& event : keypadEvents) {
      if (event.series != name) continue;
      const Incident& incident = *event.incident;
      if (figures.device.empty()) figures.device = incidentDevice(incident.detail, name);
      if (incident.type == IncidentKind::disconnected) {
        ++figures.disconnects;
        if (!down) downAt = incident.date;
        down = true;
      } else if (incident.type == IncidentKind::reconnected && down) {
        outages.push_back({downAt, incident.date});
        down = false;
      } else if (incident.type == IncidentKind::weakSignal) {
        ++figures.weakSignal;
      } else if (incident.type == IncidentKind::lowBattery) {
        ++figures.lowBattery;
      } else if (incident.type == IncidentKind::missedPressReported) {
        ++figures.missedPresses;
      }
    }
    if (down) outages.push_back({downAt, std::max(downAt, report.last), true});
    for (const Outage& o : outages) {
      const double length = secondsBetween(o.from, o.to);
      if (!figures.longestOutage || length > *figures.longestOutage) {
        figures.longestOutage = length;
        figures.longestOpen = o.open;
      }
    }
    // A sample from a drop up to (not including) the return is not connected.
    std::size_t next = 0;
    for (std::size_t i = frameAtOrAfter(session, firstSeen.at(name)); i < session.frames.size();
         ++i) {
      const TimePoint date = session.frames[i].date;
      ++figures.samples;
      while (next < outages.size() && !outages[next].open && outages[next].to <= date) ++next;
      if (!(next < outages.size() && outages[next].covers(date))) ++figures.connected;
    }
    const std::vector<int> values = seriesValues(session, name);
    if (!values.empty()) {
      const auto [low, high] = std::minmax_element(values.begin(), values.end());
      figures.lowest = *low;
      figures.highest = *high;
      figures.median = median(values);
    }
    report.keypads.push_back(std::move(figures));
  }

  const std::optional<int> noiseMedian = median(seriesValues(session, kWiFiNoiseSeries));
  for (const Incident& incident : session.events) {
    if (incident.type == IncidentKind::sessionStarted ||
        incident.type == IncidentKind::sessionStopped) {
      continue;
    }
    IncidentRow row{incident.date, incident.type, incident.kind, incident.detail, incident.location,
                    {}};
    if (incident.type == IncidentKind::disconnected) {
      if (const auto series = incidentKeypad(incident.detail)) {
        row.context = dropContext(session, incident, *series, noiseMedian, keypadEvents);
      }
    }
    report.incidents.push_back(std::move(row));
  }
  return report;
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
  for (unsigned int i = 0; i < length; ++i) hex += fmt::format("{:02x}", digest[i]);
  return hex;
}

std::variant<std::string, GraphReadError> readWholeFile(const std::filesystem::path& file) {
  const auto failure = [&file](int number) {
    number = readErrorNumber(number);
    return GraphReadError{std::string(kFileDomain), number,
                          readErrorMessage(file.string(), number)};
  };
  auto opened = openRegularFile(file.string());
  if (const int* error = std::get_if<int>(&opened)) return failure(*error);
  const FileStream stream = std::move(std::get<FileStream>(opened));
  // Grown as read, never sized from the file: a sparse file may claim any size. A stretch
  // without a line end longer than any row is no session, so the read stops there.
  std::string bytes;
  std::size_t lineStart = 0;
  char buffer[1 << 16];
  while (true) {
    errno = 0;
    const std::size_t n = std::fread(buffer, 1, sizeof buffer, stream.get());
    bytes.append(buffer, n);
    for (std::size_t i = n; i > 0; --i) {
      if (buffer[i - 1] == '\n' || buffer[i - 1] == '\r') {
        lineStart = bytes.size() - n + i;
        break;
      }
    }
    if (bytes.size() - lineStart > kLongestRow) return RecordedSession::formatError();
    if (n < sizeof buffer) {
      if (std::ferror(stream.get())) return failure(errno);
      break;
    }
  }
  return bytes;
}

std::string reportTime(TimePoint time) {
  return utcDateTime(time);
}

std::string durationText(double seconds) {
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
  if (part == whole) return "100 %";
  // Never round a share with a missing sample up to a full one.
  const double share = std::floor(1000.0 * part / whole) / 10.0;
  return fmt::format("{:.1f} %", share);
}

std::string contextText(const DropContext& context) {
  if (!context.samplesBefore) return "No samples before this drop.";
  std::vector<std::string> parts;
  if (context.strength) {
    std::string signal = "signal " + dbmText(context.strength);
    if (context.trend) {
      const int change = *context.trend;
      if (change < 0) {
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
  if (context.positionBefore != context.positionAtDrop) {
    const auto named = [](const std::string& name) {
      return name.empty() ? std::string("no position") : "\u201C" + name + "\u201D";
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
