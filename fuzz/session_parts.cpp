// The recorded-session reader in parts against the reader in one, on arbitrary bytes: the same
// session or the same error, whatever the number of parts and the size of the pieces. The first
// byte chooses both; the rest is the file.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <variant>

#include "sessionlog/recorded_session.h"

namespace {

bool sameEvents(const veltrow::RecordedSession& a, const veltrow::RecordedSession& b) {
  if (a.events.size() != b.events.size()) return false;
  for (std::size_t i = 0; i < a.events.size(); ++i) {
    const auto& x = a.events[i];
    const auto& y = b.events[i];
    // Incident ids are drawn at random; everything read from the file must match.
    if (x.date != y.date || x.kind != y.kind || x.detail != y.detail || x.location != y.location) {
      return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t parts = 2 + data[0] % 8;
  const std::size_t piece = 1 + (data[0] >> 3) * 5;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  const auto one = veltrow::RecordedSession::readBytes(bytes);
  const auto inParts = veltrow::RecordedSession::readBytesInParts(bytes, parts, piece);
  if (one.index() != inParts.index()) std::abort();
  if (const auto* error = std::get_if<veltrow::GraphReadError>(&one)) {
    if (std::get<veltrow::GraphReadError>(inParts) != *error) std::abort();
    return 0;
  }
  const auto& a = std::get<veltrow::RecordedSession>(one);
  const auto& b = std::get<veltrow::RecordedSession>(inParts);
  if (a.frames != b.frames || !sameEvents(a, b) || a.disconnects != b.disconnects ||
      a.keypadRuns != b.keypadRuns || a.notice != b.notice) {
    std::abort();
  }
  return 0;
}
