/*
 * Keeps edits to the slot assignments apart from the engine until they are saved, and describes
 * the sheet as plain data. AssignmentDraft works on its own copy of the slots. Its otherOwner() is
 * the single test for a taken address: the choose methods use it to refuse, the option lists to
 * leave entries out. assignmentSheet() combines the draft with the engine's state into a view, and
 * saveAssignments() hands the proposal to a callback that accepts or refuses it.
 */
#include "ui/logic/assignment_view.h"

#include <algorithm>

#include <fmt/format.h>

#include "model/platform_texts.h"
#include "model/text.h"
#include "model/words.h"

namespace veltrow {

namespace {

const std::string& fieldOf(const Slot& slot, SlotField field) {
  return field == SlotField::device ? slot.device : slot.beacon;
}

}  // namespace

AssignmentDraft::AssignmentDraft(std::vector<Slot> slots) : slots_(std::move(slots)) {
  // Reads the member, since the parameter has already been moved from.
  useAdvert_ = std::any_of(slots_.begin(), slots_.end(),
                           [](const Slot& slot) { return !slot.beacon.empty(); });
}

std::optional<Slot> AssignmentDraft::otherOwner(std::string_view address, SlotField field,
                                                std::size_t position) const {
  // Without this, the empty field of another unassigned slot would count as an owner and block the
  // choice of "none".
  if (address.empty()) return std::nullopt;
  // A position past the end excludes no slot, so all of them are compared.
  const std::optional<int> excluded =
      position < slots_.size() ? std::optional<int>(slots_[position].id) : std::nullopt;
  for (const Slot& slot : slots_) {
    if (slot.id == excluded) continue;
    if (fieldOf(slot, field) == address) return slot;
  }
  return std::nullopt;
}

std::string AssignmentDraft::chooseDevice(std::string_view address, std::string_view name,
                                          std::size_t position) {
  if (position >= slots_.size()) return {};
  // Checked before anything is written, so a refusal leaves the draft as it was.
  if (const auto owner = otherOwner(address, SlotField::device, position)) {
    return Words::trf("This keypad is already assigned to {}. Clear that slot first to move it.",
                      owner->title());
  }
  Slot& slot = slots_[position];
  // Going from keypad A to B, or from A to none, drops the signal; choosing A again, or filling an
  // empty slot, keeps it.
  if (!slot.device.empty() && slot.device != address) {
    slot.beacon.clear();
    slot.beaconName.clear();
  }
  slot.device = std::string(address);
  slot.deviceName = std::string(name);
  if (address.empty()) return {};
  return Words::trf("Selected {} for {}.", address, slot.title());
}

void AssignmentDraft::chooseSignal(std::string_view beacon, std::size_t position,
                                   const AdvertList& nearby) {
  if (position >= slots_.size()) return;
  if (otherOwner(beacon, SlotField::beacon, position)) return;
  Slot& slot = slots_[position];
  slot.beacon = std::string(beacon);
  const NearbyAdvert* heard = nearby.find(beacon);
  slot.beaconName = heard == nullptr ? std::string() : heard->displayName();
}

std::vector<AssignmentOption> AssignmentDraft::deviceOptions(std::size_t position,
                                                             const DeviceMap& devices) const {
  std::vector<AssignmentOption> options{{std::string(kAssignUnassigned), ""}};
  if (position >= slots_.size()) return options;
  const Slot& slot = slots_[position];
  // Keeps an entry for the saved keypad while the report lacks it, so the row's selected value is
  // still found in its list.
  if (!slot.device.empty() && !devices.contains(slot.device)) {
    options.push_back({slot.subtitle(), slot.device});
  }
  std::vector<const Accessory*> offered;
  for (const auto& [id, device] : devices) {
    if (!otherOwner(device.id, SlotField::device, position)) offered.push_back(&device);
  }
  // Connected "Keypad 10" and "Keypad 2" with an unconnected "Desk" come out as Keypad 2, Keypad
  // 10, Desk. Equal labels keep the map's order.
  std::stable_sort(offered.begin(), offered.end(), [](const Accessory* a, const Accessory* b) {
    if (a->connected() != b->connected()) return a->connected();
    return naturalCompare(a->label(), b->label()) < 0;
  });
  for (const Accessory* device : offered) {
    std::string text = device->label();
    // Strength is added after sorting, so a changing signal does not reorder the list.
    if (device->strength) text += fmt::format("{}{} dBm", kSeparator, *device->strength);
    options.push_back({std::move(text), device->id});
  }
  return options;
}

std::vector<AssignmentOption> AssignmentDraft::signalOptions(std::size_t position,
                                                             const AdvertList& nearby) const {
  std::vector<AssignmentOption> options{{std::string(kAssignNoSignal), ""}};
  if (position >= slots_.size()) return options;
  const Slot& slot = slots_[position];
  bool heard = false;
  for (const NearbyAdvert& advert : nearby) {
    // Noted before the ownership check can skip the entry, so a signal that is being heard is not
    // listed as last seen.
    if (advert.id() == slot.beacon) heard = true;
    if (otherOwner(advert.id(), SlotField::beacon, position)) continue;
    options.push_back(
        {advert.signalLabel() + std::string(kSeparator) + advert.label(), advert.id()});
  }
  if (!slot.beacon.empty() && !heard) {
    options.push_back({std::string(kAssignLastSeen) + std::string(kSeparator) + slot.beaconName +
                           std::string(kSeparator) + lastCharacters(slot.beacon, 6),
                       slot.beacon});
  }
  return options;
}

std::vector<Slot> AssignmentDraft::proposal() const {
  std::vector<Slot> out = slots_;
  // Clears only the returned copy; the draft keeps its signals, and switching the column back on
  // restores them.
  if (!useAdvert_) {
    for (Slot& slot : out) {
      slot.beacon.clear();
      slot.beaconName.clear();
    }
  }
  return out;
}

std::string reportedName(const DeviceMap& devices, std::string_view address) {
  const auto it = devices.find(std::string(address));
  return it == devices.end() ? std::string() : it->second.name;
}

SaveOutcome saveAssignments(const AssignmentDraft& draft,
                            const std::function<bool(const std::vector<Slot>&)>& assign) {
  if (assign(draft.proposal())) return {true, std::nullopt};
  return {false, std::string(kAssignRefused)};
}

AssignmentSheetView assignmentSheet(const AssignmentDraft& draft, const AssignmentInputs& inputs) {
  AssignmentSheetView view;
  const bool listening = inputs.listening.has_value();
  view.useAdvert = draft.useAdvert();
  view.width = draft.useAdvert() ? kAssignWidthWithSignals : kAssignWidth;
  // The line appears only while running without a report: the waiting text during a scan,
  // otherwise the radio's status.
  if (inputs.running && !inputs.reportAvailable) {
    view.radioLine = inputs.scanning ? std::string(kAssignWaitingForReport)
                                     : shownValue(inputs.radioStatus);
  }
  // While any slot awaits a key press, the toggle, the lists and the save button are all locked,
  // so the draft cannot be edited through them.
  view.toggleEnabled = !listening;
  const auto& slots = draft.slots();
  for (std::size_t i = 0; i < slots.size(); ++i) {
    const Slot& slot = slots[i];
    AssignmentRowView row;
    row.title = slot.title();
    row.deviceAccessibleName = Words::trf("{} device", row.title);
    row.signalAccessibleName = Words::trf("{} advertising signal", row.title);
    row.deviceOptions = draft.deviceOptions(i, inputs.devices);
    row.device = slot.device;
    if (draft.useAdvert()) row.signalOptions = draft.signalOptions(i, inputs.nearby);
    row.beacon = slot.beacon;
    row.listsEnabled = !listening;
    // An empty `listening` equals no id, so no row is marked then.
    row.listening = inputs.listening == slot.id;
    row.pressText = std::string(row.listening ? kAssignCancelPress : kAssignPress);
    row.pressAccessibleName = row.listening ? std::string(kAssignCancelPressAccessible)
                                            : Words::trf("Identify {} by key press", row.title);
    // While slot 2 is listening, its button stays enabled to cancel and the other rows' buttons
    // are disabled.
    row.pressEnabled = inputs.keyPressAvailable && (!listening || row.listening);
    if (!inputs.keyPressAvailable) row.pressTooltip = std::string(kAssignPressUnavailable);
    view.rows.push_back(std::move(row));
  }
  if (!inputs.message.empty()) view.message = std::string(inputs.message);
  view.saveEnabled = !listening;
  return view;
}

}  // namespace veltrow
