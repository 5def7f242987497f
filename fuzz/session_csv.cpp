// The recorded-session reader on arbitrary bytes: a session or the format error, never a
// crash; frames always come back in time order.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <variant>

#include "sessionlog/recorded_session.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto result =
      veltrow::RecordedSession::readBytes(std::string_view(reinterpret_cast<const char*>(data), size));
  if (const auto* session = std::get_if<veltrow::RecordedSession>(&result)) {
    if (session->frames.empty()) std::abort();
    const bool ordered = std::is_sorted(session->frames.begin(), session->frames.end(),
                                        [](const auto& a, const auto& b) { return a.date < b.date; });
    if (!ordered) std::abort();
    int disconnects = 0;
    for (const auto& event : session->events) disconnects += event.kind == "Disconnected";
    if (disconnects != session->disconnects) std::abort();
  } else if (std::get<veltrow::GraphReadError>(result) != veltrow::RecordedSession::formatError()) {
    std::abort();
  }
  return 0;
}
