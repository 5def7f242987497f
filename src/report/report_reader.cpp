/*
 * Builds a session report in one pass over the rows, keeping counts and short windows instead of
 * the samples. The session reader calls keypadRow() for a sample's keypad rows, then frame() for
 * that sample, and event() for each incident; finish() then turns what was gathered into rows,
 * figures and charts. Incidents are referred to by their index in events_, which links a drop to
 * the window of frames that resolve() stored for it. readReport() and reportOfBytes() both run
 * this path, and only the first hashes the bytes on the way.
 */
#include "report/report_reader.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>

#include <fmt/format.h>
#include <openssl/evp.h>

#include "model/link.h"
#include "model/platform_texts.h"
#include "model/text.h"
#include "model/utf8.h"
#include "sessionlog/session_source.h"

namespace veltrow::report {
namespace {

constexpr std::size_t kMostRecentFrames = 4096;  // of the last 30 s, for a file of odd times

// Valid UTF-8 is copied unchanged and only other bytes are decoded, so names compared later are in
// one repaired form.
std::string repaired(std::string_view bytes) {
  return isValidUTF8(bytes) ? std::string(bytes) : decodeUTF8(bytes);
}

// The device part of a keypad trace's origin ("device/source").
std::string_view originDevice(std::string_view origin) {
  // The last slash is the one that splits, so a device with a slash in its own text stays whole:
  // "a/b/c" gives "a/b". An origin without a slash is taken as the device itself.
  const std::size_t slash = origin.rfind('/');
  return slash == std::string_view::npos ? origin : origin.substr(0, slash);
}

// The device an incident names after the keypad: "Keypad 1 · C4:… · Judge Pad 1" → "C4:… ·
// Judge Pad 1".
std::string incidentDevice(std::string_view detail, std::string_view series) {
  // `series` must be the start of `detail`; substr throws std::out_of_range if it is longer. A
  // detail that ends after the keypad, or goes on without the separator, gives an empty device.
  const std::string_view rest = detail.substr(series.size());
  if (!rest.starts_with(kSeparator)) return {};
  return std::string(rest.substr(kSeparator.size()));
}

// A percentage written in a text: the digits before the first "%".
std::optional<int> percentIn(std::string_view text) {
  const std::size_t percent = text.find('%');
  if (percent == std::string_view::npos) return std::nullopt;
  // Spaces between the number and the sign are stepped over, so "15 %" and "15%" both give 15.
  std::size_t end = percent;
  while (end > 0 && text[end - 1] == ' ') --end;
  std::size_t start = end;
  while (start > 0 && isAsciiDigit(text[start - 1])) --start;
  // At most three digits also means the sum below can't overflow. "1000%" is refused here, and
  // "101%" by the check on 100.
  if (start == end || end - start > 3) return std::nullopt;
  int value = 0;
  for (std::size_t i = start; i < end; ++i) value = value * 10 + (text[i] - '0');
  if (value > 100) return std::nullopt;
  return value;
}

// The median of counted values, the mean of the middle two rounded for an even count.
template <typename Counts>
std::optional<int> medianOf(const Counts& counts, long long total) {
  // `counts` must ascend by value and `total` must be the sum of its counts. For -60 twice, -55
  // once and -50 once, total is 4: positions 1 and 2 hold -60 and -55, their mean is -57.5, and
  // lround takes halves away from zero to -58.
  if (total == 0) return std::nullopt;
  // The values at positions k and k + 1 (from 0) of the sorted values.
  const auto at = [&](long long k) {
    long long seen = 0;
    for (const auto& entry : counts) {
      seen += entry.second;
      if (seen > k) return entry.first;
    }
    return counts.rbegin()->first;
  };
  const long long middle = total / 2;
  if (total % 2 == 1) return at(middle);
  return static_cast<int>(std::lround((at(middle - 1) + at(middle)) / 2.0));
}

// Points into events_, so it is valid only while no incident is added; finish() adds none.
struct KeypadEvent {
  const Incident* incident;
  std::string series;
};

// The SHA-256 of the bytes as the reader reads them.
class Hasher final : public ReadObserver {
 public:
  // Throwing here leaves no Hasher without a started digest, which bytes() and hex() rely on. The
  // context is freed with the object, also when this constructor throws.
  Hasher() : context_(EVP_MD_CTX_new(), &EVP_MD_CTX_free) {
    if (!context_ || EVP_DigestInit_ex(context_.get(), EVP_sha256(), nullptr) != 1) {
      throw std::runtime_error("SHA-256 is not available");
    }
  }
  // Chunks are expected in ascending order of offset. With next_ at 100 and a chunk at 10000, the
  // gap of 9900 bytes is hashed as zeros in steps of 4096, 4096 and 1708 before the chunk itself.
  void bytes(const char* data, std::size_t n, std::uint64_t offset) override {
    // A hole the reader jumped holds NUL bytes only.
    static const std::array<char, 4096> kZeros{};
    while (next_ < offset) {
      const auto gap =
          static_cast<std::size_t>(std::min<std::uint64_t>(offset - next_, kZeros.size()));
      EVP_DigestUpdate(context_.get(), kZeros.data(), gap);
      next_ += gap;
    }
    EVP_DigestUpdate(context_.get(), data, n);
    next_ = offset + n;
  }
  // Finishes the digest, so call it once and after the last bytes().
  std::string hex() {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(context_.get(), digest, &length);
    std::string out;
    out.reserve(2 * length);
    // Two digits for each byte keep a leading zero: 10 is written "0a", and SHA-256 gives 64
    // characters.
    for (unsigned int i = 0; i < length; ++i) out += fmt::format("{:02x}", digest[i]);
    return out;
  }

 private:
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context_;
  // The offset just after the last byte hashed, zeros of a hole included.
  std::uint64_t next_ = 0;
};

}  // namespace

// The column count is fixed here once, so every chart of the report is built with the same number
// of columns.
ReportReader::ReportReader(PaperSize paper) : paper_(paper), columns_(chartColumns(paper)) {}

void ReportReader::keypadRow(std::string_view keypad, std::string_view device) {
  // Rows come in slot order sample after sample: the keypad after the last one is usually next.
  const std::size_t known = keypads_.size();
  // The hint can be one past the last keypad, and then the search starts at 0. `k` counts the
  // comparisons while `at` wraps round, so each known keypad is tried once and k == known means
  // none matched.
  std::size_t at = keypadHint_ < known ? keypadHint_ : 0;
  std::size_t k = 0;
  for (; k < known; ++k) {
    if (keypads_[at].bytes == keypad) break;
    if (++at == known) at = 0;
  }
  if (k == known) {
    std::string name = repaired(keypad);
    // Bytes repaired to a name already known are the same keypad.
    const auto same = std::find_if(keypads_.begin(), keypads_.end(),
                                   [&](const Keypad& p) { return p.name == name; });
    if (same != keypads_.end()) {
      at = static_cast<std::size_t>(same - keypads_.begin());
    } else {
      // Only the first spelling of the bytes is stored. Another spelling that repairs to the same
      // name misses the quick comparison on every row and is found by its name instead.
      keypads_.push_back(Keypad{std::string(keypad), std::move(name), {}, {}});
      at = keypads_.size() - 1;
    }
  }
  keypadHint_ = at + 1;
  Keypad& pad = keypads_[at];
  // The usual case: the same device bytes as in the keypad's last row, with nothing to repair or
  // allocate. The check for no segments lets a first row with an empty device still start one.
  if (!pad.segments.empty() && pad.deviceBytes == device) return;
  std::string text = repaired(device);
  pad.deviceBytes.assign(device);
  // Different bytes that repair to the same text are no change of device. deviceBytes was updated
  // first, so the next row with these bytes leaves at the quick check.
  if (!pad.segments.empty() && pad.segments.back().device == text) return;
  // A device that comes back after another gets a new segment: A, B, A makes three. finish()
  // groups the keypad runs in the same way and pairs the two by position.
  pad.segments.emplace_back().device = std::move(text);
  segmentsStarted_ = true;
}

// Copies what a drop needs out of recent_, since those frames are discarded as the session goes
// on. It must run before a later frame trims them. A drop with no frame before it still gets an
// entry, with samplesBefore false.
void ReportReader::resolve(const PendingDrop& drop) {
  const TimePoint date = events_[drop.event].date;
  DropWindow window;
  // The recent frames are in file order, which is by date.
  std::size_t end = 0;
  while (end < recent_.size() && recent_[end].date < date) ++end;
  if (end > 0) {
    window.samplesBefore = true;
    const TimePoint from = addSeconds(date, -kContextSeconds);
    std::size_t begin = 0;
    while (begin < end && recent_[begin].date < from) ++begin;
    window.positionAtDrop = recent_[end - 1].position;
    // When every earlier frame is older than the context window, begin equals end and the last
    // frame before the drop gives both positions. The loop below then has nothing to visit, so no
    // readings are kept from that stale frame.
    window.positionBefore = recent_[std::min(begin, end - 1)].position;
    for (std::size_t i = begin; i < end; ++i) {
      const RadioFrame& frame = recent_[i];
      if (const auto it = frame.traces.find(drop.series); it != frame.traces.end()) {
        // The frame's date is kept beside the reading because a carried value has an older date of
        // its own. dropContext needs both: one to leave out time before a swap, the other to tell
        // two measurements apart.
        window.keypad.push_back({frame.date, it->second});
      }
      if (const auto it = frame.traces.find(kWiFiNoiseSeries); it != frame.traces.end()) {
        // Later frames overwrite earlier ones, so the newest noise value in the window is the one
        // left. A frame without noise keeps the value before it.
        window.noise = it->second.value;
      }
      if (frame.nearby) window.advertisers = frame.nearby;
    }
  }
  drops_[drop.event] = std::move(window);
}

void ReportReader::addToCharts(std::map<long long, ChartColumns>& charts, double span,
                               const RadioFrame& frame) {
  // first_ must be set, and frame() does that before it calls here.
  const double at = secondsBetween(*first_, frame.date);
  if (at < 0) return;
  const auto index = static_cast<long long>(std::floor(at / span));
  // A frame on the boundary of two charts is drawn at the end of the one and the start of the
  // next.
  for (long long k : {index - 1, index}) {
    // With a span of 3600 s, a frame at 7200 s has index 2 and goes into charts 1 and 2, while one
    // at 7300 s goes into chart 2 only. The session's first frame, at 0, has no chart before it.
    if (k < 0 || (k == index - 1 && at != static_cast<double>(index) * span)) continue;
    auto it = charts.find(k);
    if (it == charts.end()) {
      // A chart is made by its first frame, so a stretch without samples has no entry; finish()
      // puts an empty chart there.
      it = charts.try_emplace(k, addSeconds(*first_, static_cast<double>(k) * span), span, columns_)
               .first;
    }
    for (const auto& [name, reading] : frame.traces)
      it->second.add(name.view(), frame.date, reading.value);
    if (frame.nearby) it->second.addNearby(frame.date, *frame.nearby);
  }
}

// Waiting drops are resolved first, while recent_ still ends before this frame. The date range is
// updated next because the charts and the limits on what is kept are measured from it. The frame
// joins recent_ last.
void ReportReader::frame(RadioFrame& frame) {
  // The drops before this frame have seen every frame before them.
  std::erase_if(pending_, [&](const PendingDrop& drop) {
    // A drop later than this frame goes on waiting. One with the same date is resolved now, since
    // only frames strictly before it count.
    if (events_[drop.event].date > frame.date) return false;
    resolve(drop);
    return true;
  });
  ++frames_;
  // The range is the minimum and maximum of the dates, so a frame whose date steps back can't
  // shorten it.
  if (!first_ || frame.date < *first_) first_ = frame.date;
  if (!last_ || frame.date > *last_) last_ = frame.date;
  // A device's first row is in this frame: where the laptop was when it came into the slot.
  if (segmentsStarted_) {
    for (Keypad& pad : keypads_) {
      if (!pad.segments.empty() && !pad.segments.back().placed) {
        pad.segments.back().position = frame.position;
        pad.segments.back().placed = true;
      }
    }
    segmentsStarted_ = false;
  }

  // Each measurement once: a value carried into later frames repeats its date and origin.
  for (Keypad& pad : keypads_) {
    if (pad.segments.empty()) continue;
    Segment& segment = pad.segments.back();
    const auto it = frame.traces.find(pad.name);
    if (it == frame.traces.end()) {
      // After a gap even a reading with the same date and origin counts as a new one.
      segment.previous.reset();
      continue;
    }
    const TraceReading& value = it->second;
    if (!segment.device.empty()) {
      // The origin is split and compared only when it differs from the last one checked, which
      // spares the work on long runs of frames from one source.
      if (!(segment.checkedOrigin == value.origin) || segment.checkedOrigin.view().empty()) {
        segment.checkedOrigin = value.origin;
        segment.originMatches = originDevice(value.origin.view()) == segment.device;
      }
      // A reading still attributed to another device, as can happen just after a swap, must not
      // enter this device's counts.
      if (!segment.originMatches) continue;
    }
    if (segment.previous && segment.previous->date == value.date &&
        segment.previous->origin == value.origin) {
      continue;
    }
    auto& counts = segment.counts;
    // The counts stay sorted by value, which medianOf() needs and which lets finish() take the
    // lowest and highest from the two ends.
    const auto at = std::lower_bound(counts.begin(), counts.end(), value.value,
                                     [](const auto& entry, int v) { return entry.first < v; });
    if (at != counts.end() && at->first == value.value) {
      ++at->second;
    } else {
      counts.insert(at, {value.value, 1});
    }
    // Always the sum of the counts, the total that medianOf() expects.
    ++segment.values;
    segment.previous = Measured{value.date, value.origin};
  }
  if (const auto it = frame.traces.find(kWiFiNoiseSeries); it != frame.traces.end()) {
    const TraceReading& value = it->second;
    if (!noisePrevious_ || noisePrevious_->date != value.date ||
        !(noisePrevious_->origin == value.origin)) {
      ++noise_[value.value];
      noisePrevious_ = Measured{value.date, value.origin};
    }
  } else {
    noisePrevious_.reset();
  }
  // Once every graph series has been seen, later frames skip the lookups.
  if (presentCount_ < present_.size()) {
    for (std::size_t s = 0; s < kGraphSeries.size(); ++s) {
      if (!present_[s] && frame.traces.contains(kGraphSeries[s].name)) {
        present_[s] = true;
        ++presentCount_;
      }
    }
  }

  const double seen = secondsBetween(*first_, *last_);
  // Past the limit the frames are dropped for good, because the span seen never shrinks. A session
  // of exactly kChartSpan keeps them, which matches the choice in finish(); hours_ follows the
  // same rule with kLongChartSpan.
  if (keepFrames_ && seen > kChartSpan) {
    keepFrames_ = false;
    shortFrames_ = {};
  }
  if (keepFrames_) shortFrames_.push_back(frame);
  if (keepHours_ && seen > kLongChartSpan) {
    keepHours_ = false;
    hours_.clear();
  }
  if (keepHours_) addToCharts(hours_, kChartSpan, frame);
  addToCharts(days_, kLongChartSpan, frame);

  // The frames of the last 30 s, and the one before them, for the drops to come.
  recent_.push_back(frame);
  const TimePoint from = addSeconds(frame.date, -kContextSeconds);
  // The front frame goes only when the one after it is also older than the window, so one earlier
  // frame remains. With frames at 0, 10 and 50 s and a 30 s window, 0 goes and 10 stays. That
  // frame gives the position for a drop after a long silence. The cap bounds the queue when dates
  // barely advance.
  while (recent_.size() > 1 && (recent_[1].date < from || recent_.size() > kMostRecentFrames)) {
    recent_.pop_front();
  }
}

void ReportReader::event(Incident&& event) {
  // Stored before anything else, since a drop is known by its index here; a pointer would not
  // survive the vector's growth.
  events_.push_back(std::move(event));
  const Incident& added = events_.back();
  if (added.knownKind != IncidentKind::disconnected) return;
  if (auto series = incidentKeypad(added.detail)) {
    PendingDrop drop{events_.size() - 1, std::move(*series)};
    // A drop written after a later frame has every frame before it already.
    if (last_ && added.date <= *last_) {
      resolve(drop);
    } else {
      // Waits until a frame arrives that is not earlier than the drop, or until finish().
      pending_.push_back(std::move(drop));
    }
  }
}

void ReportReader::join(std::span<SessionConsumer* const>) {
  throw std::logic_error("the session report is read in one part");
}

std::optional<int> ReportReader::strengthMedian(const Segment& segment) const {
  return medianOf(segment.counts, segment.values);
}

// Call it once, after the last row: it moves the frames and charts out of the reader. Keypad rows
// are built first, then incidents are counted on them, and swaps and drop contexts are read from
// the finished rows.
StreamedReport ReportReader::finish(SessionTotals&& totals, const ReportSource& source) {
  // Drops after the last frame are still waiting and need recent_, so this comes before it is
  // cleared.
  for (const PendingDrop& drop : pending_) resolve(drop);
  pending_.clear();
  recent_.clear();

  StreamedReport out;
  SessionReport& report = out.report;
  report.fileName = source.file.filename().string();
  report.sha256 = source.sha256;
  report.notice = totals.notice;
  if (first_) report.first = *first_;
  if (last_) report.last = *last_;
  std::error_code error;
  // Both folders are made canonical before they are compared, so links and ".." in a path don't
  // matter. The computer is named only if the file lies directly in one of the local session
  // folders.
  const std::filesystem::path folder = std::filesystem::weakly_canonical(
      std::filesystem::absolute(source.file, error).parent_path(), error);
  for (const auto& local : source.localSessionFolders) {
    std::error_code ignored;
    if (!error && !source.computerName.empty() &&
        std::filesystem::weakly_canonical(local, ignored) == folder && !ignored) {
      report.computer = source.computerName;
    }
  }
  const std::vector<KeypadRun>& keypadRuns = totals.keypadRuns;

  // The keypad rows: one per device within its slot, from the slot's sample rows; a keypad
  // only incidents name gets a row of its own.
  std::vector<std::string> names;
  for (const KeypadRun& run : keypadRuns) {
    if (std::find(names.begin(), names.end(), run.keypad) == names.end())
      names.push_back(run.keypad);
  }
  std::vector<KeypadEvent> keypadEvents;
  for (const Incident& incident : events_) {
    if (incident.knownKind == IncidentKind::positionMarked) {
      report.positions.push_back({incident.date, incident.location});
    }
    if (incident.knownKind == IncidentKind::weakSignal) report.hasWeakSignal = true;
    if (incident.knownKind == IncidentKind::lowBattery) report.hasLowBattery = true;
    if (incident.knownKind == IncidentKind::missedPressReported) report.hasMissedPresses = true;
    if (auto series = incidentKeypad(incident.detail)) {
      if (std::find(names.begin(), names.end(), *series) == names.end()) names.push_back(*series);
      keypadEvents.push_back({&incident, std::move(*series)});
    }
  }
  // Date order lets the search for a battery level stop early and makes the first match for a
  // keypad its earliest incident. Incidents of the same date keep their file order.
  std::stable_sort(keypadEvents.begin(), keypadEvents.end(),
                   [](const KeypadEvent& a, const KeypadEvent& b) {
                     return a.incident->date < b.incident->date;
                   });
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return naturalCompare(a, b) < 0; });

  // The strength counts of each keypad row, in the order of the rows.
  std::vector<const Segment*> segmentOf;
  for (const std::string& name : names) {
    const std::size_t slotStart = report.keypads.size();
    // Runs of one device in a row make one keypad row; a swap starts the next.
    struct DeviceRuns {
      std::vector<const KeypadRun*> runs;
    };
    std::vector<DeviceRuns> devices;
    for (const KeypadRun& run : keypadRuns) {
      if (run.keypad != name) continue;
      // Only neighbouring runs are joined, so A, A, B, A gives three rows. A group gets its first
      // run at once, so front() and back() below are always valid.
      if (devices.empty() || devices.back().runs.back()->device != run.device)
        devices.emplace_back();
      devices.back().runs.push_back(&run);
    }
    const auto pad = std::find_if(keypads_.begin(), keypads_.end(),
                                  [&](const Keypad& p) { return p.name == name; });
    for (std::size_t d = 0; d < devices.size(); ++d) {
      const DeviceRuns& device = devices[d];
      KeypadFigures figures;
      figures.series = name;
      figures.device = shownValue(device.runs.front()->device);
      figures.storedDevice = device.runs.front()->device;
      figures.from = device.runs.front()->first;
      figures.to = device.runs.back()->last;
      // Set by a connected, unknown or disconnected run. It keeps a device with nothing but a
      // signal or blank readings from being called never connected.
      bool paired = false;
      // An outage: from the first sample not connected that leads to a "Disconnected" one, to
      // the next connected sample, or to the device's last sample.
      std::optional<TimePoint> notConnectedSince;
      bool sawDisconnected = false;
      // Runs of unknown at 0 s, disconnected at 5 s and connected at 20 s make one outage of 20 s,
      // counted from the unknown run. Without the disconnected run there is none. Between equal
      // lengths, an outage still open at the end is the one reported. The state is reset even when
      // nothing was counted.
      const auto endOutage = [&](TimePoint to, bool open) {
        if (notConnectedSince && sawDisconnected) {
          ++figures.outages;
          const double length = secondsBetween(*notConnectedSince, to);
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
      // At least one second, so a session with a single sample doesn't divide by zero.
      const double duration = std::max(1.0, report.duration());
      const auto column = [&](TimePoint t) {
        // Half of the duration falls at half of the columns. The session's last moment would land
        // one past the end and is held in the last column; a time before the start goes to column
        // 0.
        const double at = secondsBetween(report.first, t) / duration * kStripColumns;
        return std::clamp<std::size_t>(static_cast<std::size_t>(std::max(0.0, at)), 0,
                                       kStripColumns - 1);
      };
      for (std::size_t r = 0; r < device.runs.size(); ++r) {
        const KeypadRun& run = *device.runs[r];
        // A run's state holds until the device's next run begins.
        const TimePoint until = r + 1 < device.runs.size() ? device.runs[r + 1]->first : run.last;
        const auto link = linkFromText(run.connection);
        // Whatever is not connected, unknown, signal only or blank is drawn as down. The last
        // column is included in the loop below, so even a run of one sample marks a column.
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
          endOutage(run->first, false);
          continue;
        }
        if (link == Link::unknown) {
          figures.unconfirmed += run->samples;
          paired = true;
        } else if (link == Link::signalOnly) {
          figures.signalOnly += run->samples;
        } else if (run->connection.empty()) {
          figures.noReading += run->samples;
        } else if (link == Link::disconnected) {
          sawDisconnected = true;
          paired = true;
        }
        // A blank or signal-only run can also begin the stretch; whether it counts as an outage is
        // known only when it ends. Later runs leave the start alone.
        if (!notConnectedSince) notConnectedSince = run->first;
      }
      // Does nothing if the device's last run was connected, since that run has already closed the
      // stretch.
      endOutage(figures.to, true);
      figures.neverConnected = paired && figures.connected == 0;
      // Each row added here needs exactly one entry in segmentOf, because later loops use the same
      // index for both. The entry is null when no segment matches the row.
      report.keypads.push_back(std::move(figures));
      // The rows' segments in the same order: a change of device starts both.
      segmentOf.push_back(pad != keypads_.end() && d < pad->segments.size() ? &pad->segments[d]
                                                                            : nullptr);
    }
    if (report.keypads.size() == slotStart) {
      // Named by incidents only: no samples to count.
      KeypadFigures figures;
      figures.series = name;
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
      segmentOf.push_back(nullptr);
    }
    const std::size_t slotEnd = report.keypads.size();
    for (std::size_t i = slotStart; i < slotEnd; ++i) {
      // Every row of a slot that held more than one device is marked, the first one included.
      report.keypads[i].swapped = slotEnd - slotStart > 1;
    }
  }

  // The keypad row an incident belongs to: of its slot, the row of the device it names that
  // had begun by then, else the row whose time it falls in.
  const auto rowOf = [&report](const std::string& series,
                               const Incident& incident) -> KeypadFigures* {
    const std::string device = incidentDevice(incident.detail, series);
    KeypadFigures* byDevice = nullptr;
    KeypadFigures* byTime = nullptr;
    for (KeypadFigures& k : report.keypads) {
      if (k.series != series) continue;
      // Rows of a slot are in time order, so the last one begun by then wins. With rows from 10:00
      // and 10:30, an incident at 10:40 goes to the second and one at 10:20 to the first. An
      // incident before both goes to the first.
      if (!byTime || k.from <= incident.date) byTime = &k;
      if (k.storedDevice == device && (!byDevice || k.from <= incident.date)) byDevice = &k;
    }
    return byDevice ? byDevice : byTime;
  };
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
  for (std::size_t i = 0; i < report.keypads.size(); ++i) {
    const Segment* segment = segmentOf[i];
    // Without a counted value the strength figures stay unset, and the ends of the empty counts
    // are never read.
    if (!segment || segment->values == 0) continue;
    KeypadFigures& figures = report.keypads[i];
    figures.lowest = segment->counts.front().first;
    figures.highest = segment->counts.back().first;
    figures.median = strengthMedian(*segment);
  }

  long long noiseValues = 0;
  for (const auto& entry : noise_) noiseValues += entry.second;
  const std::optional<int> noiseMedian = medianOf(noise_, noiseValues);
  std::vector<IncidentRow> swaps;
  for (std::size_t i = 1; i < report.keypads.size(); ++i) {
    const KeypadFigures& before = report.keypads[i - 1];
    const KeypadFigures& after = report.keypads[i];
    // Rows of one slot lie next to each other, so each neighbouring pair with the same series is
    // one swap: three rows give two. The swap is dated at the new device's first sample.
    if (before.series != after.series) continue;
    IncidentRow swap{after.from,
                     IncidentKind::assignmentChanged,
                     std::string(kKeypadSwapped),
                     after.series + std::string(kSeparator) +
                         (before.device.empty() ? std::string(kAbsent) : isolated(before.device)) +
                         " \u2192 " +
                         (after.device.empty() ? std::string(kAbsent) : isolated(after.device)),
                     segmentOf[i] ? segmentOf[i]->position : std::string(),
                     {},
                     true};
    swaps.push_back(std::move(swap));
  }
  // Swaps were collected slot by slot and need date order before they can be merged into the
  // incidents.
  std::stable_sort(swaps.begin(), swaps.end(),
                   [](const IncidentRow& a, const IncidentRow& b) { return a.date < b.date; });

  // The context of a drop of `device` (of its time in the slot from `since`): only its own
  // values count, never those of the device before a swap.
  const auto dropContext = [&](std::size_t index, const std::string& series,
                               std::string_view device, TimePoint since) {
    const Incident& drop = events_[index];
    DropContext context;
    context.noiseMedian = noiseMedian;
    // A drop without frames before it gets the session's median noise and nothing else.
    const auto found = drops_.find(index);
    if (found == drops_.end() || !found->second.samplesBefore) return context;
    const DropWindow& window = found->second;
    context.samplesBefore = true;
    context.positionAtDrop = window.positionAtDrop;
    context.positionBefore = window.positionBefore;
    context.noise = window.noise;
    context.advertisers = window.advertisers;
    const TraceReading* first = nullptr;
    const TraceReading* last = nullptr;
    for (const Reading& reading : window.keypad) {
      if (reading.frame < since) continue;
      // A reading may still carry the previous device's origin after the swap, so the time check
      // alone is not enough. An empty device accepts any origin.
      if (!device.empty() && originDevice(reading.value.origin.view()) != device) continue;
      if (!first) first = &reading.value;
      last = &reading.value;
    }
    // The newest reading is the strength, and the trend is newest minus oldest: -60 followed by
    // -72 gives -12.
    if (last) context.strength = last->value;
    // A trend needs two measurements, not one value carried into later frames.
    if (first && last && first->date != last->date) context.trend = last->value - first->value;
    for (const KeypadEvent& event : keypadEvents) {
      // The break relies on the date order of keypadEvents. Later incidents overwrite earlier
      // ones, and a text without a readable percentage leaves the level as it was.
      if (event.incident->date > drop.date) break;
      if (event.series != series || event.incident->knownKind != IncidentKind::lowBattery) continue;
      if (const auto level = percentIn(event.incident->detail)) context.battery = level;
    }
    // The "Battery %" of the keypad's own rows up to the drop.
    for (const KeypadRun& run : keypadRuns) {
      // Stopping here needs the runs in order of their first sample. A level found in the runs
      // replaces one read from an incident's text.
      if (run.first > drop.date) break;
      if (run.keypad == series && run.battery && (device.empty() || run.device == device)) {
        context.battery = run.battery;
      }
    }
    return context;
  };

  auto nextSwap = swaps.begin();
  for (std::size_t index = 0; index < events_.size(); ++index) {
    const Incident& incident = events_[index];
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
    // Status rows go to a list of their own and don't move the swaps forward, so swaps are placed
    // only among the incidents.
    if (isStatusKind(incident.knownKind)) {
      report.statusRows.push_back(std::move(row));
      continue;
    }
    // A swap of the same date as an incident comes before it. Swaps later than the last incident
    // are added after the loop.
    while (nextSwap != swaps.end() && nextSwap->date <= incident.date) {
      report.incidents.push_back(std::move(*nextSwap++));
    }
    if (incident.knownKind == IncidentKind::disconnected) {
      if (const auto series = incidentKeypad(incident.detail)) {
        const KeypadFigures* figures = rowOf(*series, incident);
        // The start of the row limits the readings to this device's present stay in the slot, even
        // if it had been there before.
        row.context = dropContext(index, *series, figures ? figures->storedDevice : std::string(),
                                  figures ? figures->from : TimePoint{});
      }
    }
    report.incidents.push_back(std::move(row));
  }
  while (nextSwap != swaps.end()) report.incidents.push_back(std::move(*nextSwap++));

  ReportCharts& charts = out.charts;
  charts.samples = frames_;
  charts.present = present_;
  // The limits here must agree with those in frame(), which has by then discarded whatever a
  // longer session doesn't use.
  if (report.duration() <= kChartSpan) {
    charts.frames = std::move(shortFrames_);
    for (const Incident& incident : events_) {
      if (incident.info().marked) charts.markers.push_back(incident);
    }
  } else {
    // The chosen map and chartSpan() must stand for the same length: hours_ was filled with
    // kChartSpan, days_ with kLongChartSpan.
    std::map<long long, ChartColumns>& kept = report.duration() <= kLongChartSpan ? hours_ : days_;
    const double span = chartSpan(report.duration());
    const auto windows = chartWindows(report.first, report.last);
    for (std::size_t w = 0; w < windows.size(); ++w) {
      // Window w covers the same stretch as key w in addToCharts(), both counted from the
      // session's start. A missing key becomes an empty chart, so there is one chart for each
      // window.
      const auto it = kept.find(static_cast<long long>(w));
      charts.windows.push_back(it != kept.end() ? std::move(it->second)
                                                : ChartColumns(windows[w].first, span, columns_));
    }
  }
  return out;
}

namespace {

std::variant<StreamedReport, GraphReadError> finished(StreamResult&& result, ReportSource source) {
  if (auto* error = std::get_if<GraphReadError>(&result)) return std::move(*error);
  auto& streamed = std::get<StreamedSession>(result);
  // The cast holds because both callers pass a factory that makes a ReportReader; a different
  // consumer would make it undefined behaviour.
  return static_cast<ReportReader&>(*streamed.consumer).finish(std::move(streamed.totals), source);
}

}  // namespace

std::variant<StreamedReport, GraphReadError> readReport(const std::filesystem::path& file,
                                                        const ReportSource& source,
                                                        PaperSize paper) {
  Hasher hasher;
  StreamResult result = streamSessionInOne(
      file, [paper] { return std::make_unique<ReportReader>(paper); }, hasher);
  // The hash is complete only after streaming has returned. It goes into a copy, as the caller's
  // source is const and its own sha256 is replaced.
  ReportSource hashed = source;
  hashed.sha256 = hasher.hex();
  return finished(std::move(result), std::move(hashed));
}

std::variant<StreamedReport, GraphReadError> reportOfBytes(std::string_view bytes,
                                                           const ReportSource& source,
                                                           PaperSize paper) {
  return finished(streamBytes(bytes, [paper] { return std::make_unique<ReportReader>(paper); }),
                  source);
}

}  // namespace veltrow::report
