#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

namespace veltrow {

// A held request that the system keep the application running at full speed. Released when
// destroyed.
class ActivityToken {
 public:
  virtual ~ActivityToken() = default;
};

// The system activity assertion of a monitoring session. Platforms without one leave it absent.
class ActivityAssertion {
 public:
  virtual ~ActivityAssertion() = default;
  // `options` are the platform's activity option bits; `reason` is shown by system tools.
  virtual std::unique_ptr<ActivityToken> begin(std::uint64_t options, std::string_view reason) = 0;
};

}  // namespace veltrow
