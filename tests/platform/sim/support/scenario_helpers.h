#pragma once

#include <string_view>

#include "platform/sim/scenario.h"
#include "platform/sim/sim_radio.h"

namespace veltrow {

// The scenario a test writes out, read as a user's file is; a text that does not load fails
// the test.
Scenario scenario(std::string_view text);

// The keypad of `radio` with the given name; the test fails when there is none.
const SimKeypad& keypadNamed(const SimRadio& radio, std::string_view name);

}  // namespace veltrow
