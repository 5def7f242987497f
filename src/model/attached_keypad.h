#pragma once

#include <map>
#include <optional>
#include <string>

#include "model/uuid.h"

namespace veltrow {

// A Bluetooth keypad the system lists as an input device.
struct AttachedKeypad {
  std::string name;                  // product name of the input device
  std::optional<Uuid> peripheralID;  // its Bluetooth LE identifier, when the input layer gives it

  bool operator==(const AttachedKeypad&) const = default;
};

// Attached keypads keyed by normalized Bluetooth address.
using AttachedKeypadMap = std::map<std::string, AttachedKeypad>;

}  // namespace veltrow
