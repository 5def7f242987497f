// The recorded-session reader as a stream of frames and events against the whole session it
// builds, on arbitrary bytes: a consumer that keeps what it is given, in one and in parts, sees
// the whole session's frames (in file order, which sorted by date is the session's order), its
// events and its totals, or the same error. The first byte chooses the parts and the pieces;
// the rest is the file. Then a stretch of the frames, from one frame's first row (as `frameAt`
// gave it) to another's or to the end, chosen by the last two bytes, read again with
// `streamRange`, must give exactly those frames.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <string_view>
#include <variant>
#include <vector>

#include "sessionlog/recorded_session.h"
#include "sessionlog/session_source.h"
#include "sessionlog/session_stream.h"

namespace {

struct Kept final : veltrow::SessionConsumer {
  std::vector<veltrow::RadioFrame> frames;
  std::vector<veltrow::Incident> events;
  std::vector<std::uint64_t> offsets;  // of each frame's first row

  void frameAt(std::uint64_t offset) override { offsets.push_back(offset); }
  void frame(veltrow::RadioFrame& frame) override { frames.push_back(frame); }
  void event(veltrow::Incident&& event) override { events.push_back(std::move(event)); }
  void join(std::span<veltrow::SessionConsumer* const> later) override {
    for (auto* part : later) {
      auto& kept = static_cast<Kept&>(*part);
      frames.insert(frames.end(), kept.frames.begin(), kept.frames.end());
      events.insert(events.end(), kept.events.begin(), kept.events.end());
      offsets.insert(offsets.end(), kept.offsets.begin(), kept.offsets.end());
    }
  }
};

bool sameEvents(const std::vector<veltrow::Incident>& a, const std::vector<veltrow::Incident>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Incident ids are drawn at random; everything read from the file must match.
    if (a[i].date != b[i].date || a[i].kind != b[i].kind || a[i].detail != b[i].detail ||
        a[i].location != b[i].location) {
      return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t parts = 1 + data[0] % 8;
  const std::size_t piece = 1 + (data[0] >> 3) * 5;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  const auto whole = veltrow::RecordedSession::readBytes(bytes);
  const auto streamed =
      veltrow::streamBytes(bytes, [] { return std::make_unique<Kept>(); }, parts, piece);
  if (const auto* error = std::get_if<veltrow::GraphReadError>(&whole)) {
    const auto* other = std::get_if<veltrow::GraphReadError>(&streamed);
    if (other == nullptr || *other != *error) std::abort();
    return 0;
  }
  const auto* result = std::get_if<veltrow::StreamedSession>(&streamed);
  if (result == nullptr) std::abort();
  const auto& session = std::get<veltrow::RecordedSession>(whole);
  auto& kept = static_cast<Kept&>(*result->consumer);
  if (kept.offsets.size() != kept.frames.size()) std::abort();
  if (!kept.frames.empty() && size >= 3) {
    const std::size_t n = kept.frames.size();
    const std::size_t from = data[size - 1] % n;
    const std::size_t to = from + 1 + data[size - 2] % (n - from);  // n: to the end
    const auto again = veltrow::streamRange(
        bytes, kept.offsets[from], to == n ? veltrow::kToTheEnd : kept.offsets[to],
        [] { return std::make_unique<Kept>(); });
    const auto* read = std::get_if<veltrow::StreamedSession>(&again);
    if (read == nullptr) std::abort();
    const auto& frames = static_cast<Kept&>(*read->consumer).frames;
    if (!std::equal(frames.begin(), frames.end(), kept.frames.begin() + from,
                    kept.frames.begin() + to) ||
        frames.size() != to - from) {
      std::abort();
    }
  }
  std::stable_sort(kept.frames.begin(), kept.frames.end(),
                   [](const auto& a, const auto& b) { return a.date < b.date; });
  if (kept.frames != session.frames || !sameEvents(kept.events, session.events) ||
      result->totals.frames != session.frames.size() ||
      result->totals.disconnects != session.disconnects ||
      result->totals.lowestBattery != session.lowestBattery ||
      result->totals.keypadRuns != session.keypadRuns ||
      result->totals.notice != session.notice) {
    std::abort();
  }
  return 0;
}
