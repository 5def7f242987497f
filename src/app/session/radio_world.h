#pragma once

#include <string>
#include <vector>

#include "radio/radio_seams.h"
#include "seams/activity.h"
#include "seams/ble_central.h"
#include "seams/hid_input.h"

namespace veltrow {
class Monitor;
}

namespace veltrow::session {

// What a session's engine watches: the radios and input devices of this computer, or those of
// a simulated world. The services run on the runtime's background queues too, so a world must
// outlive every job its runtime still runs.
class RadioWorld {
 public:
  virtual ~RadioWorld() = default;

  virtual RadioSeams radio() = 0;
  virtual BleCentralFactory& centrals() = 0;
  virtual HidInput* hid() = 0;                // none: attached keypads cannot be listed
  virtual ActivityAssertion* activity() = 0;  // none: nothing to hold on this platform

  // Why a radio of this world cannot be measured, in one sentence, for the window's footer and
  // adapter page (the kernel has no Bluetooth); empty when there is nothing to say. Asked on
  // the main thread at every change; answers at once.
  virtual std::string radioNote() const { return {}; }
  // Called once the engine exists, before its assignments are given and the session starts;
  // a world that acts on the engine (a scenario's operator) takes hold of it here.
  virtual void attach(Monitor&) {}
  // What went wrong inside the world that the user should hear of, one sentence each (a
  // scenario assignment the engine refused). Asked once the session has stopped.
  virtual std::vector<std::string> problems() const { return {}; }
  // Called after the engine is gone and before the runtime shuts down: lets go of the engine
  // and ends every wait under way in the services, so that shutting down is prompt.
  virtual void interrupt() {}
};

}  // namespace veltrow::session
