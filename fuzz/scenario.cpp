// The scenario loader on arbitrary text: a scenario or a message naming the member at fault,
// never a crash; a scenario's times lie within the longest run.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <variant>

#include "platform/sim/scenario.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace veltrow;
  const auto parsed = Scenario::parse(std::string_view(reinterpret_cast<const char*>(data), size));
  if (const auto* scenario = std::get_if<Scenario>(&parsed)) {
    const double horizon = scenario->horizon();
    if (!(horizon >= 0 && horizon <= Scenario::kLongestRun)) std::abort();
  } else if (std::get<ScenarioError>(parsed).message.empty()) {
    std::abort();
  }
  return 0;
}
