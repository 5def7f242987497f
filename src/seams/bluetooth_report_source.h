#pragma once

#include <optional>
#include <string>

namespace veltrow {

// The Bluetooth system report as its JSON document text, in the layout the report parser
// reads (BluetoothInventory::report). On a Mac it is the output of `system_profiler`; another
// platform builds the same document from its own Bluetooth stack.
class BluetoothReportSource {
 public:
  virtual ~BluetoothReportSource() = default;
  // The document text, or none when no complete report could be produced. Blocking (a few
  // seconds at most); called on the serial background queue.
  virtual std::optional<std::string> reportDocument() = 0;
};

}  // namespace veltrow
