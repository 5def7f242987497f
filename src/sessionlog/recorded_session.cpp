/*
 * Turns a streamed session log into one RecordedSession held in memory. Each reader hands the
 * stream a factory for a consumer that collects frames and events, and wholeSession then unwraps
 * the result: an error passes through, otherwise the consumer's rows and the stream's totals are
 * combined by take. For input read in parts, join first gathers the later consumers' rows into
 * one.
 */
#include "sessionlog/recorded_session.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <span>
#include <vector>

#include "sessionlog/session_stream.h"

namespace veltrow {
namespace {

// Keeps every frame and event: the whole session.
class WholeSession final : public SessionConsumer {
 public:
  void frame(RadioFrame& frame) override { frames_.push_back(std::move(frame)); }
  void event(Incident&& event) override { events_.push_back(std::move(event)); }
  // Appends in the order of the span, which must be file order for events to stay in it. The casts
  // are unchecked, so every part has to be a WholeSession.
  void join(std::span<SessionConsumer* const> later) override {
    // Room for all first, so that each frame moves once and no spare room is left behind.
    std::size_t frames = frames_.size();
    std::size_t events = events_.size();
    for (SessionConsumer* part : later) {
      frames += static_cast<WholeSession*>(part)->frames_.size();
      events += static_cast<WholeSession*>(part)->events_.size();
    }
    frames_.reserve(frames);
    events_.reserve(events);
    auto move = [](auto& to, auto& from) {
      to.insert(to.end(), std::make_move_iterator(from.begin()),
                std::make_move_iterator(from.end()));
    };
    for (SessionConsumer* part : later) {
      auto& session = *static_cast<WholeSession*>(part);
      move(frames_, session.frames_);
      move(events_, session.events_);
    }
  }

  // Empties the consumer, so it is called once, after any join. Spare room is given back only
  // above an eighth of the size: 1000 frames may keep room for 1125.
  RecordedSession take(SessionTotals&& totals) {
    RecordedSession session;
    session.frames = std::move(frames_);
    session.events = std::move(events_);
    session.disconnects = totals.disconnects;
    session.lowestBattery = std::move(totals.lowestBattery);
    session.keypadRuns = std::move(totals.keypadRuns);
    session.notice = std::move(totals.notice);
    auto& frames = session.frames;
    auto byDate = [](const RadioFrame& a, const RadioFrame& b) { return a.date < b.date; };
    // The sort is stable so that frames with equal dates keep their file order; frames already in
    // order skip it.
    if (!std::is_sorted(frames.begin(), frames.end(), byDate)) {
      std::stable_sort(frames.begin(), frames.end(), byDate);
    }
    // Growth by doubling leaves up to half the room unused; a session is kept for long.
    if (frames.capacity() - frames.size() > frames.size() / 8) frames.shrink_to_fit();
    return session;
  }

 private:
  std::vector<RadioFrame> frames_;
  std::vector<Incident> events_;
};

std::unique_ptr<SessionConsumer> makeWholeSession() {
  return std::make_unique<WholeSession>();
}

GraphReadResult wholeSession(StreamResult&& result) {
  if (auto* error = std::get_if<GraphReadError>(&result)) return std::move(*error);
  auto& streamed = std::get<StreamedSession>(result);
  // The cast holds because every reader here passes makeWholeSession as the factory.
  return static_cast<WholeSession&>(*streamed.consumer).take(std::move(streamed.totals));
}

}  // namespace

GraphReadError RecordedSession::formatError() {
  return GraphReadError{std::string(kGraphLogDomain), 1, std::string(kGraphFormatDescription)};
}

GraphReadResult RecordedSession::readBytes(std::string_view bytes) {
  return wholeSession(streamBytes(bytes, makeWholeSession));
}

GraphReadResult RecordedSession::readBytesInParts(std::string_view bytes, std::size_t parts,
                                               std::size_t piece, std::size_t* partsRead) {
  // At least two parts are asked for, so 0 or 1 becomes 2.
  return wholeSession(streamBytes(bytes, makeWholeSession, std::max<std::size_t>(parts, 2),
                                  piece, partsRead));
}

GraphReadResult RecordedSession::read(const std::filesystem::path& file) {
  return wholeSession(streamSession(file, makeWholeSession));
}

}  // namespace veltrow
