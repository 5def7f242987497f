#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/bytes.h"
#include "model/slot.h"
#include "seams/preferences.h"

namespace veltrow {

// Preferences key of the saved slot list.
inline constexpr std::string_view kAssignmentsKey = "keypadAssignments.v1";

// Six empty slots numbered 1 to 6.
std::vector<Slot> defaultSlots();

// The saved form: the compact UTF-8 JSON array of one object per slot, in list order, e.g.
// [{"id":1,"device":"","deviceName":"","beacon":"","beaconName":""},…]. None when a text is not
// valid UTF-8, since it could not be read back as written.
std::optional<Bytes> encodeSlots(const std::vector<Slot>& slots);

// Reads the saved form back: a JSON array of objects that each have an integer `id` and the
// four string members (in any order; other members are ignored). None for anything else. The
// ids are not checked against the slot numbers here.
std::optional<std::vector<Slot>> decodeSlots(const Bytes& bytes);

// The slots to start with: the saved list when it decodes and lists the ids 1 to 6 in order,
// after Slot::resolve; otherwise the default slots. A saved list that resolving changed is
// written back at once; an unusable value is left as it is for the next accepted assignment
// to replace.
std::vector<Slot> restoreSlots(Preferences& preferences);

// Stores `slots` under the assignments key. Returns false, storing nothing, when they cannot be
// encoded.
bool saveSlots(Preferences& preferences, const std::vector<Slot>& slots);

// What a proposed assignment does to the current slots.
enum class AssignmentOutcome {
  wrongIds,    // refused: the ids differ from the current ones, in order
  duplicates,  // refused: an address is used by two slots
  unchanged,   // accepted; it resolves to the current slots, so nothing happens
  changed,     // accepted; the slots change
};

struct AssignmentPlan {
  AssignmentOutcome outcome = AssignmentOutcome::unchanged;
  std::vector<Slot> slots;          // the resolved proposal; the new slots when changed
  std::vector<Slot> changed;        // resolved slots that differ from the current ones, in order
  std::vector<int> keypadsChanged;  // ids of the slots whose paired keypad changed

  bool accepted() const {
    return outcome == AssignmentOutcome::unchanged || outcome == AssignmentOutcome::changed;
  }

  bool operator==(const AssignmentPlan&) const = default;
};

// Checks and resolves `proposal` against `current` and works out what changes. Pure: the
// engine applies the plan.
AssignmentPlan planAssignment(const std::vector<Slot>& current, const std::vector<Slot>& proposal);

// Detail of the "Assignment changed" incident of a changed slot: its title and subtitle, e.g.
// "Keypad 2 · AA:BB:CC:DD:EE:FF · Pad".
std::string assignmentChangedDetail(const Slot& slot);

}  // namespace veltrow
