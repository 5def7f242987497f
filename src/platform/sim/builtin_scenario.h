#pragma once

#include <string_view>

namespace veltrow {

// The text of resources/scenarios/default.json, compiled into the program so that
// `--simulate` works without any file beside it.
std::string_view builtInScenarioText();

}  // namespace veltrow
