#pragma once

#include <memory>

#include "radio/radio_seams.h"
#include "seams/activity.h"
#include "seams/ble_central.h"
#include "seams/hid_input.h"
#include "seams/runtime.h"

namespace veltrow::cli {

// The radios of this computer, as far as this build has backends for them. This is the one
// place that chooses the backends: a service without one stays absent (RadioSeams members
// null, no HID input, centrals that report "unsupported"), and the engine shows its
// "unavailable" statuses for it.
//
// Today: the Bluetooth report from /usr/sbin/system_profiler where that tool exists, and
// nothing else.
class SystemRadios {
 public:
  virtual ~SystemRadios() = default;

  // The services behind the probes. They run on the runtime's background queues, so the
  // object must outlive every job the runtime still runs.
  virtual RadioSeams radio() = 0;
  virtual BleCentralFactory& centrals() = 0;
  virtual HidInput* hid() = 0;                    // none: attached keypads cannot be listed
  virtual ActivityAssertion* activity() = 0;      // none: nothing to hold on this platform

  // The backends of this computer. `runtime` must outlive the result.
  static std::unique_ptr<SystemRadios> make(Runtime& runtime);
};

}  // namespace veltrow::cli
