#pragma once

#include <memory>

#include "app/session/radio_world.h"
#include "platform/sim/scenario.h"
#include "platform/sim/sim_clock.h"
#include "seams/runtime.h"

namespace veltrow::session {

// The simulated radio world of `scenario` behind every service the engine uses, with the
// scenario's operator acting on the engine once attached. `pacing` says whether the world's
// slow calls block (real time) or answer at once (a virtual clock). `runtime` must outlive
// the result.
std::unique_ptr<RadioWorld> makeSimulatedWorld(Runtime& runtime, const Scenario& scenario,
                                               SimPacing pacing);

}  // namespace veltrow::session
