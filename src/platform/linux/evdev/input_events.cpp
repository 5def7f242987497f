#include "platform/linux/evdev/input_events.h"

#include <linux/input.h>

#include <algorithm>
#include <cstring>

#include "platform/linux/evdev/input_capabilities.h"

namespace veltrow {

std::chrono::steady_clock::time_point steadyTime(std::int64_t seconds, std::int64_t microseconds,
                                                 EventClock clock,
                                                 std::chrono::steady_clock::time_point steadyNow,
                                                 std::chrono::system_clock::time_point systemNow) {
  const auto stamp = std::chrono::seconds(seconds) + std::chrono::microseconds(microseconds);
  if (clock == EventClock::monotonic) {
    return std::chrono::steady_clock::time_point(
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(stamp));
  }
  const auto age = systemNow.time_since_epoch() -
                   std::chrono::duration_cast<std::chrono::system_clock::duration>(stamp);
  return steadyNow - std::chrono::duration_cast<std::chrono::steady_clock::duration>(age);
}

std::optional<HidValue> InputEventDecoder::decode(const input_event& event,
                                                  std::chrono::steady_clock::time_point steadyNow,
                                                  std::chrono::system_clock::time_point systemNow) {
  if (event.type == EV_SYN) {
    if (event.code == SYN_DROPPED) {
      dropping_ = true;
    } else if (event.code == SYN_REPORT) {
      dropping_ = false;
    }
    return std::nullopt;
  }
  if (dropping_ || event.type != EV_KEY || (event.value != 0 && event.value != 1))
    return std::nullopt;
  const auto usage = hidUsage(event.code);
  if (!usage || std::find(pages_.begin(), pages_.end(), usage->page) == pages_.end()) {
    return std::nullopt;
  }
  return HidValue{
      .service = service_,
      .timestamp =
          steadyTime(event.input_event_sec, event.input_event_usec, clock_, steadyNow, systemNow),
      .usagePage = usage->page,
      .usage = usage->usage,
      .integerValue = event.value,
      .bytes = Bytes{static_cast<std::uint8_t>(event.value)},
  };
}

void InputEventStream::append(const std::uint8_t* data, std::size_t size) {
  if (offset_ > 0) {
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(offset_));
    offset_ = 0;
  }
  pending_.insert(pending_.end(), data, data + size);
}

std::optional<input_event> InputEventStream::next() {
  if (pending_.size() - offset_ < sizeof(input_event)) return std::nullopt;
  input_event event{};
  std::memcpy(&event, pending_.data() + offset_, sizeof(event));
  offset_ += sizeof(event);
  return event;
}

}  // namespace veltrow
