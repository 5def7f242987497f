#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "model/incident.h"
#include "sessionlog/recorded_session.h"
#include "sessionlog/radio_frame.h"
#include "sessionlog/session_source.h"

namespace veltrow {

// Takes the frames and events of a recorded session as the reader builds them, one at a time,
// so that a summary or a report need not hold the whole session. The reader that makes
// `RecordedSession` is one of them; see docs/architecture.md.
class SessionConsumer {
 public:
  virtual ~SessionConsumer() = default;
  // A frame complete with all its rows. Frames come in file order, which is by date unless the
  // recording's clock went back; `RecordedSession::read` sorts them afterwards. The consumer may
  // move from `frame`; otherwise the reader reuses its room for the next.
  virtual void frame(RadioFrame& frame) = 0;
  // Before each `frame`: the offset in the file of the frame's first row, from which
  // `streamRange` reads the same frames again.
  virtual void frameAt(std::uint64_t /*offset*/) {}
  // An event row, in file order.
  virtual void event(Incident&& event) = 0;
  // The Keypad and Device bytes of a keypad sample row, as read: before the frame the row
  // belongs to is given, after the frame before it. For a consumer that follows which device
  // served each keypad, also in rows without a strength.
  virtual void keypadRow(std::string_view /*keypad*/, std::string_view /*device*/) {}
  // A large file is read in parts on several threads, a consumer for each made by the factory
  // given to the reader. Once all are read, the first part's consumer takes the others', which
  // read the file's later parts, in file order.
  virtual void join(std::span<SessionConsumer* const> later) = 0;
};

// What the reader gathers itself, whatever the consumer.
struct SessionTotals {
  std::size_t frames = 0;  // the frames given to the consumer
  int disconnects = 0;     // event rows of kind "Disconnected"
  // The lowest "Battery %" of each keypad's sample rows, by slot title.
  std::map<std::string, int, std::less<>> lowestBattery;
  // As RecordedSession::keypadRuns.
  std::vector<KeypadRun> keypadRuns;
  // As RecordedSession::notice.
  std::string notice;
};

struct StreamedSession {
  std::unique_ptr<SessionConsumer> consumer;  // the first part's, with every part's rows
  SessionTotals totals;
};

using MakeConsumer = std::function<std::unique_ptr<SessionConsumer>()>;
using StreamResult = std::variant<StreamedSession, GraphReadError>;

// Reads `file` as RecordedSession::read does, with the same errors (a file with no frame is the
// format error), but gives its frames and events to consumers from `make` instead of keeping
// them: memory holds a piece of the file and what the consumers keep. Blocking; `make` and the
// consumers are called on the reading threads.
StreamResult streamSession(const std::filesystem::path& file, const MakeConsumer& make);

class ReadObserver;
// The same in one part on the calling thread, giving `observer` every byte of the file in order
// as it is read (a hole of a sparse file, skipped as junk, as the offsets it jumps): for a hash
// of exactly the bytes the rows came from.
StreamResult streamSessionInOne(const std::filesystem::path& file, const MakeConsumer& make,
                                ReadObserver& observer);

// The same from bytes in memory, read as RecordedSession::readBytesInParts reads them; `parts` 1
// reads them in one, `piece` bytes at a time.
StreamResult streamBytes(std::string_view bytes, const MakeConsumer& make, std::size_t parts = 1,
                         std::size_t piece = 64 * 1024, std::size_t* partsRead = nullptr);

// Reads the frames and events of the rows in [begin, end) of `file` (kToTheEnd: to its end) into
// one consumer from `make`, after the file's header. `begin` is the offset of a frame's first
// row as `SessionConsumer::frameAt` gave it, and `end` another's or the end, so the frames are
// those the whole read gives there. Errors as `streamSession`; a range with no frame is the
// format error.
StreamResult streamRange(const std::filesystem::path& file, std::uint64_t begin,
                         std::uint64_t end, const MakeConsumer& make);
// The same on bytes in memory, for the fuzz target that holds it to the whole read.
StreamResult streamRange(std::string_view bytes, std::uint64_t begin, std::uint64_t end,
                         const MakeConsumer& make);

}  // namespace veltrow
