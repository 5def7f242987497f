#pragma once

#include <cstdint>
#include <vector>

namespace veltrow {

using Bytes = std::vector<std::uint8_t>;

}  // namespace veltrow
