#pragma once

#include <atomic>
#include <map>
#include <optional>
#include <string>

#include "seams/bluetooth_cache.h"

namespace veltrow {

// A Bluetooth device cache holding whatever the test puts in `devices`.
class FakeBluetoothCache final : public BluetoothCache {
 public:
  std::map<std::string, CachedDevice> devices;  // by normalized address

  std::optional<CachedDevice> device(const std::string& address) const override;

  int lookups() const { return lookups_; }

 private:
  mutable std::atomic<int> lookups_{0};
};

// Dates written "YYYY-MM-DD HH:MM" in UTC, so that texts do not depend on the machine's locale.
std::string fakeDateText(TimePoint time);

}  // namespace veltrow
