/*
 * Turns scenario text and keypad names into objects for tests, recording a failed parse or lookup
 * as a test failure.
 */
#include "platform/sim/support/scenario_helpers.h"

#include <gtest/gtest.h>

#include <utility>
#include <variant>

namespace veltrow {

Scenario scenario(std::string_view text) {
  ScenarioParse parsed = Scenario::parse(text);
  if (auto* error = std::get_if<ScenarioError>(&parsed)) ADD_FAILURE() << error->message;
  // ADD_FAILURE does not return, so after a parse error this get throws std::bad_variant_access.
  return std::get<Scenario>(std::move(parsed));
}

const SimKeypad& keypadNamed(const SimRadio& radio, std::string_view name) {
  for (const SimKeypad& k : radio.keypads()) {
    if (k.entry.name == name) return k;
  }
  ADD_FAILURE() << "no keypad " << name;
  return radio.keypads().front();
}

}  // namespace veltrow
