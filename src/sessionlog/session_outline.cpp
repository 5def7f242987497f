/*
 * Reads a recorded session once for its events and a sparse index of its frames, then reads single
 * time windows back through that index. The first pass streams the file into consumers that note
 * the date and offset of some frames and are joined in file order. The index works only while
 * dates never go back, so an unordered file is read again whole and gets no outline. A window read
 * turns dates into a byte range and filters the frames found there by date.
 */
#include "sessionlog/session_outline.h"

#include <algorithm>
#include <memory>
#include <span>

#include "sessionlog/session_source.h"
#include "sessionlog/session_stream.h"

namespace veltrow {

namespace {

// Keeps every event and marks the frames; the frames themselves are dropped.
class OutlineConsumer final : public SessionConsumer {
 public:
  // Must come before the frame it belongs to, since a mark pairs that frame's date with this
  // offset.
  void frameAt(std::uint64_t offset) override { at_ = offset; }
  void frame(RadioFrame& frame) override {
    if (count_ == 0) {
      first_ = frame.date;
    } else if (frame.date < last_) {
      ordered_ = false;
    }
    // Tested before counting, so frames 0, 64 and 128 of a part get marks.
    if (count_ % SessionOutline::kFramesPerMark == 0) marks_.push_back({frame.date, at_});
    last_ = frame.date;
    ++count_;
  }
  void event(Incident&& event) override { events_.push_back(std::move(event)); }
  // The later parts must be OutlineConsumers in file order. Each part marks its own first frame,
  // so marks can lie closer than 64 frames: parts of 100 and 70 frames give marks at frames 0, 64,
  // 100 and 164. Offsets are copied unchanged, so they must count from the start of the file.
  void join(std::span<SessionConsumer* const> later) override {
    for (SessionConsumer* consumer : later) {
      auto& part = *static_cast<OutlineConsumer*>(consumer);
      ordered_ = ordered_ && part.ordered_;
      if (part.count_ > 0) {
        if (count_ == 0) {
          first_ = part.first_;
        } else if (part.first_ < last_) {
          ordered_ = false;
        }
        last_ = part.last_;
        count_ += part.count_;
        marks_.insert(marks_.end(), part.marks_.begin(), part.marks_.end());
      }
      events_.insert(events_.end(), std::make_move_iterator(part.events_.begin()),
                     std::make_move_iterator(part.events_.end()));
    }
  }

  bool ordered() const { return ordered_; }
  // Moves the events and marks out, so it is to be called once, after the join.
  OutlinedSession take(const std::filesystem::path& file, SessionTotals&& totals) {
    OutlinedSession read;
    read.session.events = std::move(events_);
    read.session.disconnects = totals.disconnects;
    read.session.lowestBattery = std::move(totals.lowestBattery);
    read.session.notice = std::move(totals.notice);
    marks_.shrink_to_fit();
    read.outline = SessionOutline{file, first_, last_, count_, std::move(marks_)};
    return read;
  }

 private:
  std::uint64_t at_ = 0;
  std::size_t count_ = 0;
  TimePoint first_;
  TimePoint last_;
  bool ordered_ = true;
  std::vector<SessionOutline::Mark> marks_;
  std::vector<Incident> events_;
};

// Keeps the frames dated within a window.
class WindowFrames final : public SessionConsumer {
 public:
  WindowFrames(TimePoint start, TimePoint end) : start_(start), end_(end) {}
  void frame(RadioFrame& frame) override {
    if (frame.date >= start_ && frame.date <= end_) frames_.push_back(std::move(frame));
  }
  void event(Incident&&) override {}
  // Nothing to merge: streamRange reads its range with a single consumer.
  void join(std::span<SessionConsumer* const>) override {}
  std::vector<RadioFrame> take() { return std::move(frames_); }

 private:
  TimePoint start_;
  TimePoint end_;
  std::vector<RadioFrame> frames_;
};

}  // namespace

std::pair<std::uint64_t, std::uint64_t> SessionOutline::range(TimePoint start,
                                                              TimePoint end) const {
  if (marks.empty()) return {0, kToTheEnd};
  const auto byDate = [](const Mark& mark, TimePoint date) { return mark.date < date; };
  // The run before the first mark at or after `start` may hold frames dated `start` too.
  auto from = std::lower_bound(marks.begin(), marks.end(), start, byDate);
  // With marks at 10:00, 10:03 and 10:06, a window from 10:04 to 10:05 finds 10:06 and steps back
  // to 10:03, the run that holds 10:04. For a start after the last mark, this step also turns the
  // end iterator into a valid one.
  if (from != marks.begin()) --from;
  // The first mark later than `end` closes the range, so frames dated exactly `end` stay in, even
  // across several marks.
  const auto to = std::upper_bound(marks.begin(), marks.end(), end,
                                   [](TimePoint date, const Mark& mark) { return date < mark.date; });
  return {from->offset, to == marks.end() ? kToTheEnd : to->offset};
}

OutlineResult readOutlined(const std::filesystem::path& file) {
  StreamResult result = streamSession(file, [] { return std::make_unique<OutlineConsumer>(); });
  if (auto* error = std::get_if<GraphReadError>(&result)) return std::move(*error);
  auto& streamed = std::get<StreamedSession>(result);
  auto& outline = static_cast<OutlineConsumer&>(*streamed.consumer);
  // Known only once all parts are joined, as the clock may go back between two parts.
  if (outline.ordered()) return outline.take(file, std::move(streamed.totals));
  GraphReadResult whole = RecordedSession::read(file);
  if (auto* error = std::get_if<GraphReadError>(&whole)) return std::move(*error);
  return OutlinedSession{std::move(std::get<RecordedSession>(whole)), std::nullopt};
}

FramesResult readFrames(const SessionOutline& outline, TimePoint start, TimePoint end) {
  // The recording may still be written to (the session running now): what was added since it
  // was opened is left out, as the whole read leaves it out.
  end = std::min(end, outline.last);
  const auto [begin, stop] = outline.range(start, end);
  // The range begins and ends at marks, so it can hold frames outside the window. When it runs to
  // the end of the file it also takes in rows added later, and only the consumer's check against
  // the clamped `end` drops those.
  StreamResult result = streamRange(outline.file, begin, stop, [start, end] {
    return std::make_unique<WindowFrames>(start, end);
  });
  if (auto* error = std::get_if<GraphReadError>(&result)) return std::move(*error);
  return static_cast<WindowFrames&>(*std::get<StreamedSession>(result).consumer).take();
}

}  // namespace veltrow
