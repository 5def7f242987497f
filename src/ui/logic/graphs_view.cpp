/*
 * Decides which frames and events the graphs page shows, over what span of time, and where they
 * fall on the charts. The loading, scrubbing and duration functions change a GraphState;
 * graphsView() derives a view from it, and the chart functions work from that view alone. For a
 * recording with an outline, framesToRead() names the span still needed and finishFrames() stores
 * what was read for it. A view points at frames and events owned by the state or the caller, so it
 * must be rebuilt after these are replaced.
 */
#include "ui/logic/graphs_view.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/monitor.h"
#include "model/platform_texts.h"
#include "model/text.h"
#include "model/words.h"

namespace veltrow {

namespace {

// The frames and events the page shows: the recording's, or the engine's live ones.
struct Source {
  std::vector<const RadioFrame*> frames;
  std::vector<const Incident*> events;
};

Source sourceOf(const GraphState& state, const std::deque<RadioFrame>& frames,
                const std::deque<Incident>& events) {
  Source source;
  // A recording replaces both live lists, even if it has no frames or events of its own.
  if (state.archive) {
    for (const RadioFrame& f : state.archive->frames) source.frames.push_back(&f);
    for (const Incident& e : state.archive->events) source.events.push_back(&e);
  } else {
    for (const RadioFrame& f : frames) source.frames.push_back(&f);
    for (const Incident& e : events) source.events.push_back(&e);
  }
  return source;
}

bool within(TimePoint t, const TimeWindow& window) { return t >= window.start && t <= window.end; }

// The first and last frame dates of the recording shown; none when live or empty.
std::optional<TimeWindow> recordingDates(const GraphState& state) {
  // The outline is asked first because finishFrames() may leave only the frames around the window
  // in the archive, whose first and last dates would make the recording look too short.
  if (state.outline) return TimeWindow{state.outline->first, state.outline->last};
  if (!state.archive || state.archive->frames.empty()) return std::nullopt;
  return TimeWindow{state.archive->frames.front().date, state.archive->frames.back().date};
}

double xOf(TimePoint t, const GraphsView& view, double width) {
  // With a 60 s window 300 points wide, a time 15 s after the start gives x = 75. The duration
  // must not be zero.
  return width * secondsBetween(view.window.start, t) / view.duration;
}

}  // namespace

double scrubRange(const GraphState& state) {
  const auto dates = recordingDates(state);
  if (!dates) return 0.0;
  // A 600 s recording with a 60 s window can be scrubbed over 540 s. One shorter than the window
  // gives 0, not a negative range.
  return std::max(secondsBetween(dates->start, dates->end) - state.duration, 0.0);
}

void setDuration(GraphState& state, double seconds) {
  state.duration = seconds;
  // A longer window leaves less to scrub, so the offset is pulled back to fit. In a 600 s
  // recording at offset 540, going from 60 s to 120 s lowers the range and the offset to 480.
  if (recordingDates(state)) state.offset = std::min(state.offset, scrubRange(state));
}

// Drops the recording with everything read for it. Duration and hidden series carry over to the
// live view; the offset stays too, but has no effect there.
void returnToLive(GraphState& state) {
  state.archive.reset();
  state.outline.reset();
  state.framesRead.reset();
  state.problem.clear();
}

void scrub(GraphState& state, double value) {
  const double range = scrubRange(state);
  // The slider counts from the oldest position and the offset counts back from the newest, so with
  // a range of 540 a value of 500 gives an offset of 40.
  state.offset = range - std::clamp(value, 0.0, range);
}

SliderScale sliderScale(const ScrubSlider& slider, double windowSeconds) {
  constexpr double kPositions = std::numeric_limits<int>::max();
  const double range = std::max(slider.range, 0.0);
  SliderScale scale;
  // One position is a millisecond, so 540 s makes 540000 positions. The unit grows only when the
  // range would need more positions than an int can hold.
  scale.unit = std::max(0.001, range / kPositions);
  const auto positions = [&](double seconds) {
    // The cap is applied to the 64-bit result, before the cast, so rounding cannot push the number
    // beyond an int.
    return static_cast<int>(std::min(std::llround(seconds / scale.unit),
                                     static_cast<long long>(kPositions)));
  };
  scale.maximum = positions(range);
  scale.value = std::clamp(positions(slider.value), 0, scale.maximum);
  // At least one position, since a step rounded to 0 would not move the slider.
  scale.singleStep = std::max(1, positions(Monitor::kInterval));
  scale.pageStep = std::max(1, positions(windowSeconds / 10.0));
  return scale;
}

double sliderSeconds(const SliderScale& scale, const ScrubSlider& slider, int position) {
  // The last position returns the range itself, so rounding to whole positions cannot keep the
  // window from reaching the end of the recording.
  if (position >= scale.maximum) return slider.range;
  return std::clamp(position * scale.unit, 0.0, slider.range);
}

void setSeriesShown(GraphState& state, std::string_view name, bool shown) {
  if (shown) {
    state.hidden.erase(std::string(name));
  } else {
    state.hidden.insert(std::string(name));
  }
}

void beginLoading(GraphState& state) {
  state.loading = true;
  state.problem.clear();
}

void finishLoading(GraphState& state, GraphReadResult result, std::string filename) {
  state.loading = false;
  if (auto* error = std::get_if<GraphReadError>(&result)) {
    // A failed load changes only the loading flag and the message; whatever was shown before, live
    // or recorded, stays.
    state.problem = error->description;
    return;
  }
  state.archive = std::move(std::get<RecordedSession>(result));
  // The old outline and read span belong to the previous recording. If kept, recordingDates()
  // would go on giving that recording's dates.
  state.outline.reset();
  state.framesRead.reset();
  state.problem = state.archive->notice;  // a skipped torn row is said beside the recording
  state.filename = std::move(filename);
  state.offset = 0.0;
}

void finishLoadingOutline(GraphState& state, OutlineResult result, std::string filename) {
  if (auto* error = std::get_if<GraphReadError>(&result)) {
    // Errors take the common path too, so the loading flag is cleared there.
    finishLoading(state, GraphReadResult(std::move(*error)), std::move(filename));
    return;
  }
  auto& read = std::get<OutlinedSession>(result);
  finishLoading(state, GraphReadResult(std::move(read.session)), std::move(filename));
  // Must follow finishLoading(), which resets the outline.
  state.outline = std::move(read.outline);
}

TimeWindow framesAround(TimePoint last, double duration, double offset) {
  const TimePoint end = addSeconds(last, -offset);
  // Leaves one window length spare on each side of the visible part. With a duration of 60 s and
  // an end at 600 s it spans 480 to 660 around the window of 540 to 600, so short scrubs need no
  // new read.
  return {addSeconds(end, -2 * duration), addSeconds(end, duration)};
}

std::optional<TimeWindow> framesToRead(const GraphState& state) {
  if (!state.outline || !state.archive) return std::nullopt;
  // Only the part of the window inside the recording needs frames.
  const TimePoint end = addSeconds(state.outline->last, -state.offset);
  const TimePoint start = std::max(addSeconds(end, -state.duration), state.outline->first);
  // Frames already read that cover the visible part are enough, even if the spare margin around it
  // is partly used up.
  if (state.framesRead && state.framesRead->start <= start && end <= state.framesRead->end) {
    return std::nullopt;
  }
  return framesAround(state.outline->last, state.duration, state.offset);
}

void finishFrames(GraphState& state, const TimeWindow& window, FramesResult result) {
  // A result that arrives after returnToLive() has no recording to go into and is dropped.
  if (!state.archive) return;
  if (auto* error = std::get_if<GraphReadError>(&result)) {
    // The read span is left as it was, so framesToRead() still names the frames as needed.
    state.problem = error->description;
    return;
  }
  // The new frames replace the old ones and are not merged, so the window stored next must be the
  // one they were read for.
  state.archive->frames = std::move(std::get<std::vector<RadioFrame>>(result));
  state.framesRead = window;
}

std::optional<std::filesystem::path> openStartFolder(const std::optional<std::string>& logPath,
                                                     const std::filesystem::path& sessionsFolder) {
  if (logPath && !logPath->empty()) {
    const auto folder = std::filesystem::path(*logPath).parent_path();
    // A bare file name such as "log.csv" has no parent folder and falls through to the sessions
    // folder.
    if (!folder.empty()) return folder;
  }
  if (!sessionsFolder.empty()) return sessionsFolder;
  return std::nullopt;
}

GraphsView graphsView(const GraphState& state, const std::deque<RadioFrame>& frames,
                      const std::deque<Incident>& events, TimePoint current) {
  const Source source = sourceOf(state, frames, events);
  GraphsView view;
  view.recorded = state.archive.has_value();
  view.title = std::string(view.recorded ? kRecordedTitle : kLiveTitle);
  view.openButton = std::string(state.loading ? kOpeningButton : kOpenButton);
  view.openEnabled = !state.loading;
  view.duration = state.duration;

  std::optional<TimeWindow> dates = recordingDates(state);
  if (!view.recorded && !source.frames.empty()) {
    dates = TimeWindow{source.frames.front()->date, source.frames.back()->date};
  }
  view.empty = !dates;
  // With no dates at all the window ends at the current time, so the charts still have a valid
  // time axis.
  const TimePoint first = dates ? dates->start : current;
  const TimePoint last = dates ? dates->end : first;
  // The live window always ends at the newest sample.
  view.window.end = view.recorded ? addSeconds(last, -state.offset) : last;
  view.window.start = addSeconds(view.window.end, -state.duration);

  if (view.recorded) {
    view.recordedLine =
        Words::trf("{} · Recorded disconnects: {}", state.filename, state.archive->disconnects);
    const double range = scrubRange(state);
    // The inverse of scrub(): offset 0 puts the slider at its far end. There is no slider when the
    // whole recording fits in the window.
    if (range > 0) view.slider = ScrubSlider{range, range - std::min(state.offset, range)};
  }

  for (const RadioFrame* frame : source.frames) {
    if (within(frame->date, view.window)) view.frames.push_back(frame);
  }
  for (const Incident* incident : source.events) {
    if (within(incident->date, view.window) && incident->info().marked) {
      view.markers.push_back(incident);
    }
  }
  view.listed = view.markers;
  // Newest first, with events of equal date kept in source order. Sorting before the cut makes the
  // oldest events the ones dropped, while the markers keep them all.
  std::stable_sort(view.listed.begin(), view.listed.end(),
                   [](const Incident* a, const Incident* b) { return a->date > b->date; });
  if (view.listed.size() > kListedEvents) view.listed.resize(kListedEvents);

  // The last frame inside the window, so in a scrubbed recording the legend shows values at the
  // window's end, not at the recording's.
  const RadioFrame* latest = view.frames.empty() ? nullptr : view.frames.back();
  for (const GraphSeries& series : kGraphSeries) {
    LegendEntry entry;
    entry.name = std::string(series.name);
    entry.color = series.color;
    entry.checked = !state.hidden.contains(entry.name);
    // Stands when the window has no frame or its last frame lacks this series. Hidden series get a
    // value as well, since only the shown list leaves them out.
    entry.value = std::string(kAbsent);
    if (latest) {
      if (const auto it = latest->traces.find(entry.name); it != latest->traces.end()) {
        entry.value = std::to_string(it->second.value);
      }
    }
    if (entry.checked) view.shown.push_back(series);
    view.legend.push_back(std::move(entry));
  }

  // A count of 0 is still a reading and is shown as such; only a missing count gives the other
  // text.
  view.nearbyStatus = latest && latest->nearby
                          ? Words::trf("{} in the last 15 seconds", *latest->nearby)
                          : QT_TRANSLATE_NOOP("Words", "No scan reading");
  return view;
}

std::string eventLine(const Incident& incident, const TimeText& timeText) {
  return timeText(incident.date) + "   " + incident.kind + "   " + shownValue(incident.detail);
}

namespace {

double timelineY(double dBm, double height) {
  // The top level maps to y = 0 and the bottom level to the full height; levels beyond them fall
  // outside the surface.
  return height * (kTimelineTop - dBm) / (kTimelineTop - kTimelineBottom);
}

}  // namespace

std::vector<double> timelineGrid(double height) {
  std::vector<double> grid;
  for (int value : kTimelineGrid) grid.push_back(timelineY(value, height));
  return grid;
}

TimelineGeometry signalTimeline(const GraphsView& view, double width, double height) {
  TimelineGeometry geometry;
  const auto yOf = [&](double dBm) { return timelineY(dBm, height); };
  geometry.grid = timelineGrid(height);
  for (const Incident* incident : view.markers) {
    geometry.markers.push_back(xOf(incident->date, view, width));
  }

  struct Previous {
    TimePoint date;
    std::string_view origin;
  };
  for (const GraphSeries& series : view.shown) {
    const std::string name(series.name);
    std::optional<Previous> previous;
    TraceBuilder builder;
    for (const RadioFrame* frame : view.frames) {
      const auto it = frame->traces.find(name);
      // A reading taken before the window would land left of the chart. Like a missing one, it
      // ends the line, so the next point starts a new one however close it is.
      if (it == frame->traces.end() || it->second.date < view.window.start) {
        previous.reset();
        continue;
      }
      const TraceReading& value = it->second;
      // One measurement carried into later frames is drawn once.
      if (previous && previous->origin == value.origin && previous->date == value.date) continue;
      bool joined = false;
      // Points are joined only within one origin and when the later one follows by at most
      // kTimelineJoin seconds. A change of origin or a step back in time starts a new line.
      if (previous && previous->origin == value.origin) {
        const double gap = secondsBetween(previous->date, value.date);
        joined = gap >= 0 && gap <= kTimelineJoin;
      }
      builder.add({xOf(value.date, view, width), yOf(value.value)}, joined);
      previous = Previous{value.date, value.origin};
    }
    geometry.series.push_back({name, series.color, builder.finish()});
  }
  return geometry;
}

int advertiserMaximum(const GraphsView& view) {
  // Starting at 1 keeps advertiserChart() from dividing by zero when no frame has a count or all
  // counts are 0.
  int maximum = 1;
  for (const RadioFrame* frame : view.frames) {
    if (frame->nearby) maximum = std::max(maximum, *frame->nearby);
  }
  return maximum;
}

AdvertiserGeometry advertiserChart(const GraphsView& view, double width, double height) {
  AdvertiserGeometry geometry;
  geometry.maximum = advertiserMaximum(view);
  std::optional<TimePoint> previous;
  TraceBuilder builder;
  for (const RadioFrame* frame : view.frames) {
    if (!frame->nearby) {
      // A frame without a count breaks the line, so no stroke bridges a time with no scan reading.
      previous.reset();
      continue;
    }
    bool joined = false;
    if (previous) {
      const double gap = secondsBetween(*previous, frame->date);
      joined = gap >= 0 && gap <= kTimelineJoin;
    }
    // With a maximum of 8 and a height of 100, a count of 2 lies at y = 75; the highest count
    // touches the top edge and 0 the bottom.
    const double y = height * (1.0 - static_cast<double>(*frame->nearby) / geometry.maximum);
    builder.add({xOf(frame->date, view, width), y}, joined);
    previous = frame->date;
  }
  geometry.trace = builder.finish();
  return geometry;
}

std::string timelineValue(const GraphsView& view) {
  std::string value;
  for (const LegendEntry& entry : view.legend) {
    if (!entry.checked) continue;
    if (!value.empty()) value += "; ";
    // Every series is in dBm; the legend shows the bare number.
    value += entry.name + " " + entry.value + (entry.value == kAbsent ? "" : " dBm");
  }
  // The empty text also appears when every series is hidden, as no entry then adds to the value.
  return view.empty || value.empty() ? std::string(kTimelineEmpty) : value;
}

std::string advertiserValue(const GraphsView& view) {
  return view.nearbyStatus;
}

}  // namespace veltrow
