#pragma once

#include <cstddef>

namespace veltrow::bench {

// Heap use through operator new and delete as the allocator hands it out: usable size plus
// the block header, so rounding and per-block overhead are counted. For programs that link
// heap_meter.cpp, which replaces the global operators. Figures are process-wide; read them
// from one thread while the others are idle.
struct HeapMeter {
  static std::size_t live();  // bytes allocated now
  static std::size_t peak();  // highest `live` since the last resetPeak
  static void resetPeak();    // peak becomes live
};

}  // namespace veltrow::bench
