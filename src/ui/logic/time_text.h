#pragma once

#include <functional>
#include <string>

#include "model/time.h"

namespace veltrow {

// Writes a moment as a time of day without a date, in the user's locale, with seconds.
// Example: "14:03:27". The window supplies the locale's form; tests supply a fixed one.
using TimeText = std::function<std::string(TimePoint)>;

}  // namespace veltrow
