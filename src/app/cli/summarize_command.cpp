/*
 * Reduces a recorded session to counts, extremes and means per series and renders them as text or
 * JSON. One consumer does the counting for both sources: a session in memory is pushed through it
 * frame by frame, while a file or byte buffer is streamed into consumers made by a factory, which
 * can be joined. Disconnects, lowest battery and the notice come from the session's totals, so
 * they enter only when the summary is built. The command takes its files in order and goes on to
 * the next after one that fails.
 */
#include "app/cli/summarize_command.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <nlohmann/json.hpp>
#include <ostream>
#include <unordered_map>
#include <vector>

#include "app/cli/exit_status.h"
#include "app/cli/text_table.h"
#include "model/text.h"
#include "sessionlog/internet_time.h"
#include "sessionlog/radio_frame.h"
#include "sessionlog/session_stream.h"

namespace veltrow::cli {
namespace {

// A series' position here is also its index in known_ and its place in the printed summary, so a
// change of order shows in the output.
constexpr std::array<std::string_view, 8> kKnownSeries = {
    kKeypadSeries[0], kKeypadSeries[1], kKeypadSeries[2],  kKeypadSeries[3],
    kKeypadSeries[4], kKeypadSeries[5], kWiFiSignalSeries, kWiFiNoiseSeries};

// Running aggregates of one series. While points is 0 the extremes are placeholders and no
// readings. Values -40, -60 and -50 leave points 3, sum -150, minimum -60 and maximum -40, for a
// mean of -50.
struct Accumulator {
  std::int64_t points = 0;
  std::int64_t sum = 0;  // exact: the mean matches a plain sum divided by the count
  int minimum = 0;
  int maximum = 0;

  void add(int value) {
    // The first value sets both extremes; compared with the initial 0 instead, a series of
    // negative dBm values would keep a maximum of 0.
    if (points == 0) {
      minimum = maximum = value;
    } else {
      minimum = std::min(minimum, value);
      maximum = std::max(maximum, value);
    }
    ++points;
    sum += value;
  }

  // Merges aggregates counted apart. An empty side is skipped or replaced, as its zeros would pass
  // for readings. Adding sums and counts keeps the mean exact: -150 over 3 and -70 over 1 give
  // -220 over 4, which is -55, while averaging the two means would give -60.
  void add(const Accumulator& other) {
    if (other.points == 0) return;
    if (points == 0) {
      *this = other;
      return;
    }
    minimum = std::min(minimum, other.minimum);
    maximum = std::max(maximum, other.maximum);
    points += other.points;
    sum += other.sum;
  }

  SeriesSummary summary(std::string name) const {
    SeriesSummary s{
        .name = std::move(name), .points = points, .minimum = minimum, .maximum = maximum};
    // Without points the mean stays 0, which avoids a division of zero by zero.
    if (points > 0) s.mean = static_cast<double>(sum) / static_cast<double>(points);
    return s;
  }
};

// Callers format the value in either case; without points it is dropped here, so the placeholder
// zeros do not show as readings.
std::string dash(const SeriesSummary& s, std::string value) {
  return s.points > 0 ? std::move(value) : std::string(kAbsent);
}

// Takes the frames and events as the reader makes them and keeps only the aggregates of each
// series, so that memory does not grow with the file.
class SummaryConsumer final : public SessionConsumer {
 public:
  void frame(RadioFrame& frame) override { add(frame); }

  void add(const RadioFrame& frame) {
    // frames_ still excludes this frame, so 0 means that no date is held yet. Comparing dates,
    // rather than taking the first and latest frame, gives the right range even when frames come
    // out of date order.
    if (frames_ == 0 || frame.date < first_) first_ = frame.date;
    if (frames_ == 0 || last_ < frame.date) last_ = frame.date;
    ++frames_;
    // Only ever grows, so a shorter frame does not discard what is remembered for the later
    // places.
    if (places_.size() < frame.traces.size()) places_.resize(frame.traces.size());
    std::size_t at = 0;
    for (const auto& [name, trace] : frame.traces) {
      const std::string_view text = name;
      Place& place = places_[at++];
      // An unchanged address at this place skips both the hash lookup and the comparison of names.
      // Equal names at different addresses get an entry each in byText_ but share one target,
      // since the target is found by content.
      if (place.target == nullptr || place.text != text.data()) {
        Known& known = byText_[text.data()];
        if (known.target == nullptr) {
          // Holding the text keeps its address from being reused by another name while the
          // table knows it.
          known.name = name;
          const auto it = std::find(kKnownSeries.begin(), kKnownSeries.end(), text);
          known.target = it != kKnownSeries.end()
                             ? &known_[static_cast<std::size_t>(it - kKnownSeries.begin())]
                             : &others_[std::string(text)];
        }
        place = Place{text.data(), known.target};
      }
      place.target->add(trace.value);
    }
  }

  void event(Incident&& event) override {
    ++events_;
    // Every event counts towards the total, but only missed presses are broken down by keypad.
    if (event.knownKind != IncidentKind::missedPressReported) return;
    const std::string_view detail = event.detail;
    // Without a separator find gives npos and substr keeps the whole detail, so a plain "Keypad 3"
    // counts under "Keypad 3".
    ++missedPresses_[std::string(detail.substr(0, detail.find(kSeparator)))];
  }

  void join(std::span<SessionConsumer* const> later) override {
    for (SessionConsumer* consumer : later) {
      // The cast needs every joined consumer to be a SummaryConsumer, which holds as long as
      // makeSummary is the factory of the stream.
      const auto& part = static_cast<const SummaryConsumer&>(*consumer);
      // A part without frames has only default dates, which must not take part in the comparison.
      if (part.frames_ > 0) {
        if (frames_ == 0 || part.first_ < first_) first_ = part.first_;
        if (frames_ == 0 || last_ < part.last_) last_ = part.last_;
      }
      // Raised after the dates, because the tests above read frames_ == 0 as "no date held yet".
      frames_ += part.frames_;
      events_ += part.events_;
      for (std::size_t i = 0; i < known_.size(); ++i) known_[i].add(part.known_[i]);
      // Merged by name, so the address tables of the parts are not needed here; they only speed up
      // each part's own lookups.
      for (const auto& [name, accumulator] : part.others_) others_[name].add(accumulator);
      for (const auto& [keypad, count] : part.missedPresses_) missedPresses_[keypad] += count;
    }
  }

  SessionSummary summary(const SessionTotals& totals) const {
    SessionSummary summary;
    summary.frames = frames_;
    summary.events = events_;
    summary.disconnects = totals.disconnects;
    summary.notice = totals.notice;
    summary.first = first_;
    summary.last = last_;
    // Known series are listed even without points, so their rows are the same for every session.
    for (std::size_t i = 0; i < kKnownSeries.size(); ++i) {
      summary.series.push_back(known_[i].summary(std::string(kKnownSeries[i])));
    }
    std::vector<SeriesSummary> extra;
    for (const auto& [name, accumulator] : others_) extra.push_back(accumulator.summary(name));
    // The map yields byte order, in which a name ending in 10 comes before the same name ending in
    // 2; natural order puts the 2 first.
    std::stable_sort(extra.begin(), extra.end(),
                     [](const SeriesSummary& a, const SeriesSummary& b) {
                       return naturalCompare(a.name, b.name) < 0;
                     });
    summary.series.insert(summary.series.end(), extra.begin(), extra.end());
    summary.lowestBattery = totals.lowestBattery;
    summary.missedPresses = missedPresses_;
    return summary;
  }

 private:
  std::int64_t frames_ = 0;
  std::int64_t events_ = 0;
  TimePoint first_{};
  TimePoint last_{};
  std::array<Accumulator, kKnownSeries.size()> known_{};
  // Known and Place point into this map and into known_. Map nodes stay where they are when others
  // are added, so those pointers hold while this object lives; a member-wise copy of the consumer
  // would still point into the original.
  std::map<std::string, Accumulator, std::less<>> others_;
  // The frames share their series' name texts, so each distinct text is looked up once and
  // then found by its address; and a series usually keeps its place in the frame from one frame
  // to the next, so the address last seen at a place is tried before the table.
  struct Known {
    SharedText name;
    Accumulator* target = nullptr;
  };
  std::unordered_map<const char*, Known> byText_;
  struct Place {
    const char* text = nullptr;
    Accumulator* target = nullptr;
  };
  std::vector<Place> places_;
  std::map<std::string, int, std::less<>> missedPresses_;
};

}  // namespace

// Uses the same consumer as the streamed path, so both count by the same rules. Each event is
// copied because event() takes an rvalue and the session is const.
SessionSummary summarize(const RecordedSession& session) {
  SummaryConsumer consumer;
  for (const RadioFrame& frame : session.frames) consumer.add(frame);
  for (const Incident& event : session.events) consumer.event(Incident(event));
  SessionTotals totals;
  totals.disconnects = session.disconnects;
  totals.lowestBattery = session.lowestBattery;
  totals.notice = session.notice;
  return consumer.summary(totals);
}

namespace {

std::unique_ptr<SessionConsumer> makeSummary() {
  return std::make_unique<SummaryConsumer>();
}

// Both callers stream with makeSummary, which is what makes the cast of the resulting consumer
// valid.
std::variant<SessionSummary, GraphReadError> summaryOf(StreamResult&& result) {
  if (auto* error = std::get_if<GraphReadError>(&result)) return std::move(*error);
  const auto& streamed = std::get<StreamedSession>(result);
  return static_cast<const SummaryConsumer&>(*streamed.consumer).summary(streamed.totals);
}

}  // namespace

std::variant<SessionSummary, GraphReadError> summarizeFile(const std::filesystem::path& file) {
  return summaryOf(streamSession(file, makeSummary));
}

std::variant<SessionSummary, GraphReadError> summarizeBytes(std::string_view bytes,
                                                            std::size_t parts,
                                                            std::size_t piece) {
  return summaryOf(streamBytes(bytes, makeSummary, parts, piece));
}

std::string summaryText(const SessionSummary& summary) {
  std::string out;
  out += fmt::format("Frames: {}\n", summary.frames);
  out += fmt::format("First frame: {}\n", internetTime(summary.first));
  out += fmt::format("Last frame: {}\n", internetTime(summary.last));
  out += fmt::format("Events: {}\n", summary.events);
  out += fmt::format("Disconnects: {}\n", summary.disconnects);
  out += "\n";
  std::vector<std::vector<std::string>> rows{
      {"Series", "Points", "Min dBm", "Mean dBm", "Max dBm"}};
  for (const SeriesSummary& s : summary.series) {
    rows.push_back({terminalText(s.name), std::to_string(s.points), dash(s, std::to_string(s.minimum)),
                    dash(s, fmt::format("{:.1f}", s.mean)), dash(s, std::to_string(s.maximum))});
  }
  out += layoutColumns(rows, {Align::left, Align::right, Align::right, Align::right, Align::right});

  if (!summary.lowestBattery.empty() || !summary.missedPresses.empty()) {
    // Joins the two maps by keypad, so one found in either gets a row. Battery {Keypad 1: 80} with
    // missed presses {Keypad 1: 2, Unknown keypad: 1} gives 80 and 2 for the first, the absent
    // mark and 1 for the second.
    std::map<std::string, std::pair<std::string, std::string>, std::less<>> keypads;
    for (const auto& [name, level] : summary.lowestBattery) {
      keypads[name] = {fmt::format("{}", level), "0"};
    }
    for (const auto& [name, count] : summary.missedPresses) {
      // try_emplace leaves an entry with a battery level untouched; only a keypad new to the table
      // starts with the absent mark.
      auto [it, added] = keypads.try_emplace(name, std::string(kAbsent), "0");
      it->second.second = std::to_string(count);
    }
    std::vector<std::pair<std::string, std::pair<std::string, std::string>>> ordered(
        keypads.begin(), keypads.end());
    std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) {
      return naturalCompare(a.first, b.first) < 0;
    });
    std::vector<std::vector<std::string>> table{{"Keypad", "Lowest battery %", "Missed presses"}};
    for (const auto& [name, values] : ordered)
      table.push_back({terminalText(name), values.first, values.second});
    out += "\n";
    out += layoutColumns(table, {Align::left, Align::right, Align::right});
  }
  if (!summary.notice.empty()) out += "\n" + summary.notice + "\n";
  return out;
}

std::string summaryJson(const SessionSummary& summary, const std::optional<std::string>& file) {
  nlohmann::ordered_json series = nlohmann::ordered_json::object();
  for (const SeriesSummary& s : summary.series) {
    // Leaves out the series whose minimum, maximum and mean would be placeholder zeros.
    if (s.points == 0) continue;
    series[s.name] = {
        {"points", s.points}, {"min", s.minimum}, {"mean", s.mean}, {"max", s.maximum}};
  }
  nlohmann::ordered_json document = nlohmann::ordered_json::object();
  if (file) document["file"] = *file;
  document["frames"] = summary.frames;
  document["events"] = summary.events;
  document["disconnects"] = summary.disconnects;
  document["first"] = internetTime(summary.first);
  document["last"] = internetTime(summary.last);
  document["series"] = std::move(series);
  if (!summary.lowestBattery.empty()) document["lowestBattery"] = summary.lowestBattery;
  if (!summary.missedPresses.empty()) document["missedPresses"] = summary.missedPresses;
  if (!summary.notice.empty()) document["notice"] = summary.notice;
  // Indent -1 keeps the object on one line, so several files give one object per line. The replace
  // handler puts U+FFFD for invalid UTF-8, for instance in a file name, where the default handler
  // would throw.
  return document.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

int summarizeCommand(const SummarizeOptions& options, std::ostream& out, std::ostream& err) {
  // With several files every result and every message names its file; one file prints as
  // it always has.
  const bool several = options.files.size() > 1;
  int status = kExitSuccess;
  bool first = true;
  for (const std::string& file : options.files) {
    // The result is complete before anything is printed, so a file that fails halfway leaves no
    // partial summary on out.
    const auto result = summarizeFile(file);
    if (const auto* error = std::get_if<GraphReadError>(&result)) {
      if (several) err << file << ": ";
      err << error->description << "\n";
      // std::max keeps the highest status so far, so a later file that succeeds does not hide an
      // earlier failure.
      status = std::max(status, error->domain == kFileDomain ? kExitUsage : kExitFailure);
      continue;
    }
    const SessionSummary& summary = std::get<SessionSummary>(result);
    if (options.json) {
      out << summaryJson(summary, several ? std::optional(file) : std::nullopt);
    } else {
      // first stays true past files that failed, so the blank line comes only between printed
      // summaries.
      if (several) out << (first ? "" : "\n") << terminalText(file) << "\n";
      out << summaryText(summary);
    }
    first = false;
  }
  return status;
}

}  // namespace veltrow::cli
