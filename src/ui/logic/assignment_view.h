#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/accessory.h"
#include "model/advert.h"
#include "model/advert_list.h"
#include "model/platform_texts.h"
#include "model/reading.h"
#include "model/slot.h"
#include "model/words.h"

namespace veltrow {

// The two address fields of a slot that the assignment sheet keeps unique.
enum class SlotField { device, beacon };

// One entry of a pop-up list: what it shows and the address it stands for ("" for none).
struct AssignmentOption {
  std::string text;
  std::string value;

  bool operator==(const AssignmentOption&) const = default;
};

// The assignment sheet's private copy of the slots and the rules for editing it. Nothing here
// reaches the engine; `proposal()` is what a save hands to `Monitor::assign`. Positions are
// indexes into `slots()`; a position past the end changes nothing.
class AssignmentDraft {
 public:
  // A copy of the engine's slots. The advertising column starts shown when any slot already
  // has an advertising signal.
  explicit AssignmentDraft(std::vector<Slot> slots);

  const std::vector<Slot>& slots() const { return slots_; }
  bool useAdvert() const { return useAdvert_; }
  void setUseAdvert(bool on) { useAdvert_ = on; }

  // The other slot that already holds `address` in `field`, skipping the slot at `position`
  // (compared by id). Exact text comparison; an empty address has no owner.
  std::optional<Slot> otherOwner(std::string_view address, SlotField field,
                                 std::size_t position) const;

  // Puts the paired keypad `address` ("" for none) with `name` into the slot at `position`
  // and returns the message to show: "" for no keypad, "Selected … for Keypad 2." otherwise, or
  // the refusal naming the slot that already holds it (nothing changes then). A slot whose
  // keypad changes loses its advertising signal, which belonged to the old keypad.
  std::string chooseDevice(std::string_view address, std::string_view name, std::size_t position);

  // Gives the slot at `position` the advertising signal `beacon` ("" for none), named after
  // the entry of `nearby` with that identifier. A signal another slot holds is ignored.
  void chooseSignal(std::string_view beacon, std::size_t position, const AdvertList& nearby);

  // The device list of the row at `position`: "Unassigned"; the current keypad by the slot's
  // subtitle while it is missing from `devices`; then every device no other slot holds,
  // connected first, each group in the natural order of its label.
  std::vector<AssignmentOption> deviceOptions(std::size_t position, const DeviceMap& devices) const;

  // The signal list of the row at `position`: "None"; every advertiser of `nearby` (kept in
  // that order) no other slot holds; then the saved signal as "Last seen · name · 1096E0" while
  // it is not heard.
  std::vector<AssignmentOption> signalOptions(std::size_t position,
                                              const AdvertList& nearby) const;

  // The slots a save proposes: the copy, without any advertising signal while the
  // advertising column is off.
  std::vector<Slot> proposal() const;

 private:
  std::vector<Slot> slots_;
  bool useAdvert_ = false;
};

// The name of the reported device at `address`; "" when the report does not list it.
std::string reportedName(const DeviceMap& devices, std::string_view address);

// What saving the draft did: the sheet closes, or it stays open with `message`.
struct SaveOutcome {
  bool close = false;
  std::optional<std::string> message;

  bool operator==(const SaveOutcome&) const = default;
};

// Hands the draft's proposal to `assign` (the engine's operation: true when accepted) and
// says what the sheet does next. A refusal keeps every edit for the operator to correct.
SaveOutcome saveAssignments(const AssignmentDraft& draft,
                            const std::function<bool(const std::vector<Slot>&)>& assign);

// What the engine tells the sheet.
struct AssignmentInputs {
  const DeviceMap& devices;
  AdvertList nearby;
  bool running = false;
  bool reportAvailable = false;
  bool scanning = false;
  std::string_view radioStatus;
  std::optional<int> listening;  // the slot whose key press is awaited
  std::string_view message;      // the listener's message
  bool keyPressAvailable = true; // false where key presses cannot be read at all
};

// One slot row of the sheet.
struct AssignmentRowView {
  std::string title;                  // "Keypad 1"
  std::string deviceAccessibleName;   // "Keypad 1 device"
  std::string signalAccessibleName;   // "Keypad 1 advertising signal"
  std::vector<AssignmentOption> deviceOptions;
  std::string device;                 // selected value
  std::vector<AssignmentOption> signalOptions;
  std::string beacon;                 // selected value
  bool listsEnabled = true;
  std::string pressText;              // "Press a key" or "Cancel press"
  std::string pressAccessibleName;    // "Identify Keypad 1 by key press" or "Cancel key press"
  std::string pressTooltip;           // only where key presses cannot be read
  bool pressEnabled = true;
  bool listening = false;             // this row's slot awaits a key press

  bool operator==(const AssignmentRowView&) const = default;
};

struct AssignmentSheetView {
  int width = 670;                         // points; 910 with the advertising column
  std::optional<std::string> radioLine;    // orange, while running without the Mac's report
  bool useAdvert = false;
  bool toggleEnabled = true;
  std::vector<AssignmentRowView> rows;
  std::optional<std::string> message;      // shown only when not empty
  bool saveEnabled = true;

  bool operator==(const AssignmentSheetView&) const = default;
};

AssignmentSheetView assignmentSheet(const AssignmentDraft& draft, const AssignmentInputs& inputs);

inline constexpr std::string_view kAssignTitle = QT_TRANSLATE_NOOP("Words", "Assign your keypads");
inline constexpr std::string_view kAssignIntro = QT_TRANSLATE_NOOP(
    "Words",
    "Choose Press a key beside a slot, then tap the physical keypad for that slot. You can also "
    "select its Bluetooth address while monitoring.");
inline constexpr std::string_view kAssignWaitingForReport = kPlatformTexts.assignWaitingForReport;
inline constexpr std::string_view kAssignAdvertToggle =
    QT_TRANSLATE_NOOP("Words", "Choose an advertising signal as a fallback");
inline constexpr std::string_view kAssignAdvertNote = kPlatformTexts.assignAdvertNote;
inline constexpr std::string_view kAssignColumnKeypad = QT_TRANSLATE_NOOP("Words", "Keypad");
inline constexpr std::string_view kAssignColumnDevice =
    QT_TRANSLATE_NOOP("Words", "Paired Bluetooth device");
inline constexpr std::string_view kAssignColumnSignal =
    QT_TRANSLATE_NOOP("Words", "Bluetooth LE signal");
inline constexpr std::string_view kAssignUnassigned = QT_TRANSLATE_NOOP("Words", "Unassigned");
inline constexpr std::string_view kAssignNoSignal = QT_TRANSLATE_NOOP("Words", "None");
inline constexpr std::string_view kAssignLastSeen = QT_TRANSLATE_NOOP("Words", "Last seen");
inline constexpr std::string_view kAssignPress = QT_TRANSLATE_NOOP("Words", "Press a key");
inline constexpr std::string_view kAssignCancelPress = QT_TRANSLATE_NOOP("Words", "Cancel press");
inline constexpr std::string_view kAssignCancelPressAccessible =
    QT_TRANSLATE_NOOP("Words", "Cancel key press");
inline constexpr std::string_view kAssignPressUnavailable = QT_TRANSLATE_NOOP(
    "Words",
    "Key presses cannot be read on this computer. Choose the keypad from the list instead.");
inline constexpr std::string_view kAssignCancel = QT_TRANSLATE_NOOP("Words", "Cancel");
inline constexpr std::string_view kAssignSave = QT_TRANSLATE_NOOP("Words", "Save assignments");
inline constexpr std::string_view kAssignRefused = QT_TRANSLATE_NOOP(
    "Words",
    "Each keypad and each advertising signal can be assigned to one slot. Check the selections.");
inline constexpr std::string_view kAssignFocusLost =
    QT_TRANSLATE_NOOP("Words", "Key press identification stopped when the window lost focus.");
inline constexpr int kAssignWidth = 670;
inline constexpr int kAssignWidthWithSignals = 910;

}  // namespace veltrow
