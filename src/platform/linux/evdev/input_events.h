#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "model/bytes.h"
#include "seams/hid_input.h"

struct input_event;

namespace veltrow {

// The clock an event device stamps its events with: the monotonic clock once the reader asked
// for it (EVIOCSCLOCKID), the wall clock otherwise (the kernel's default, and what a recorded
// stream carries).
enum class EventClock { monotonic, realtime };

// An event's time stamp on the steady clock of Runtime::uptime (CLOCK_MONOTONIC on Linux).
// A wall-clock stamp is carried over by its age: `steadyNow` − (`systemNow` − stamp).
std::chrono::steady_clock::time_point steadyTime(std::int64_t seconds, std::int64_t microseconds,
                                                 EventClock clock,
                                                 std::chrono::steady_clock::time_point steadyNow,
                                                 std::chrono::system_clock::time_point systemNow);

// Turns input events into the HID values the core reads: a key going down (value 1) or coming
// up (value 0) becomes one value on its usage page with `integerValue` and the single byte
// `bytes` 1 or 0. Auto-repeats (value 2), buttons, other event types and keys outside
// `pages` give nothing. After SYN_DROPPED everything up to the next SYN_REPORT is discarded,
// as that report is incomplete.
class InputEventDecoder {
 public:
  InputEventDecoder(HidServiceID service, std::vector<std::uint32_t> pages, EventClock clock)
      : service_(service), pages_(std::move(pages)), clock_(clock) {}

  std::optional<HidValue> decode(const input_event& event,
                                 std::chrono::steady_clock::time_point steadyNow,
                                 std::chrono::system_clock::time_point systemNow);

 private:
  HidServiceID service_;
  std::vector<std::uint32_t> pages_;
  EventClock clock_;
  bool dropping_ = false;
};

// Cuts a byte stream into whole input_event records, keeping a partial record for later.
class InputEventStream {
 public:
  void append(const std::uint8_t* data, std::size_t size);
  // The next whole record, if one is there.
  std::optional<input_event> next();

 private:
  Bytes pending_;
  std::size_t offset_ = 0;
};

}  // namespace veltrow
