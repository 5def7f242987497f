/*
 * Tests the draft of keypad assignments and the sheet view built from it. Most cases start from
 * the default slots with a few replaced, edit the draft through its choose calls, and compare
 * whole slots, option lists or messages, so an extra or reordered entry fails. The save tests hand
 * the draft to a callback in the engine's place, and the last tests check the row states and the
 * wording. Positions passed to the draft count from 0, while slot ids count from 1.
 */
#include "ui/logic/assignment_view.h"

#include <gtest/gtest.h>

#include "engine/slot_assignments.h"

namespace veltrow {
namespace {

const std::string kPadA = "C4:7C:8D:6A:11:01";
const std::string kPadB = "C4:7C:8D:6A:11:02";
const std::string kPadC = "C4:7C:8D:6A:11:03";
const std::string kPadD = "C4:7C:8D:6A:11:04";
const std::string kTagX = "E2C56DB5-DFFB-48D2-B060-D0F5A71096E0";
const std::string kTagY = "5B1A7C3E-9D20-4F11-8E6A-0B2C3D4E5F60";
const std::string kTagZ = "A0B1C2D3-E4F5-4677-8899-AABBCCDDEEFF";

// Puts each given slot at index id - 1 of the default list, so Slot(5, ...) lands at position 4.
// Ids must lie between 1 and the number of default slots, because the index is used directly.
// After the id, a Slot takes the keypad's address and name, then the signal's identifier and name.
std::vector<Slot> slotsWith(std::initializer_list<Slot> assigned) {
  std::vector<Slot> slots = defaultSlots();
  for (const Slot& slot : assigned) slots[static_cast<std::size_t>(slot.id - 1)] = slot;
  return slots;
}

// Strength does not depend on the link: a disconnected device may still carry a reading, as pad A
// does in the ordering test.
Accessory device(const std::string& id, const std::string& name, bool connected,
                 std::optional<int> strength = std::nullopt) {
  Accessory a;
  a.id = id;
  a.name = name;
  a.link = connected ? Link::connected : Link::disconnected;
  a.strength = strength;
  return a;
}

Advert advert(const std::string& id, const std::string& name, std::optional<int> strength) {
  Advert a;
  a.id = id;
  a.name = name;
  a.strength = strength;
  return a;
}

std::vector<std::string> texts(const std::vector<AssignmentOption>& options) {
  std::vector<std::string> out;
  for (const auto& o : options) out.push_back(o.text);
  return out;
}

std::vector<std::string> values(const std::vector<AssignmentOption>& options) {
  std::vector<std::string> out;
  for (const auto& o : options) out.push_back(o.value);
  return out;
}

TEST(AssignmentDraft, UsesTheAdvertisingColumnWhenAnySlotHasASignal) {
  EXPECT_FALSE(AssignmentDraft(defaultSlots()).useAdvert());
  // A keypad alone does not turn the column on, while a signal without a keypad, as in slot 5
  // below, does.
  EXPECT_FALSE(AssignmentDraft(slotsWith({Slot(2, kPadA, "Pad", "", "")})).useAdvert());
  EXPECT_TRUE(AssignmentDraft(slotsWith({Slot(5, "", "", kTagX, "Tag")})).useAdvert());
}

TEST(AssignmentDraft, OtherOwner) {
  // Slot 2 holds a keypad and a signal, slot 4 only a keypad, so the table can show that the two
  // fields are searched separately.
  const AssignmentDraft draft(
      slotsWith({Slot(2, kPadA, "Pad A", kTagX, "Tag"), Slot(4, kPadB, "Pad B", "", "")}));
  struct Case {
    const char* name;
    std::string address;
    SlotField field;
    std::size_t position;
    std::optional<int> owner;
  };
  // The position is that of the asking slot: 1 means slot 2, which is why pad A has no other owner
  // there but has one when asked from position 0. The lower-case form of pad A's address finds
  // nobody, because addresses are compared as written.
  const Case cases[] = {
      {"empty address has no owner", "", SlotField::device, 0, std::nullopt},
      {"device held by slot 2", kPadA, SlotField::device, 0, 2},
      {"the slot itself is skipped", kPadA, SlotField::device, 1, std::nullopt},
      {"device held by slot 4, asked from slot 2", kPadB, SlotField::device, 1, 4},
      {"beacon field is separate", kPadA, SlotField::beacon, 0, std::nullopt},
      {"beacon held by slot 2", kTagX, SlotField::beacon, 5, 2},
      {"plain text comparison", "c4:7c:8d:6a:11:01", SlotField::device, 0, std::nullopt},
      {"nobody holds it", kPadC, SlotField::device, 0, std::nullopt},
  };
  for (const Case& c : cases) {
    const auto owner = draft.otherOwner(c.address, c.field, c.position);
    EXPECT_EQ(owner ? std::optional<int>(owner->id) : std::nullopt, c.owner) << c.name;
  }
}

TEST(AssignmentDraft, ChooseDeviceRefusesAKeypadHeldElsewhere) {
  AssignmentDraft draft(slotsWith({Slot(4, kPadB, "Pad B", "", "")}));
  // `auto` drops any reference, so this is a real copy and the comparison below can show that
  // neither the asking slot nor the owner changed.
  const auto before = draft.slots();
  EXPECT_EQ(draft.chooseDevice(kPadB, "Pad B", 0),
            "This keypad is already assigned to Keypad 4. Clear that slot first to move it.");
  EXPECT_EQ(draft.slots(), before);
}

TEST(AssignmentDraft, ChooseDeviceMessagesAndTheSignalThatFollowsTheKeypad) {
  struct Case {
    const char* name;
    Slot start;
    std::string address, deviceName;
    std::string message;
    Slot result;
  };
  // The signal is dropped when a different keypad replaces the current one: going from pad A to
  // pad C clears tag X. Picking pad A again, or filling a slot that had only a signal, keeps it.
  // The empty address clears both sides and returns an empty message.
  const Case cases[] = {
      {"empty slot gets a keypad", Slot(1), kPadA, "Pad A",
       "Selected C4:7C:8D:6A:11:01 for Keypad 1.", Slot(1, kPadA, "Pad A", "", "")},
      {"another keypad drops the old signal", Slot(1, kPadA, "Pad A", kTagX, "Tag"), kPadC, "Pad C",
       "Selected C4:7C:8D:6A:11:03 for Keypad 1.", Slot(1, kPadC, "Pad C", "", "")},
      {"unassigned clears keypad and signal", Slot(1, kPadA, "Pad A", kTagX, "Tag"), "", "", "",
       Slot(1)},
      {"the same keypad keeps its signal", Slot(1, kPadA, "Pad A", kTagX, "Tag"), kPadA, "Renamed",
       "Selected C4:7C:8D:6A:11:01 for Keypad 1.", Slot(1, kPadA, "Renamed", kTagX, "Tag")},
      {"a signal-only slot keeps its signal", Slot(1, "", "", kTagX, "Tag"), kPadA, "Pad A",
       "Selected C4:7C:8D:6A:11:01 for Keypad 1.", Slot(1, kPadA, "Pad A", kTagX, "Tag")},
  };
  for (const Case& c : cases) {
    // A fresh draft for each case keeps one choice from influencing the next.
    AssignmentDraft draft(slotsWith({c.start}));
    EXPECT_EQ(draft.chooseDevice(c.address, c.deviceName, 0), c.message) << c.name;
    EXPECT_EQ(draft.slots()[0], c.result) << c.name;
  }
}

TEST(AssignmentDraft, ChooseSignal) {
  const std::vector<Advert> nearby = {advert(kTagY, "Judge tag", -50), advert(kTagZ, "", -70)};
  AssignmentDraft draft(slotsWith({Slot(3, "", "", kTagY, "Judge tag")}));

  // One signal can belong to only one slot, so slot 1 stays empty.
  draft.chooseSignal(kTagY, 0, nearby);  // slot 3 holds it
  EXPECT_EQ(draft.slots()[0], Slot(1));

  // Tag Z is heard with an empty name, so the fallback text is stored as its name. An identifier
  // that is not in the list, as in the next step, is stored with an empty name instead.
  draft.chooseSignal(kTagZ, 0, nearby);
  EXPECT_EQ(draft.slots()[0], Slot(1, "", "", kTagZ, "Unnamed device"));

  draft.chooseSignal(kTagX, 0, nearby);  // not heard: no name to take
  EXPECT_EQ(draft.slots()[0], Slot(1, "", "", kTagX, ""));

  // The empty identifier clears the signal and its name together, which makes the slot equal to a
  // fresh one.
  draft.chooseSignal("", 0, nearby);
  EXPECT_EQ(draft.slots()[0], Slot(1));
}

TEST(AssignmentDraft, DeviceOptionsOrderAndOwnership) {
  // Labels begin with the address, so the address decides the order inside each group. Pad A has
  // the lowest address but follows pads B and D in the lists below, because it is not connected.
  const DeviceMap devices = {
      {kPadA, device(kPadA, "Pad 10", false, -70)},
      {kPadB, device(kPadB, "Pad 2", true)},
      {kPadC, device(kPadC, "Pad 3", false)},
      {kPadD, device(kPadD, "Pad 4", true, -51)},
  };
  AssignmentDraft draft(slotsWith({Slot(2, kPadC, "Pad 3", "", "")}));

  // Row 1: slot 2's keypad is missing; connected devices first, each group by label.
  EXPECT_EQ(texts(draft.deviceOptions(0, devices)),
            (std::vector<std::string>{
                "Unassigned",
                "C4:7C:8D:6A:11:02 · Pad 2 · connected",
                "C4:7C:8D:6A:11:04 · Pad 4 · connected · -51 dBm",
                "C4:7C:8D:6A:11:01 · Pad 10 · -70 dBm",
            }));
  // Values must stay in step with the texts above, since the value is what identifies the chosen
  // device.
  EXPECT_EQ(values(draft.deviceOptions(0, devices)),
            (std::vector<std::string>{"", kPadB, kPadD, kPadA}));
  // Row 2 offers its own keypad.
  EXPECT_EQ(values(draft.deviceOptions(1, devices)),
            (std::vector<std::string>{"", kPadB, kPadD, kPadA, kPadC}));

  // Once slot 2 is unassigned its keypad is offered to every row.
  EXPECT_EQ(draft.chooseDevice("", "", 1), "");
  // Five is the empty choice plus all four devices: with slot 2 cleared, no keypad has an owner
  // that would hide it from another row.
  for (std::size_t row = 0; row < 6; ++row) {
    EXPECT_EQ(draft.deviceOptions(row, devices).size(), 5u) << row;
  }
}

TEST(AssignmentDraft, DeviceOptionsKeepAnAbsentAssignmentVisible) {
  // Before the first report (or while it is unavailable) only the current keypads show.
  AssignmentDraft draft(slotsWith({Slot(1, kPadA, "Pad A", "", ""), Slot(2, kPadB, "Pad B", "", "")}));
  // Without a report the label is built from the saved address and name, so it has no connection
  // mark or strength. Pad B stays out of this row because slot 2 holds it.
  EXPECT_EQ(draft.deviceOptions(0, {}),
            (std::vector<AssignmentOption>{{"Unassigned", ""},
                                           {"C4:7C:8D:6A:11:01 · Pad A", kPadA}}));
  // Row 3 has no keypad of its own, so only the empty choice is left.
  EXPECT_EQ(draft.deviceOptions(2, {}), (std::vector<AssignmentOption>{{"Unassigned", ""}}));
  // Listed in the report: shown by its label instead, once.
  const DeviceMap devices = {{kPadA, device(kPadA, "Pad A", true)}};
  EXPECT_EQ(texts(draft.deviceOptions(0, devices)),
            (std::vector<std::string>{"Unassigned", "C4:7C:8D:6A:11:01 · Pad A · connected"}));
}

TEST(AssignmentDraft, SignalOptions) {
  const std::vector<Advert> nearby = {advert(kTagY, "Judge tag", -50), advert(kTagZ, "", std::nullopt)};
  // An option's text joins the strength, the name and the last six characters of the identifier.
  // Tag Z has neither strength nor name, so it reads as a dash, "Unnamed device" and DDEEFF. Tag X
  // is not heard, so "Last seen" takes the place of its strength.
  AssignmentDraft draft(slotsWith({Slot(1, kPadA, "Pad A", kTagX, "Old tag"),
                                   Slot(3, "", "", kTagY, "Judge tag")}));
  // Slot 1's saved signal is not heard; slot 3 holds the strongest one.
  EXPECT_EQ(draft.signalOptions(0, nearby),
            (std::vector<AssignmentOption>{{"None", ""},
                                           {"— · Unnamed device · DDEEFF", kTagZ},
                                           {"Last seen · Old tag · 1096E0", kTagX}}));
  // Row 3 owns tag Y and is therefore offered it, ahead of tag Z, which has no strength. Slot 1's
  // unheard tag X does not appear here.
  EXPECT_EQ(draft.signalOptions(2, nearby),
            (std::vector<AssignmentOption>{{"None", ""},
                                           {"-50 dBm · Judge tag · 4E5F60", kTagY},
                                           {"— · Unnamed device · DDEEFF", kTagZ}}));
  // A heard signal is not repeated as last seen.
  EXPECT_EQ(draft.signalOptions(2, nearby).size(), 3u);
}

TEST(SaveAssignments, TheToggleDecidesWhetherSignalsAreKept) {
  AssignmentDraft draft(slotsWith({Slot(1, kPadA, "Pad A", kTagX, "Tag"), Slot(2, "", "", kTagY, "Y")}));
  std::vector<Slot> proposed;
  // Accepts whatever it is given and keeps the list, so the test sees exactly what would be saved.
  const auto accept = [&proposed](const std::vector<Slot>& slots) {
    proposed = slots;
    return true;
  };
  // The slots hold signals, so the draft starts with the advertising column on and the first save
  // proposes them unchanged.
  EXPECT_EQ(saveAssignments(draft, accept), (SaveOutcome{true, std::nullopt}));
  EXPECT_EQ(proposed, draft.slots());

  draft.setUseAdvert(false);
  EXPECT_EQ(saveAssignments(draft, accept), (SaveOutcome{true, std::nullopt}));
  // Slot 1 keeps its keypad and loses its signal; slot 2 had only a signal, so it is proposed as
  // an empty slot.
  EXPECT_EQ(proposed, slotsWith({Slot(1, kPadA, "Pad A", "", "")}));
  // The draft itself keeps the signals until the save is accepted.
  EXPECT_EQ(draft.slots()[1].beacon, kTagY);
}

TEST(SaveAssignments, ARefusalKeepsTheSheetOpenWithItsMessage) {
  // Two slots with one signal: the engine's rules refuse the whole list.
  const std::vector<Slot> current = defaultSlots();
  // Building the draft straight from slots bypasses the ownership check in `chooseSignal`, so a
  // duplicate can reach the save.
  AssignmentDraft draft(slotsWith({Slot(1, "", "", kTagX, "Tag"), Slot(2, "", "", kTagX, "Tag")}));
  // The engine's planning rule gives the verdict, but only as a bool, so the message expected
  // below has to come from `saveAssignments`.
  const auto engine = [&current](const std::vector<Slot>& slots) {
    return planAssignment(current, slots).accepted();
  };
  EXPECT_EQ(saveAssignments(draft, engine),
            (SaveOutcome{false, "Each keypad and each advertising signal can be assigned to one "
                                "slot. Check the selections."}));
  EXPECT_EQ(draft.slots()[1].beacon, kTagX);
  // Without the signals nothing is duplicated.
  draft.setUseAdvert(false);
  // Every proposed slot is empty now, and repeated empty fields do not count as duplicates.
  EXPECT_TRUE(saveAssignments(draft, engine).close);
}

TEST(AssignmentSheet, RadioLine) {
  const DeviceMap devices;
  const std::vector<Advert> nearby;
  struct Case {
    bool running, reportAvailable, scanning;
    std::optional<std::string> line;
  };
  // The last two rows differ only in `scanning`: when the radio is not scanning, the supplied
  // status text wins over the wait for the report. The first row shows no line although the same
  // status text is passed in.
  const Case cases[] = {
      {false, false, false, std::nullopt},
      {true, true, true, std::nullopt},
      {true, false, true, "Waiting for this computer’s list of Bluetooth devices."},
      {true, false, false, "Bluetooth is off"},
  };
  const AssignmentDraft draft(defaultSlots());
  for (const Case& c : cases) {
    const AssignmentInputs inputs{devices, nearby, c.running, c.reportAvailable, c.scanning,
                                  "Bluetooth is off"};
    EXPECT_EQ(assignmentSheet(draft, inputs).radioLine, c.line)
        << c.running << c.reportAvailable << c.scanning;
  }
}

TEST(AssignmentSheet, RowsAndTheirStatesWhileOneRowListens) {
  const DeviceMap devices;
  const std::vector<Advert> nearby;
  AssignmentDraft draft(slotsWith({Slot(2, kPadA, "Pad A", "", "")}));

  AssignmentInputs idle{devices, nearby};
  AssignmentSheetView view = assignmentSheet(draft, idle);
  // The width follows the signal column: 670 without it, and 910 once the toggle is turned on
  // further down.
  EXPECT_EQ(view.width, 670);
  EXPECT_TRUE(view.toggleEnabled);
  EXPECT_TRUE(view.saveEnabled);
  EXPECT_FALSE(view.message);
  ASSERT_EQ(view.rows.size(), 6u);
  // Index 1 is slot 2. Its saved keypad is the selected value even though the device list is
  // empty.
  const AssignmentRowView& row = view.rows[1];
  EXPECT_EQ(row.title, "Keypad 2");
  EXPECT_EQ(row.deviceAccessibleName, "Keypad 2 device");
  EXPECT_EQ(row.signalAccessibleName, "Keypad 2 advertising signal");
  EXPECT_EQ(row.device, kPadA);
  EXPECT_TRUE(row.signalOptions.empty());  // no signal column
  EXPECT_EQ(row.pressText, "Press a key");
  EXPECT_EQ(row.pressAccessibleName, "Identify Keypad 2 by key press");
  EXPECT_TRUE(row.pressEnabled);
  EXPECT_TRUE(row.listsEnabled);

  draft.setUseAdvert(true);
  AssignmentInputs listening{devices, nearby};
  // This takes the slot id, not the row index: 2 means the row titled "Keypad 2".
  listening.listening = 2;
  listening.message = "Press and release a key";
  view = assignmentSheet(draft, listening);
  EXPECT_EQ(view.width, 910);
  EXPECT_FALSE(view.toggleEnabled);
  EXPECT_FALSE(view.saveEnabled);
  EXPECT_EQ(view.message, "Press and release a key");
  // While one row waits for a key, the lists of all rows are locked and only that row's button
  // works, now as the way to cancel. The others keep their usual text but are disabled.
  for (const AssignmentRowView& r : view.rows) {
    EXPECT_FALSE(r.listsEnabled) << r.title;
    // With nothing heard and no signal saved, the visible column still offers the empty choice.
    EXPECT_EQ(r.signalOptions, (std::vector<AssignmentOption>{{"None", ""}})) << r.title;
    if (r.title == "Keypad 2") {
      EXPECT_TRUE(r.listening);
      EXPECT_TRUE(r.pressEnabled);
      EXPECT_EQ(r.pressText, "Cancel press");
      EXPECT_EQ(r.pressAccessibleName, "Cancel key press");
    } else {
      EXPECT_FALSE(r.listening) << r.title;
      EXPECT_FALSE(r.pressEnabled) << r.title;
      EXPECT_EQ(r.pressText, "Press a key");
    }
  }

  // Fresh inputs have no listening row, so the disabled button below can only come from key
  // presses being unavailable.
  AssignmentInputs noKeys{devices, nearby};
  noKeys.keyPressAvailable = false;
  view = assignmentSheet(draft, noKeys);
  EXPECT_FALSE(view.rows[0].pressEnabled);
  EXPECT_EQ(view.rows[0].pressTooltip,
            "Key presses cannot be read on this computer. Choose the keypad from the list instead.");
}

// The sentences are written across source lines; each must read as one.
TEST(AssignmentTexts, LongSentencesReadWhole) {
  // Adjacent string literals are joined with nothing between them, so comparing the full text
  // catches a missing or doubled space at a join.
  EXPECT_EQ(kAssignIntro,
            "Choose Press a key beside a slot, then tap the physical keypad for that slot. You "
            "can also select its Bluetooth address while monitoring.");
  EXPECT_EQ(kAssignAdvertNote,
            "Use only a signal you recognise. An advertisement can supply signal strength when "
            "this computer has no link reading. Choosing only an advertisement leaves connection "
            "status unknown.");
  // The escape is the same curly apostrophe that the RadioLine table contains directly, so both
  // tests expect one text.
  EXPECT_EQ(kAssignWaitingForReport, "Waiting for this computer\u2019s list of Bluetooth devices.");
}

}  // namespace
}  // namespace veltrow
