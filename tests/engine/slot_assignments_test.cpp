/*
 * Checks how the six keypad slots are normalized, stored, restored and changed. Slot::resolve puts
 * addresses into one form and drops later duplicates; encodeSlots and decodeSlots turn a list into
 * JSON bytes and back. restoreSlots joins these steps: it reads one preferences key, falls back to
 * the defaults when the value is unusable, and writes back a list it had to correct.
 * planAssignment compares a proposal with the current list and, unlike restoring, refuses
 * duplicates instead of dropping them. The tests count writes to the preferences, since an
 * unneeded write is as much a failure as a wrong list.
 */
#include "engine/slot_assignments.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace veltrow {
namespace {

const std::string kKey = "keypadAssignments.v1";
// Already in normalized form, upper case and with hyphens. Tests that need a correction spell the
// same value in lower case.
const std::string kUuidA = "E2C56DB5-DFFB-48D2-B060-D0F5A71096E0";
const std::string kUuidB = "0F9A3C44-1B2D-4E5F-8A9B-C0D1E2F3A4B5";

Bytes bytes(std::string_view text) {
  return Bytes(text.begin(), text.end());
}
std::string text(const Bytes& b) {
  return std::string(b.begin(), b.end());
}

// Inserts its arguments without escaping, so a caller must pass text that is already escaped for
// JSON. The member order and the lack of spaces match what encodeSlots writes, which lets tests
// compare the bytes directly.
std::string object(long long id, std::string_view device = "", std::string_view deviceName = "",
                   std::string_view beacon = "", std::string_view beaconName = "") {
  return "{\"id\":" + std::to_string(id) + ",\"device\":\"" + std::string(device) +
         "\",\"deviceName\":\"" + std::string(deviceName) + "\",\"beacon\":\"" +
         std::string(beacon) + "\",\"beaconName\":\"" + std::string(beaconName) + "\"}";
}

// A JSON array of the given objects.
std::string array(const std::vector<std::string>& objects) {
  std::string out = "[";
  for (std::size_t i = 0; i < objects.size(); ++i) out += (i ? "," : "") + objects[i];
  return out + "]";
}

// Takes long long so that ids beyond 32 bits, such as 4294967297, reach the JSON text unchanged.
std::vector<std::string> emptyObjects(std::vector<long long> ids) {
  std::vector<std::string> out;
  for (long long id : ids) out.push_back(object(id));
  return out;
}

// Works on a copy of the list, so a shared base list stays as it was. Ids count from 1: slot 4
// replaces index 3, and an id outside the list makes at() throw.
std::vector<Slot> withSlot(std::vector<Slot> slots, Slot slot) {
  slots.at(static_cast<std::size_t>(slot.id - 1)) = std::move(slot);
  return slots;
}

TEST(SlotResolve, NormalizesAndKeepsTheFirstOfEachAddress) {
  struct Case {
    const char* name;
    std::vector<Slot> in;
    std::vector<Slot> out;
    bool duplicates;
  };
  // Devices are trimmed, put in upper case and given colons for hyphens; beacons keep their
  // hyphens, so "ab-cd" and "AB:CD" remain two beacons. Duplicates are looked for after this step,
  // devices and beacons separately. The later slot loses the repeated address together with its
  // name but keeps its other pair: with "AA:BB" in slot 1 and "aa-bb" in slot 2, slot 2 ends with
  // just its beacon. An address that was empty to begin with keeps its name.
  const Case cases[] = {
      {"empty list", {}, {}, false},
      {"device upper case with colons, beacon trimmed and upper case",
       {Slot(1, " aa-bb-cc-dd-ee-ff\n", "Pad", "  e2c56db5-dffb-48d2-b060-d0f5a71096e0 ", "Tag")},
       {Slot(1, "AA:BB:CC:DD:EE:FF", "Pad", kUuidA, "Tag")},
       false},
      {"white space only becomes empty, names stay as given",
       {Slot(1, "  \t ", "Old pad", "\n", "Old tag")},
       {Slot(1, "", "Old pad", "", "Old tag")},
       false},
      {"a later duplicate device loses device and name",
       {Slot(1, "AA:BB", "First", "", ""), Slot(2, "aa-bb", "Second", kUuidA, "Tag")},
       {Slot(1, "AA:BB", "First", "", ""), Slot(2, "", "", kUuidA, "Tag")},
       true},
      {"the same beacon in two cases is one beacon",
       {Slot(3, "", "", kUuidA, "One"),
        Slot(4, "11:22", "Pad", "e2c56db5-dffb-48d2-b060-d0f5a71096e0", "Two")},
       {Slot(3, "", "", kUuidA, "One"), Slot(4, "11:22", "Pad", "", "")},
       true},
      {"a device equal to a beacon is no conflict",
       {Slot(1, "ABC", "Pad", "", ""), Slot(2, "", "", "abc", "Tag")},
       {Slot(1, "ABC", "Pad", "", ""), Slot(2, "", "", "ABC", "Tag")},
       false},
      {"empty addresses never conflict",
       {Slot(1, "", "a", "", "b"), Slot(2, "", "c", "", "d")},
       {Slot(1, "", "a", "", "b"), Slot(2, "", "c", "", "d")},
       false},
      {"hyphens stay in beacons",
       {Slot(1, "", "", "ab-cd", "Tag"), Slot(2, "", "", "AB:CD", "Tag")},
       {Slot(1, "", "", "AB-CD", "Tag"), Slot(2, "", "", "AB:CD", "Tag")},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Slot::resolve(c.in), (SlotResolution{c.out, c.duplicates}));
  }
}

TEST(EncodeSlots, WritesCompactObjectsInSlotOrder) {
  std::vector<Slot> slots = defaultSlots();
  slots[1] = Slot(2, "AA:BB:CC:DD:EE:FF", "Pad \"2\"", kUuidA, "Tag \u00B7 1096E0");
  const auto encoded = encodeSlots(slots);
  ASSERT_TRUE(encoded);
  // Comparing the text fixes the member order, the absence of spaces, the escaped quotes and the
  // middle dot written as plain UTF-8 rather than as an escape.
  EXPECT_EQ(text(*encoded),
            array({object(1),
                   object(2, "AA:BB:CC:DD:EE:FF", "Pad \\\"2\\\"", kUuidA, "Tag \u00B7 1096E0"),
                   object(3), object(4), object(5), object(6)}));
  EXPECT_EQ(decodeSlots(*encoded), slots);
}

TEST(EncodeSlots, FailsOnTextThatIsNotUtf8) {
  // The byte FF never occurs in UTF-8. One such name makes the whole list fail, so no partial list
  // comes back.
  EXPECT_EQ(encodeSlots({Slot(1, "AA", "Pad \xFF", "", "")}), std::nullopt);
}

TEST(DecodeSlots, AcceptsAnyMemberOrderAndIgnoresUnknownMembers) {
  const std::string stored =
      R"([{"beaconName":"Tag","extra":[1,{"x":null}],"beacon":"B","deviceName":"Pad","device":"AA","id":3}])";
  // A single slot with id 3 is accepted, because decoding checks the form of the objects and not
  // how many there are or how they are numbered. restoreSlots adds that check.
  EXPECT_EQ(decodeSlots(bytes(stored)), (std::vector<Slot>{Slot(3, "AA", "Pad", "B", "Tag")}));
  // An empty array is a valid empty list, to be told apart from the nullopt that marks a refusal.
  EXPECT_EQ(decodeSlots(bytes("[]")), std::vector<Slot>{});
}

TEST(DecodeSlots, RefusesEverythingElse) {
  // An id must be a JSON integer that fits: "1", 1.0 and true are refused. Cut to 32 bits, both
  // 4294967297 and -4294967295 would turn into 1, so the range has to be checked before narrowing.
  // In the last case C3 opens a two-byte UTF-8 character, but 28 cannot continue it.
  const char* const cases[] = {
      "",
      "not json",
      "{}",
      "null",
      "\"[]\"",
      "[1,2,3]",
      "[null]",
      "[[]]",
      R"([{"id":1,"device":"","deviceName":"","beacon":""}])",
      R"([{"device":"","deviceName":"","beacon":"","beaconName":""}])",
      R"([{"id":"1","device":"","deviceName":"","beacon":"","beaconName":""}])",
      R"([{"id":1.0,"device":"","deviceName":"","beacon":"","beaconName":""}])",
      R"([{"id":true,"device":"","deviceName":"","beacon":"","beaconName":""}])",
      R"([{"id":1,"device":null,"deviceName":"","beacon":"","beaconName":""}])",
      R"([{"id":1,"device":"","deviceName":7,"beacon":"","beaconName":""}])",
      R"([{"id":1,"device":"","deviceName":"","beacon":[],"beaconName":""}])",
      R"([{"id":4294967297,"device":"","deviceName":"","beacon":"","beaconName":""}])",
      R"([{"id":-4294967295,"device":"","deviceName":"","beacon":"","beaconName":""}])",
      R"([{"id":18446744073709551615,"device":"","deviceName":"","beacon":"","beaconName":""}])",
      R"([{"id":1,"device":"","deviceName":"","beacon":"","beaconName":""})",
      R"([{"id":1,"device":"","deviceName":"","beacon":"","beaconName":""}] trailing)",
      "[{\"id\":1,\"device\":\"\xC3\x28\",\"deviceName\":\"\",\"beacon\":\"\",\"beaconName\":\"\"}"
      "]",
  };
  for (const char* c : cases) EXPECT_EQ(decodeSlots(bytes(c)), std::nullopt) << c;
}

// Gives each test its own empty preferences and tells the writes made by restoreSlots apart from
// the one that puts the test value in place.
class RestoreSlots : public ::testing::Test {
 protected:
  void store(const Bytes& value) {
    preferences.setData(kKey, value);
    // Must follow setData, which itself counts as a write; taken earlier, the baseline would make
    // every restore appear to write once.
    writesBefore = preferences.writes();
  }
  int writesSinceStore() const { return preferences.writes() - writesBefore; }

  MemoryPreferences preferences;
  int writesBefore = 0;
};

TEST_F(RestoreSlots, NothingStoredGivesTheDefaults) {
  EXPECT_EQ(restoreSlots(preferences), defaultSlots());
  EXPECT_EQ(preferences.writes(), 0);
  // The defaults are returned but not saved, so the key stays absent.
  EXPECT_EQ(preferences.data(kKey), std::nullopt);
}

TEST_F(RestoreSlots, UnusableValuesGiveTheDefaultsAndStayStored) {
  const std::string six = array(emptyObjects({1, 2, 3, 4, 5, 6}));
  std::string missingBeaconName = six;
  // find hits the first object, so slot 1 alone loses the member. Its leading comma goes too,
  // which keeps the text valid JSON and leaves the missing member as the sole reason for refusal.
  missingBeaconName.replace(missingBeaconName.find(",\"beaconName\":\"\"}"),
                            std::string(",\"beaconName\":\"\"}").size(), "}");
  struct Case {
    const char* name;
    std::string stored;
  };
  // Several of these lists decode well and fail on their shape: restoring needs exactly the ids 1
  // to 6 in order. The nested arrays, 100,000 levels deep, must be refused without exhausting the
  // stack. The random bytes are built with an explicit length because the first one is zero and
  // would otherwise end the string.
  const Case cases[] = {
      {"not JSON", "keypads"},
      {"one object lacks beaconName", missingBeaconName},
      {"five objects", array(emptyObjects({1, 2, 3, 4, 5}))},
      {"seven objects", array(emptyObjects({1, 2, 3, 4, 5, 6, 7}))},
      {"ids out of order", array(emptyObjects({2, 1, 3, 4, 5, 6}))},
      {"ids counted from zero", array(emptyObjects({0, 1, 2, 3, 4, 5}))},
      {"a repeated id", array(emptyObjects({1, 2, 3, 3, 5, 6}))},
      {"an id past the last slot", array(emptyObjects({1, 2, 3, 4, 5, 7}))},
      {"a negative id", array(emptyObjects({1, 2, 3, 4, 5, -6}))},
      {"an id that wraps to 1 in 32 bits", array(emptyObjects({4294967297, 2, 3, 4, 5, 6}))},
      {"an empty array", "[]"},
      {"an object instead of an array", object(1)},
      {"deeply nested arrays", std::string(100000, '[') + std::string(100000, ']')},
      {"random bytes", std::string("\x00\xFF\x7B\x22\x69\x64\x22\x3A\x01", 9)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    store(bytes(c.stored));
    EXPECT_EQ(restoreSlots(preferences), defaultSlots());
    EXPECT_EQ(writesSinceStore(), 0);
    // The unusable value must survive byte for byte, so falling back to the defaults destroys
    // nothing.
    EXPECT_EQ(preferences.data(kKey), bytes(c.stored));
  }
}

TEST_F(RestoreSlots, AValidListIsUsedAsStored) {
  std::vector<std::string> objects = emptyObjects({1, 2, 3, 4, 5, 6});
  objects[0] = object(1, "AA:BB:CC:DD:EE:01", "Pad one", kUuidA, "Tag \u00B7 1096E0");
  // Members in reverse order and an unknown one are still fine, and the addresses are already
  // normalized.
  objects[5] = R"({"beaconName":"Tag","beacon":")" + kUuidB +
               R"(","deviceName":"Pad six","device":"AA:BB:CC:DD:EE:06","id":6,"note":"x"})";
  store(bytes(array(objects)));
  std::vector<Slot> expected = defaultSlots();
  expected[0] = Slot(1, "AA:BB:CC:DD:EE:01", "Pad one", kUuidA, "Tag \u00B7 1096E0");
  expected[5] = Slot(6, "AA:BB:CC:DD:EE:06", "Pad six", kUuidB, "Tag");
  EXPECT_EQ(restoreSlots(preferences), expected);
  // Slot 6 is not spelled the way encodeSlots would write it, yet nothing is saved: what triggers
  // a write is a change in the slots, not a difference in the bytes.
  EXPECT_EQ(writesSinceStore(), 0);
}

TEST_F(RestoreSlots, ACorrectedListIsWrittenBackAtOnce) {
  struct Case {
    const char* name;
    std::vector<std::string> objects;
    std::vector<Slot> expected;
  };
  const std::vector<Slot> none = defaultSlots();
  // Builds six empty objects with the one for the 1-based id replaced.
  auto objects = [](int id, std::string one) {
    std::vector<std::string> out = emptyObjects({1, 2, 3, 4, 5, 6});
    out[static_cast<std::size_t>(id - 1)] = std::move(one);
    return out;
  };
  std::vector<std::string> sameDevice = emptyObjects({1, 2, 3, 4, 5, 6});
  sameDevice[1] = object(2, "AA:BB:CC:DD:EE:FF", "Pad A");
  // Slot 5 repeats the device of slot 2 but has a beacon of its own, so the correction must remove
  // "Pad B" and its address and keep the beacon.
  sameDevice[4] = object(5, "AA:BB:CC:DD:EE:FF", "Pad B", kUuidB, "Tag");
  const Case cases[] = {
      {"slot 4 in lower case with hyphens", objects(4, object(4, "aa-bb-cc-dd-ee-ff", "Pad")),
       withSlot(none, Slot(4, "AA:BB:CC:DD:EE:FF", "Pad", "", ""))},
      {"a beacon in lower case",
       objects(2, object(2, "", "", "e2c56db5-dffb-48d2-b060-d0f5a71096e0", "Tag")),
       withSlot(none, Slot(2, "", "", kUuidA, "Tag"))},
      {"slots 2 and 5 with the same device", sameDevice,
       withSlot(withSlot(none, Slot(2, "AA:BB:CC:DD:EE:FF", "Pad A", "", "")),
                Slot(5, "", "", kUuidB, "Tag"))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    store(bytes(array(c.objects)));
    EXPECT_EQ(restoreSlots(preferences), c.expected);
    // Exactly one write, however many fields were corrected, and it holds the corrected list.
    EXPECT_EQ(writesSinceStore(), 1);
    EXPECT_EQ(preferences.data(kKey), encodeSlots(c.expected));
    // Restoring again finds nothing to correct.
    EXPECT_EQ(restoreSlots(preferences), c.expected);
    // Still 1 in total: the value written back is already normalized, so the second restore leaves
    // it alone.
    EXPECT_EQ(writesSinceStore(), 1);
  }
}

// Whatever is stored, the result is six slots numbered 1 to 6 whose addresses are normalized
// and unique, and anything written back reads as that result.
void expectUsable(MemoryPreferences& preferences, const Bytes& stored) {
  preferences.setData(kKey, stored);
  const std::vector<Slot> slots = restoreSlots(preferences);
  ASSERT_EQ(slots.size(), 6u);
  for (int i = 0; i < 6; ++i) ASSERT_EQ(slots[static_cast<std::size_t>(i)].id, i + 1);
  // Resolving a second time must change nothing, which shows in one step that the addresses are
  // normalized and free of duplicates.
  const SlotResolution again = Slot::resolve(slots);
  ASSERT_FALSE(again.duplicates);
  ASSERT_EQ(again.slots, slots);
  const auto now = preferences.data(kKey);
  ASSERT_TRUE(now);
  // Different bytes mean that restoreSlots wrote a correction, which must decode to the slots it
  // returned. Equal bytes may be an unusable value that was left in place, so they are not
  // decoded.
  if (*now != stored) {
    ASSERT_EQ(decodeSlots(*now), slots);
  }
}

TEST(RestoreSlotsFromAnyBytes, RandomBytes) {
  // With a fixed seed mt19937 gives the same sequence in each run, so the round number in a
  // failure is enough to reproduce it.
  std::mt19937 random(20240611);
  MemoryPreferences preferences;
  for (int round = 0; round < 3000; ++round) {
    // Lengths run from 0 to 63, so the empty value is tried as well.
    Bytes stored(random() % 64);
    for (auto& b : stored) b = static_cast<std::uint8_t>(random());
    SCOPED_TRACE(round);
    expectUsable(preferences, stored);
  }
}

TEST(RestoreSlotsFromAnyBytes, DamagedValidLists) {
  // The list needs corrections even before it is damaged: slot 3 repeats the device and the beacon
  // of slot 1 in another spelling, and the device of slot 5 is just spaces. Light damage can
  // therefore still leave a list that has to be corrected and written back.
  std::vector<Slot> slots = defaultSlots();
  slots[0] = Slot(1, "aa-bb-cc-dd-ee-01", "Pad", kUuidA, "Tag");
  slots[2] = Slot(3, "AA:BB:CC:DD:EE:01", "Pad", "e2c56db5-dffb-48d2-b060-d0f5a71096e0", "Tag");
  slots[4] = Slot(5, "  ", "Spare", kUuidB, "Tag");
  const Bytes valid = *encodeSlots(slots);
  std::mt19937 random(7);
  MemoryPreferences preferences;
  expectUsable(preferences, valid);
  for (int round = 0; round < 3000; ++round) {
    Bytes damaged = valid;
    const int edits = 1 + static_cast<int>(random() % 4);
    // One to four edits are made. The check for empty is needed because a cut can remove
    // everything, and the remainder by a size of zero on the next line would be undefined.
    for (int e = 0; e < edits && !damaged.empty(); ++e) {
      const std::size_t at = random() % damaged.size();
      switch (random() % 3) {
        case 0:
          damaged[at] = static_cast<std::uint8_t>(random());
          break;
        case 1:
          damaged.erase(damaged.begin() + static_cast<std::ptrdiff_t>(at));
          break;
        default:
          // Cuts off everything from this position on; position 0 leaves an empty value.
          damaged.resize(at);
          break;
      }
    }
    SCOPED_TRACE(round);
    expectUsable(preferences, damaged);
  }
}

TEST(SaveSlots, StoresTheEncodedListOrNothing) {
  MemoryPreferences preferences;
  const std::vector<Slot> slots = withSlot(defaultSlots(), Slot(3, "AA:BB", "Pad", "", ""));
  EXPECT_TRUE(saveSlots(preferences, slots));
  EXPECT_EQ(preferences.data(kKey), encodeSlots(slots));

  // The byte C0 is not valid in UTF-8, so encoding fails. saveSlots has to notice this before it
  // touches the preferences: the count stays at 1 and the earlier list remains stored.
  const std::vector<Slot> unwritable = withSlot(slots, Slot(4, "CC:DD", "Pad \xC0", "", ""));
  EXPECT_FALSE(saveSlots(preferences, unwritable));
  EXPECT_EQ(preferences.writes(), 1);
  EXPECT_EQ(preferences.data(kKey), encodeSlots(slots));
}

TEST(PlanAssignment, RefusesWrongIdsAndDuplicates) {
  const std::vector<Slot> current = defaultSlots();
  struct Case {
    const char* name;
    std::vector<Slot> proposal;
    AssignmentOutcome outcome;
  };
  std::vector<Slot> swapped = current;
  // All six ids are still present, but now in the order 2, 1, 3 and so on. Position and id must
  // agree, so this is refused.
  std::swap(swapped[0], swapped[1]);
  std::vector<Slot> five = current;
  five.pop_back();
  const Case cases[] = {
      {"ids in another order", swapped, AssignmentOutcome::wrongIds},
      {"five slots", five, AssignmentOutcome::wrongIds},
      {"no slots", {}, AssignmentOutcome::wrongIds},
      {"two slots with one keypad",
       withSlot(withSlot(current, Slot(1, "AA:BB", "Pad", "", "")),
                Slot(4, " aa-bb ", "Pad", "", "")),
       AssignmentOutcome::duplicates},
      {"two slots with one beacon",
       withSlot(withSlot(current, Slot(2, "", "", kUuidA, "Tag")),
                Slot(6, "", "", "e2c56db5-dffb-48d2-b060-d0f5a71096e0", "Tag")),
       AssignmentOutcome::duplicates},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const AssignmentPlan plan = planAssignment(current, c.proposal);
    EXPECT_EQ(plan.outcome, c.outcome);
    EXPECT_FALSE(plan.accepted());
    // A refused plan names no changes, so a caller that acts on these lists would do nothing.
    EXPECT_TRUE(plan.changed.empty());
    EXPECT_TRUE(plan.keypadsChanged.empty());
  }
}

TEST(PlanAssignment, WorksOutWhatChanged) {
  const std::vector<Slot> current =
      withSlot(withSlot(defaultSlots(), Slot(1, "AA:BB", "Pad A", "", "")),
               Slot(3, "CC:DD", "Pad C", kUuidA, "Tag"));
  struct Case {
    const char* name;
    std::vector<Slot> proposal;
    AssignmentOutcome outcome;
    std::vector<Slot> changed;
    std::vector<int> keypadsChanged;
  };
  // Both sides are compared in normalized form, so "aa-bb" for "AA:BB" is no change. changed holds
  // the full new slots, while keypadsChanged holds the ids whose device address differs; a new
  // name or beacon does not add an id there. Moving a keypad from slot 1 to slot 2 is no
  // duplicate, because the proposal empties slot 1 in the same step, and it lists both ids.
  const Case cases[] = {
      {"the same list", current, AssignmentOutcome::unchanged, {}, {}},
      {"only the case of addresses differs",
       withSlot(withSlot(current, Slot(1, "aa-bb", "Pad A", "", "")),
                Slot(3, "cc:dd ", "Pad C", "e2c56db5-dffb-48d2-b060-d0f5a71096e0", "Tag")),
       AssignmentOutcome::unchanged,
       {},
       {}},
      {"a keypad moves from slot 1 to slot 2",
       withSlot(withSlot(current, Slot(1)), Slot(2, "AA:BB", "Pad A", "", "")),
       AssignmentOutcome::changed,
       {Slot(1), Slot(2, "AA:BB", "Pad A", "", "")},
       {1, 2}},
      {"only slot 3's advertising signal changes",
       withSlot(current, Slot(3, "CC:DD", "Pad C", kUuidB, "Other tag")),
       AssignmentOutcome::changed,
       {Slot(3, "CC:DD", "Pad C", kUuidB, "Other tag")},
       {}},
      {"only a name changes",
       withSlot(current, Slot(1, "AA:BB", "Renamed", "", "")),
       AssignmentOutcome::changed,
       {Slot(1, "AA:BB", "Renamed", "", "")},
       {}},
      {"a new keypad, normalized",
       withSlot(current, Slot(6, " ee-ff ", "Pad F", "", "")),
       AssignmentOutcome::changed,
       {Slot(6, "EE:FF", "Pad F", "", "")},
       {6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const AssignmentPlan plan = planAssignment(current, c.proposal);
    EXPECT_EQ(plan.outcome, c.outcome);
    // Accepted covers unchanged as well as changed, so it does not by itself mean that there is
    // something to save.
    EXPECT_TRUE(plan.accepted());
    // The plan carries the normalized slots, not the proposal as typed: " ee-ff " comes out as
    // "EE:FF".
    EXPECT_EQ(plan.slots, Slot::resolve(c.proposal).slots);
    EXPECT_EQ(plan.changed, c.changed);
    EXPECT_EQ(plan.keypadsChanged, c.keypadsChanged);
  }
}

// An assigned keypad takes precedence: slot 2 has a beacon too, but its text shows the device
// address and name. With a beacon alone, the text shows the beacon's name and last six characters,
// here 1096E0.
TEST(AssignmentChangedDetail, TitleAndSubtitle) {
  EXPECT_EQ(assignmentChangedDetail(Slot(2, "AA:BB:CC:DD:EE:FF", "Pad", kUuidA, "Tag")),
            "Keypad 2 \u00B7 AA:BB:CC:DD:EE:FF \u00B7 Pad");
  EXPECT_EQ(assignmentChangedDetail(Slot(3, "", "", kUuidA, "Tag")),
            "Keypad 3 \u00B7 Tag \u00B7 1096E0");
  EXPECT_EQ(assignmentChangedDetail(Slot(1)), "Keypad 1 \u00B7 Unassigned");
}

}  // namespace
}  // namespace veltrow
