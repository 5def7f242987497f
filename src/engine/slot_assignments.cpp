/*
 * Turns the slot list into saved JSON and back, and works out what a proposed assignment would
 * change. Loading runs from stored bytes through decodeSlots and an id check to Slot::resolve, and
 * falls back to default slots when a step before resolving fails. Proposals go through the same
 * resolve, so saved and newly assigned slots follow one set of rules. Only restoreSlots and
 * saveSlots touch the preferences; planning just returns a result for the caller to apply.
 */
#include "engine/slot_assignments.h"

#include <cstdint>
#include <limits>

#include <nlohmann/json.hpp>

#include "model/text.h"

namespace veltrow {
namespace {

// The slot's number when `value` is an integer that fits; a huge id is no slot number, and
// narrowing it could make it look like one.
std::optional<int> slotNumber(const nlohmann::json& value) {
  if (!value.is_number_integer()) return std::nullopt;
  // The parser keeps non-negative integers as unsigned, so they are compared as unsigned before
  // narrowing. 4294967297 would otherwise become 1 in a 32-bit int and pass for a real slot.
  if (value.is_number_unsigned()) {
    const auto number = value.get<std::uint64_t>();
    if (number > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return std::nullopt;
    return static_cast<int>(number);
  }
  const auto number = value.get<std::int64_t>();
  if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) {
    return std::nullopt;
  }
  return static_cast<int>(number);
}

std::optional<std::string> stringMember(const nlohmann::json& object, const char* key) {
  const auto it = object.find(key);
  if (it == object.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

std::optional<Slot> decodeSlot(const nlohmann::json& object) {
  if (!object.is_object()) return std::nullopt;
  const auto id = object.find("id");
  if (id == object.end()) return std::nullopt;
  const std::optional<int> number = slotNumber(*id);
  auto device = stringMember(object, "device");
  auto deviceName = stringMember(object, "deviceName");
  auto beacon = stringMember(object, "beacon");
  auto beaconName = stringMember(object, "beaconName");
  // One missing or mistyped member rejects the whole slot, and decodeSlots then rejects the whole
  // list, so a partly read assignment never gets through. An id written as 1.0 is a float and
  // fails too.
  if (!number || !device || !deviceName || !beacon || !beaconName) return std::nullopt;
  return Slot(*number, std::move(*device), std::move(*deviceName), std::move(*beacon),
              std::move(*beaconName));
}

// Position i must hold id i + 1, so a list with the right ids in another order, such as 2, 1, 3,
// is refused as well.
bool hasSlotIds(const std::vector<Slot>& slots) {
  if (slots.size() != static_cast<std::size_t>(kSlotCount)) return false;
  for (std::size_t i = 0; i < slots.size(); ++i) {
    if (slots[i].id != static_cast<int>(i) + 1) return false;
  }
  return true;
}

bool sameIds(const std::vector<Slot>& a, const std::vector<Slot>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].id != b[i].id) return false;
  }
  return true;
}

}  // namespace

std::vector<Slot> defaultSlots() {
  std::vector<Slot> slots;
  for (int id = 1; id <= kSlotCount; ++id) slots.emplace_back(id);
  return slots;
}

std::optional<Bytes> encodeSlots(const std::vector<Slot>& slots) {
  // Ordered so the stored text reads id first, as people expect to see it.
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const Slot& slot : slots) {
    list.push_back({{"id", slot.id},
                    {"device", slot.device},
                    {"deviceName", slot.deviceName},
                    {"beacon", slot.beacon},
                    {"beaconName", slot.beaconName}});
  }
  std::string text;
  try {
    // The strict handler throws on invalid UTF-8 instead of replacing or dropping bytes, which
    // would silently alter a stored name.
    text = list.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::strict);
  } catch (const nlohmann::json::exception&) {
    return std::nullopt;
  }
  return Bytes(text.begin(), text.end());
}

std::optional<std::vector<Slot>> decodeSlots(const Bytes& bytes) {
  // With exceptions off, malformed text yields a discarded value; that is not an array, so the
  // next check covers both bad syntax and a wrong top-level type.
  const nlohmann::json document =
      nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, /*allow_exceptions=*/false);
  if (!document.is_array()) return std::nullopt;
  std::vector<Slot> slots;
  slots.reserve(document.size());
  for (const nlohmann::json& element : document) {
    auto slot = decodeSlot(element);
    if (!slot) return std::nullopt;
    slots.push_back(std::move(*slot));
  }
  return slots;
}

std::vector<Slot> restoreSlots(Preferences& preferences) {
  const std::string key(kAssignmentsKey);
  const std::optional<Bytes> stored = preferences.data(key);
  if (!stored) return defaultSlots();
  const std::optional<std::vector<Slot>> decoded = decodeSlots(*stored);
  if (!decoded || !hasSlotIds(*decoded)) return defaultSlots();
  SlotResolution resolved = Slot::resolve(*decoded);
  if (resolved.slots != *decoded) saveSlots(preferences, resolved.slots);
  // The move is needed because a member of a local is not moved implicitly on return; without it
  // the list would be copied.
  return std::move(resolved.slots);
}

bool saveSlots(Preferences& preferences, const std::vector<Slot>& slots) {
  const std::optional<Bytes> bytes = encodeSlots(slots);
  if (!bytes) return false;
  preferences.setData(std::string(kAssignmentsKey), *bytes);
  return true;
}

AssignmentPlan planAssignment(const std::vector<Slot>& current, const std::vector<Slot>& proposal) {
  AssignmentPlan plan;
  // The ids are compared first because the loop below pairs both lists by index. On this refusal
  // plan.slots stays empty, whereas a refusal for duplicates still carries the resolved proposal.
  if (!sameIds(current, proposal)) {
    plan.outcome = AssignmentOutcome::wrongIds;
    return plan;
  }
  SlotResolution resolved = Slot::resolve(proposal);
  plan.slots = std::move(resolved.slots);
  if (resolved.duplicates) {
    plan.outcome = AssignmentOutcome::duplicates;
    return plan;
  }
  for (std::size_t i = 0; i < current.size(); ++i) {
    const Slot& next = plan.slots[i];
    if (current[i] == next) continue;
    plan.changed.push_back(next);
    // A slot that differs only in its beacon or a name is listed in changed but not here, so the
    // caller can tell a new keypad from a smaller edit.
    if (current[i].device != next.device) plan.keypadsChanged.push_back(next.id);
  }
  plan.outcome = plan.changed.empty() ? AssignmentOutcome::unchanged : AssignmentOutcome::changed;
  return plan;
}

std::string assignmentChangedDetail(const Slot& slot) {
  return slot.title() + std::string(kSeparator) + slot.subtitle();
}

}  // namespace veltrow
