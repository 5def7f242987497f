/*
 * Computes a report and its charts from a RecordedSession by going over its frames, runs and
 * events several times. wholeSessionReport first collects the keypad names, builds the rows per
 * slot and device, then assigns incidents to these rows, adds the signal figures and finally
 * merges the derived swaps with the recorded incidents. The order matters: rowOf and dropContext
 * need the finished rows and the events sorted by date. wholeSessionCharts takes the finished
 * report for its time range, so both must come from the same session. The date searches rely on
 * frames in ascending order of time.
 */
#include "report/support/whole_session_report.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "model/link.h"
#include "model/platform_texts.h"
#include "model/text.h"
#include "report/chart_columns.h"
#include "sessionlog/radio_frame.h"
#include "ui/logic/graphs_view.h"

// The report as it was made from the whole session in memory, random access to every frame:
// kept to hold the one streaming pass to the same figures and pages.

namespace veltrow::report {
namespace {

constexpr std::string_view kKeypadPrefix = "Keypad ";

// Declared ahead because seriesValues uses it before its definition.
std::string originDevice(std::string_view origin);

// The values of one series, each measurement once: a value carried into later frames repeats
// its date and origin.
// Only the values of `device` (any device when "") between `from` and `to`.
std::vector<int> seriesValues(const RecordedSession& session, std::string_view name,
                              std::string_view device, TimePoint from, TimePoint to) {
  std::vector<int> values;
  const TraceReading* previous = nullptr;
  for (const RadioFrame& frame : session.frames) {
    if (frame.date < from || frame.date > to) continue;
    const auto it = frame.traces.find(name);
    if (it == frame.traces.end()) {
      // A frame without the series ends a stretch of repeats: the next value counts whatever its
      // date and origin.
      previous = nullptr;
      continue;
    }
    const TraceReading& value = it->second;
    if (!device.empty() && originDevice(value.origin.view()) != device) continue;
    // The same date and origin as the value before means the same measurement. Counting it again
    // would pull the median towards values that were carried for longer.
    if (previous && previous->date == value.date && previous->origin == value.origin) continue;
    values.push_back(value.value);
    previous = &value;
  }
  return values;
}

// Taken by value because sorting reorders the list, which the caller may still need in its own
// order.
std::optional<int> median(std::vector<int> values) {
  if (values.empty()) return std::nullopt;
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  if (values.size() % 2 == 1) return values[middle];
  // Dividing by 2.0 keeps the half, and lround takes it away from zero: -65 and -66 give -65.5 and
  // so -66.
  return static_cast<int>(std::lround((values[middle - 1] + values[middle]) / 2.0));
}

// The device part of a keypad trace's origin ("device/source").
std::string originDevice(std::string_view origin) {
  // The last slash separates the source, so a device name with a slash of its own stays whole.
  // Without a slash the whole origin is the device.
  const std::size_t slash = origin.rfind('/');
  return std::string(slash == std::string_view::npos ? origin : origin.substr(0, slash));
}

// The device an incident names after the keypad: "Keypad 1 · C4:… · Judge Pad 1" → "C4:… ·
// Judge Pad 1".
std::string incidentDevice(std::string_view detail, std::string_view series) {
  // `detail` must begin with `series`, as it does when incidentKeypad took the series from it. A
  // detail that goes on in words, such as "Keypad 2 battery at 20%", has no separator next and
  // gives an empty device.
  const std::string_view rest = detail.substr(series.size());
  if (!rest.starts_with(kSeparator)) return {};
  return std::string(rest.substr(kSeparator.size()));
}

// A percentage written in a text: the digits before the first "%".
std::optional<int> percentIn(std::string_view text) {
  const std::size_t percent = text.find('%');
  if (percent == std::string_view::npos) return std::nullopt;
  // For "Keypad 2 · 18 % left" the scan steps back from the "%" over the space and then over the
  // digits, which leaves "18".
  std::size_t end = percent;
  while (end > 0 && text[end - 1] == ' ') --end;
  std::size_t start = end;
  while (start > 0 && isAsciiDigit(text[start - 1])) --start;
  // No digits means no level. The limit of three digits also keeps the sum below from overflowing,
  // and values over 100 are turned down after it.
  if (start == end || end - start > 3) return std::nullopt;
  int value = 0;
  for (std::size_t i = start; i < end; ++i) value = value * 10 + (text[i] - '0');
  if (value > 100) return std::nullopt;
  return value;
}

// An incident together with the keypad it names. The pointer refers into session.events and
// doesn't own the incident, so the session must outlive the list.
struct KeypadEvent {
  const Incident* incident;
  std::string series;
};

// The first frame at or after `date`.
std::size_t frameAtOrAfter(const RecordedSession& session, TimePoint date) {
  // A binary search, so the frames must be sorted by date. The result is frames.size() when all of
  // them are earlier.
  const auto it =
      std::lower_bound(session.frames.begin(), session.frames.end(), date,
                       [](const RadioFrame& frame, TimePoint t) { return frame.date < t; });
  return static_cast<std::size_t>(it - session.frames.begin());
}

// The position of the last frame at or before `date`.
std::string positionAt(const RecordedSession& session, TimePoint date) {
  // A frame of exactly this date wins; otherwise the one before it holds. Before the first frame
  // the position is empty.
  std::size_t i = frameAtOrAfter(session, date);
  if (i < session.frames.size() && session.frames[i].date == date)
    return session.frames[i].position;
  return i > 0 ? session.frames[i - 1].position : std::string();
}

// The context of a drop of `device` (of its time in the slot from `since`): only its own values
// count, never those of the device before a swap.
DropContext dropContext(const RecordedSession& session, const Incident& drop,
                        std::string_view series, std::string_view device, TimePoint since,
                        std::optional<int> noiseMedian,
                        const std::vector<KeypadEvent>& keypadEvents) {
  DropContext context;
  context.noiseMedian = noiseMedian;
  // `end` is exclusive and leaves out a frame at the drop's own time. With a drop at 33 s and
  // samples every 3 s, the context covers the frames from 3 to 30 s.
  const std::size_t end = frameAtOrAfter(session, drop.date);
  if (end == 0) return context;
  context.samplesBefore = true;
  const std::size_t begin = frameAtOrAfter(session, addSeconds(drop.date, -kContextSeconds));
  context.positionAtDrop = session.frames[end - 1].position;
  // If no frame lies in the span, `begin` equals `end`; the last frame before the drop then gives
  // both positions, so they read as unchanged.
  context.positionBefore = session.frames[std::min(begin, end - 1)].position;
  const TraceReading* first = nullptr;
  const TraceReading* last = nullptr;
  for (std::size_t i = begin; i < end; ++i) {
    const RadioFrame& frame = session.frames[i];
    if (const auto it = frame.traces.find(series);
        it != frame.traces.end() && frame.date >= since &&
        (device.empty() || originDevice(it->second.origin.view()) == device)) {
      // The first and last readings are kept as pointers because the trend needs their dates as
      // well as their values.
      if (!first) first = &it->second;
      last = &it->second;
    }
    if (const auto it = frame.traces.find(kWiFiNoiseSeries); it != frame.traces.end()) {
      // Overwritten by each later frame, so the latest noise before the drop remains. The same
      // goes for the advertisers below.
      context.noise = it->second.value;
    }
    if (frame.nearby) context.advertisers = frame.nearby;
  }
  if (last) context.strength = last->value;
  // A trend needs two measurements, not one value carried into later frames.
  if (first && last && first->date != last->date) context.trend = last->value - first->value;
  for (const KeypadEvent& event : keypadEvents) {
    // The list is sorted by date, so nothing after the first later event can matter. An event at
    // the drop's own time still counts.
    if (event.incident->date > drop.date) break;
    if (event.series != series || event.incident->knownKind != IncidentKind::lowBattery) continue;
    if (const auto level = percentIn(event.incident->detail)) context.battery = level;
  }
  // The "Battery %" of the keypad's own rows up to the drop.
  for (const KeypadRun& run : session.keypadRuns) {
    // Stopping here relies on the runs being ordered by their start. Later runs overwrite earlier
    // ones and the level from an event, while a run without a battery reading leaves the level as
    // it is.
    if (run.first > drop.date) break;
    if (run.keypad == series && run.battery && (device.empty() || run.device == device)) {
      context.battery = run.battery;
    }
  }
  return context;
}

}  // namespace

SessionReport wholeSessionReport(const RecordedSession& session, const ReportSource& source) {
  SessionReport report;
  report.fileName = source.file.filename().string();
  report.sha256 = source.sha256;
  report.notice = session.notice;
  if (!session.frames.empty()) {
    report.first = session.frames.front().date;
    report.last = session.frames.back().date;
  }
  std::error_code error;
  // Both sides of the comparison are made canonical, so a relative path, a "." or a trailing slash
  // doesn't hide that the file lies directly in a listed folder.
  const std::filesystem::path folder = std::filesystem::weakly_canonical(
      std::filesystem::absolute(source.file, error).parent_path(), error);
  for (const auto& local : source.localSessionFolders) {
    // Each folder has an error of its own, so one that can't be resolved doesn't keep the others
    // from matching.
    std::error_code ignored;
    if (!error && !source.computerName.empty() &&
        std::filesystem::weakly_canonical(local, ignored) == folder && !ignored) {
      report.computer = source.computerName;
    }
  }

  // The keypad rows: one per device within its slot, from the slot's sample rows; a keypad
  // only incidents name gets a row of its own.
  std::vector<std::string> names;
  for (const KeypadRun& run : session.keypadRuns) {
    if (std::find(names.begin(), names.end(), run.keypad) == names.end())
      names.push_back(run.keypad);
  }
  std::vector<KeypadEvent> keypadEvents;
  for (const Incident& incident : session.events) {
    if (incident.knownKind == IncidentKind::positionMarked) {
      report.positions.push_back({incident.date, incident.location});
    }
    if (incident.knownKind == IncidentKind::weakSignal) report.hasWeakSignal = true;
    if (incident.knownKind == IncidentKind::lowBattery) report.hasLowBattery = true;
    if (incident.knownKind == IncidentKind::missedPressReported) report.hasMissedPresses = true;
    if (auto series = incidentKeypad(incident.detail)) {
      // The name is copied here before the next line moves it into the event.
      if (std::find(names.begin(), names.end(), *series) == names.end()) names.push_back(*series);
      keypadEvents.push_back({&incident, std::move(*series)});
    }
  }
  // Events may be stored out of time order, but dropContext stops at the first later one, and the
  // rows without samples take their device from the earliest. Events of the same time keep their
  // order.
  std::stable_sort(keypadEvents.begin(), keypadEvents.end(),
                   [](const KeypadEvent& a, const KeypadEvent& b) {
                     return a.incident->date < b.incident->date;
                   });
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return naturalCompare(a, b) < 0; });

  for (const std::string& name : names) {
    const std::size_t slotStart = report.keypads.size();
    // Runs of one device in a row make one keypad row; a swap starts the next.
    struct DeviceRuns {
      std::vector<const KeypadRun*> runs;
    };
    std::vector<DeviceRuns> devices;
    for (const KeypadRun& run : session.keypadRuns) {
      if (run.keypad != name) continue;
      // Only neighbouring runs are joined, so a device that leaves the slot and comes back later
      // gets a second row. A new entry receives its run at once, so `runs` is never empty and
      // front() and back() can be used.
      if (devices.empty() || devices.back().runs.back()->device != run.device)
        devices.emplace_back();
      devices.back().runs.push_back(&run);
    }
    for (const DeviceRuns& device : devices) {
      KeypadFigures figures;
      figures.series = name;
      figures.device = shownValue(device.runs.front()->device);
      // The text as stored is kept beside the shown one, because origins and incidents are matched
      // against the stored form.
      figures.storedDevice = device.runs.front()->device;
      figures.from = device.runs.front()->first;
      figures.to = device.runs.back()->last;
      bool paired = false;
      // An outage: from the first sample not connected that leads to a "Disconnected" one, to
      // the next connected sample, or to the device's last sample.
      std::optional<TimePoint> notConnectedSince;
      bool sawDisconnected = false;
      const auto endOutage = [&](TimePoint to, bool open) {
        // A stretch of unconfirmed, signal-only or empty readings without a "Disconnected" among
        // them is dropped here and not counted as an outage.
        if (notConnectedSince && sawDisconnected) {
          ++figures.outages;
          const double length = secondsBetween(*notConnectedSince, to);
          // Of two outages of equal length the open one is reported: after a closed one of 30 s,
          // an open one of 30 s takes its place.
          if (!figures.longestOutage || length > *figures.longestOutage ||
              (length == *figures.longestOutage && open)) {
            figures.longestOutage = length;
            figures.longestOpen = open;
          }
        }
        notConnectedSince.reset();
        sawDisconnected = false;
      };
      figures.strip.assign(kStripColumns, 0);
      // At least one second, so that a session with a single frame doesn't divide by zero.
      const double duration = std::max(1.0, report.duration());
      const auto column = [&](TimePoint t) {
        const double at = secondsBetween(report.first, t) / duration * kStripColumns;
        // The session's last moment works out as kStripColumns, one past the end, and is clamped
        // to the last column. Negative values are raised to 0 before the cast, since converting
        // them to an unsigned type is undefined.
        return std::clamp<std::size_t>(static_cast<std::size_t>(std::max(0.0, at)), 0,
                                       kStripColumns - 1);
      };
      for (std::size_t r = 0; r < device.runs.size(); ++r) {
        const KeypadRun& run = *device.runs[r];
        // A run's state holds until the device's next run begins.
        const TimePoint until = r + 1 < device.runs.size() ? device.runs[r + 1]->first : run.last;
        const auto link = linkFromText(run.connection);
        // An empty connection counts as unknown in the strip, together with unconfirmed and
        // signal-only runs. Whatever remains is drawn as down.
        const std::uint8_t bit =
            link == Link::connected ? kStripConnected
            : link == Link::unknown || link == Link::signalOnly || run.connection.empty()
                ? kStripUnknown
                : kStripDown;
        // A column shared with the next run holds both states: a short drop stays visible.
        for (std::size_t c = column(run.first); c <= column(until); ++c) figures.strip[c] |= bit;
      }
      for (const KeypadRun* run : device.runs) {
        figures.samples += run->samples;
        const auto link = linkFromText(run->connection);
        if (link == Link::connected) {
          figures.connected += run->samples;
          paired = true;
          // The outage ends where the connected run begins: first disconnected at 33 s and
          // connected at 60 s gives 27 s.
          endOutage(run->first, false);
          continue;
        }
        if (link == Link::unknown) {
          figures.unconfirmed += run->samples;
          // An unconfirmed or disconnected run marks the keypad as paired, too. Signal-only and
          // empty readings don't, so they alone never lead to neverConnected.
          paired = true;
        } else if (link == Link::signalOnly) {
          figures.signalOnly += run->samples;
        } else if (run->connection.empty()) {
          figures.noReading += run->samples;
        } else if (link == Link::disconnected) {
          sawDisconnected = true;
          paired = true;
        }
        // Set by the first run that isn't connected, of whatever kind. Unconfirmed at 30 s,
        // disconnected at 33 s and connected at 60 s thus make an outage of 30 s, not 27 s.
        if (!notConnectedSince) notConnectedSince = run->first;
      }
      // Without a connected run at the end the outage stays open and is measured to the device's
      // own last sample. A device last seen at 198 s that dropped at 60 s gets 138 s, however long
      // the session goes on.
      endOutage(figures.to, true);
      figures.neverConnected = paired && figures.connected == 0;
      report.keypads.push_back(std::move(figures));
    }
    if (report.keypads.size() == slotStart) {
      // Named by incidents only: no samples to count.
      KeypadFigures figures;
      figures.series = name;
      // The earliest event that names the keypad supplies the device and the start of the row, as
      // the list is sorted by date.
      for (const KeypadEvent& event : keypadEvents) {
        if (event.series == name) {
          figures.storedDevice = incidentDevice(event.incident->detail, name);
          figures.device = shownValue(figures.storedDevice);
          figures.from = event.incident->date;
          break;
        }
      }
      figures.to = report.last;
      report.keypads.push_back(std::move(figures));
    }
    const std::size_t slotEnd = report.keypads.size();
    for (std::size_t i = slotStart; i < slotEnd; ++i) {
      // Once a slot has more than one row, all of them are marked, the first included.
      report.keypads[i].swapped = slotEnd - slotStart > 1;
    }
  }

  // The keypad row an incident belongs to: of its slot, the row of the device it names that
  // had begun by then, else the row whose time it falls in.
  const auto rowOf = [&report](const std::string& series,
                               const Incident& incident) -> KeypadFigures* {
    // The rows of a slot stand in the order of their time, so the last one that had begun by the
    // incident's date wins. The slot's first row, or the first with the named device, is taken
    // even if it begins later; a drop at 0 s still counts for a row starting at 3 s.
    const std::string device = incidentDevice(incident.detail, series);
    KeypadFigures* byDevice = nullptr;
    KeypadFigures* byTime = nullptr;
    for (KeypadFigures& k : report.keypads) {
      if (k.series != series) continue;
      if (!byTime || k.from <= incident.date) byTime = &k;
      if (k.storedDevice == device && (!byDevice || k.from <= incident.date)) byDevice = &k;
    }
    // The named device goes first, so an incident about a device that was already swapped out
    // counts for that device's row and not for its successor's.
    return byDevice ? byDevice : byTime;
  };
  // From here on report.keypads doesn't grow, which keeps the pointers from rowOf valid.
  for (const KeypadEvent& event : keypadEvents) {
    KeypadFigures* figures = rowOf(event.series, *event.incident);
    if (!figures) continue;
    switch (event.incident->knownKind) {
      case IncidentKind::disconnected:
        ++figures->disconnects;
        break;
      case IncidentKind::weakSignal:
        ++figures->weakSignal;
        break;
      case IncidentKind::lowBattery:
        ++figures->lowBattery;
        break;
      case IncidentKind::missedPressReported:
        ++figures->missedPresses;
        break;
      default:
        break;
    }
  }
  for (KeypadFigures& figures : report.keypads) {
    // Limited to the row's device and time, so the values of a device before or after a swap don't
    // enter its lowest, median and highest.
    const std::vector<int> values =
        seriesValues(session, figures.series, figures.storedDevice, figures.from, figures.to);
    if (!values.empty()) {
      const auto [low, high] = std::minmax_element(values.begin(), values.end());
      figures.lowest = *low;
      figures.highest = *high;
      figures.median = median(values);
    }
  }

  // An empty device accepts values of any origin, and the range covers the whole session. Each
  // drop's noise is compared with this one figure.
  const std::optional<int> noiseMedian =
      median(seriesValues(session, kWiFiNoiseSeries, {}, report.first, report.last));
  std::vector<IncidentRow> swaps;
  for (std::size_t i = 1; i < report.keypads.size(); ++i) {
    const KeypadFigures& before = report.keypads[i - 1];
    const KeypadFigures& after = report.keypads[i];
    // The rows of a slot stand next to each other, so two neighbours with the same series are the
    // device before a swap and the one after it.
    if (before.series != after.series) continue;
    IncidentRow swap{after.from,
                     IncidentKind::assignmentChanged,
                     std::string(kKeypadSwapped),
                     after.series + std::string(kSeparator) +
                         (before.device.empty() ? std::string(kAbsent) : isolated(before.device)) +
                         " \u2192 " +
                         (after.device.empty() ? std::string(kAbsent) : isolated(after.device)),
                     positionAt(session, after.from),
                     {},
                     true};
    swaps.push_back(std::move(swap));
  }
  // The swaps were collected slot by slot, but the merge below needs them in order of time.
  std::stable_sort(swaps.begin(), swaps.end(),
                   [](const IncidentRow& a, const IncidentRow& b) { return a.date < b.date; });
  auto nextSwap = swaps.begin();
  for (const Incident& incident : session.events) {
    if (incident.knownKind == IncidentKind::sessionStarted ||
        incident.knownKind == IncidentKind::sessionStopped) {
      continue;
    }
    IncidentRow row{incident.date,
                    incident.knownKind,
                    shownValue(incident.kind),
                    shownValue(incident.detail),
                    incident.location,
                    {},
                    false};
    // Sorted out before the merge, so a status row doesn't bring earlier swaps into the incident
    // list.
    if (isStatusKind(incident.knownKind)) {
      report.statusRows.push_back(std::move(row));
      continue;
    }
    // With "<=" a swap comes ahead of an incident of the same time, so "Keypad swapped" stands
    // before the "Assignment changed" that goes with it. Swaps later than the last incident are
    // added after the loop.
    while (nextSwap != swaps.end() && nextSwap->date <= incident.date) {
      report.incidents.push_back(std::move(*nextSwap++));
    }
    if (incident.knownKind == IncidentKind::disconnected) {
      if (const auto series = incidentKeypad(incident.detail)) {
        // The row gives the context its device and the start of its time in the slot, which keeps
        // out the readings of the device before.
        const KeypadFigures* figures = rowOf(*series, incident);
        row.context =
            dropContext(session, incident, *series, figures ? figures->storedDevice : std::string(),
                        figures ? figures->from : TimePoint{}, noiseMedian, keypadEvents);
      }
    }
    report.incidents.push_back(std::move(row));
  }
  while (nextSwap != swaps.end()) report.incidents.push_back(std::move(*nextSwap++));
  return report;
}

ReportCharts wholeSessionCharts(const RecordedSession& session, const SessionReport& report,
                                PaperSize paper) {
  ReportCharts charts;
  charts.samples = session.frames.size();
  for (std::size_t s = 0; s < kGraphSeries.size(); ++s) {
    // Looked up over all frames, so a series seen only once in the session still counts as
    // present.
    charts.present[s] =
        std::any_of(session.frames.begin(), session.frames.end(),
                    [&](const RadioFrame& f) { return f.traces.contains(kGraphSeries[s].name); });
  }
  // A session up to kChartSpan long keeps its full frames and the marked incidents. A longer one
  // gets columns per window instead, and its `frames` and `markers` stay empty.
  if (report.duration() <= kChartSpan) {
    charts.frames = session.frames;
    for (const Incident& incident : session.events) {
      if (incident.info().marked) charts.markers.push_back(incident);
    }
    return charts;
  }
  for (const auto& [start, end] : chartWindows(report.first, report.last)) {
    const double span = chartSpan(report.duration());
    // The reference lasts only until the next emplace_back may move the windows, so it is taken
    // anew in each round.
    ChartColumns& columns = charts.windows.emplace_back(start, span, chartColumns(paper));
    const TimePoint until = addSeconds(start, span);
    const auto begin =
        std::lower_bound(session.frames.begin(), session.frames.end(), start,
                         [](const RadioFrame& f, TimePoint t) { return f.date < t; });
    // The window's end is included, so a frame exactly at `until` still adds its values. The loop
    // stops at the first later frame, which again needs the frames in order of time.
    for (auto it = begin; it != session.frames.end() && it->date <= until; ++it) {
      for (const auto& [name, reading] : it->traces)
        columns.add(name.view(), it->date, reading.value);
      if (it->nearby) columns.addNearby(it->date, *it->nearby);
    }
  }
  return charts;
}

}  // namespace veltrow::report
