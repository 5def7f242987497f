/*
 * Holds TraceMap to the behaviour of a std::map from names to readings, although it keeps cleared
 * entries for reuse. Small cases fix the order, replacement and lookup; then one map is cleared
 * and refilled, first with chosen names and then with random ones checked against a real std::map.
 * The last test covers SharedText, the name type, whose copies share a buffer but compare by
 * content.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "sessionlog/shared_text.h"
#include "sessionlog/trace_map.h"

namespace veltrow {
namespace {

// A fixed moment, so that comparing whole readings does not depend on the clock.
const TimePoint kNow = TimePoint{} + std::chrono::seconds(1'710'408'413);

// Lists the names in iteration order without sorting them, so that a wrong order in the map shows.
std::vector<std::string> names(const TraceMap& traces) {
  std::vector<std::string> out;
  for (const auto& [name, reading] : traces) out.push_back(name);
  return out;
}

TEST(TraceMap, KeepsNamesSortedWhateverTheOrderOfInsertion) {
  TraceMap traces;
  traces.insert_or_assign("Wi-Fi signal", {kNow, -55, "a"});
  traces.insert_or_assign("Keypad 2", {kNow, -60, "b"});
  traces.insert_or_assign("Keypad 10", {kNow, -61, "c"});
  traces.insert_or_assign("Keypad 1", {kNow, -62, "d"});
  traces.insert_or_assign("Wi-Fi noise", {kNow, -90, "a"});
  // The order is by character, not by number: "Keypad 10" precedes "Keypad 2" because '1' is less
  // than '2'.
  EXPECT_EQ(names(traces), (std::vector<std::string>{"Keypad 1", "Keypad 10", "Keypad 2",
                                                     "Wi-Fi noise", "Wi-Fi signal"}));
  EXPECT_EQ(traces.size(), 5u);
}

TEST(TraceMap, InsertOrAssignReplacesAndEmplaceDoesNot) {
  TraceMap traces;
  EXPECT_TRUE(traces.emplace("Keypad 1", {kNow, -60, "first"}));
  // The result says whether the name was new; a refused emplace must leave the old reading whole.
  EXPECT_FALSE(traces.emplace("Keypad 1", {kNow, -50, "second"}));
  EXPECT_EQ(traces.at("Keypad 1").value, -60);
  traces.insert_or_assign("Keypad 1", {kNow, -40, "third"});
  EXPECT_EQ(traces.at("Keypad 1"), (TraceReading{kNow, -40, "third"}));
  EXPECT_EQ(traces.size(), 1u);
}

TEST(TraceMap, LookupByName) {
  const TraceMap traces{{"Keypad 1", {kNow, -60, "x"}},
                        {"Keypad 1", {kNow, -10, "y"}},
                        {"Keypad 3", {kNow, -70, "z"}}};
  EXPECT_EQ(traces.size(), 2u) << "of two equal names the first stays, as in a std::map";
  EXPECT_EQ(traces.at("Keypad 1").value, -60);
  EXPECT_TRUE(traces.contains("Keypad 3"));
  EXPECT_EQ(traces.count("Keypad 2"), 0u);
  // A missing name gives end() from find but an exception from at.
  EXPECT_EQ(traces.find("Keypad 2"), traces.end());
  EXPECT_EQ(traces.find("Keypad 3")->second.origin, "z");
  EXPECT_THROW(traces.at("Keypad 4"), std::out_of_range);
  EXPECT_TRUE(TraceMap{}.empty());
}

// The reader refills one map a frame at a time: what `clear` keeps for reuse is never seen, not
// by iteration, lookup, equality, copies or moves, whatever order the next values come in.
TEST(TraceMap, ClearedEntriesKeptForReuseAreNeverSeen) {
  const TimePoint t{};
  TraceMap traces;
  for (const char* name : {"Keypad 1", "Keypad 2", "Keypad 3"}) {
    traces.insert_or_assign(SharedText(name), t, -60, SharedText("a/b"));
  }
  traces.clear();
  EXPECT_TRUE(traces.empty());
  EXPECT_EQ(traces.begin(), traces.end());
  EXPECT_FALSE(traces.contains("Keypad 1"));
  EXPECT_EQ(traces, TraceMap{});
  // The middle one of the three old names comes back alone, so a leftover on either side, "Keypad
  // 1" or "Keypad 3", would spoil the comparison.
  traces.insert_or_assign(SharedText("Keypad 2"), t, -61, SharedText("c/d"));
  EXPECT_EQ(traces, (TraceMap{{"Keypad 2", TraceReading{t, -61, "c/d"}}}));
  EXPECT_FALSE(traces.contains("Keypad 3"));
  const TraceMap copy = traces;
  EXPECT_EQ(copy.size(), 1u);
  TraceMap moved = std::move(traces);
  EXPECT_EQ(moved.size(), 1u);
  EXPECT_EQ(moved.at("Keypad 2").origin, "c/d");
  for (int frame = 0; frame < 1000; ++frame) {
    moved.clear();
    // Inserted before the one already there, every frame.
    moved.emplace(SharedText("Wi-Fi signal"), t, frame, SharedText("w"));
    moved.emplace(SharedText("Wi-Fi noise"), t, -frame, SharedText("w"));
    // The repeated name must be recognized among this frame's entries, and its origin "x" must not
    // replace "w".
    EXPECT_FALSE(moved.emplace(SharedText("Wi-Fi noise"), t, 0, SharedText("x")));
  }
  // The last frame is 999, so its values are -999 and 999; anything else would come from an
  // earlier frame.
  EXPECT_EQ(moved, (TraceMap{{"Wi-Fi noise", TraceReading{t, -999, "w"}},
                             {"Wi-Fi signal", TraceReading{t, 999, "w"}}}));
}

// A frame refilled with the names of the frame before, in their buffers, takes them in place;
// any other name, order or gap, and moves in between, must still give what a std::map gives.
TEST(TraceMap, RefilledFramesAgreeWithAStdMap) {
  const TimePoint t{};
  // Copies of a SharedText share its buffer, so filling from this list again presents the very
  // buffers of the frame before.
  const std::vector<SharedText> names = {"Keypad 1", "Keypad 2", "Keypad 3", "Keypad 4",
                                         "Wi-Fi noise", "Wi-Fi signal"};
  // The fixed seed makes a failing frame come up again on the next run.
  std::mt19937 random(7);
  TraceMap traces;
  // Lives across frames: a shuffle stays in force until a later frame shuffles again or sorts.
  std::vector<std::size_t> order = {0, 1, 2, 3, 4, 5};
  for (int frame = 0; frame < 3000; ++frame) {
    traces.clear();
    std::map<std::string, TraceReading> expected;
    // One change per frame out of eight: 0 and 1 reorder, 2 drops a name, 3 repeats one, 4 uses
    // new buffers, 5 and 6 move or copy the map afterwards, and 7 is a plain refill.
    const unsigned change = random() % 8;
    if (change == 0) std::shuffle(order.begin(), order.end(), random);
    if (change == 1) std::sort(order.begin(), order.end());
    // A copy, so that a dropped or doubled name lasts for this frame only.
    std::vector<std::size_t> fill = order;
    if (change == 2) fill.erase(fill.begin() + static_cast<std::ptrdiff_t>(random() % fill.size()));
    if (change == 3) fill.push_back(fill[random() % fill.size()]);  // a name twice
    for (const std::size_t n : fill) {
      // Now and then the same name in a buffer of its own.
      const SharedText name = change == 4 ? SharedText(names[n].view()) : names[n];
      // Depends on the frame, so a stale value is noticed: name 2 has 12 in frame 10 and 13 in
      // frame 11.
      const int value = frame + static_cast<int>(n);
      // Both maps get the same call. A name that comes twice has the same value both times, so the
      // origin decides: insert_or_assign and emplace, in either order, must end as "a".
      if (random() % 2 == 0) {
        traces.insert_or_assign(name, t, value, "a");
        expected.insert_or_assign(std::string(name), TraceReading{t, value, "a"});
      } else {
        traces.emplace(name, t, value, "b");
        expected.emplace(std::string(name), TraceReading{t, value, "b"});
      }
    }
    std::vector<std::pair<std::string, TraceReading>> got;
    for (const auto& [name, reading] : traces) got.emplace_back(name, reading);
    // Compared as sequences, so the order of iteration is checked along with the contents.
    ASSERT_EQ(got, (std::vector<std::pair<std::string, TraceReading>>(expected.begin(),
                                                                      expected.end())))
        << "frame " << frame;
    // Done after the check, so the effect shows in the next frame, which clears and refills the
    // storage that was moved or copied.
    if (change == 5) traces = TraceMap(std::move(traces));
    if (change == 6) traces = TraceMap(traces);
  }
}

TEST(SharedText, ComparesByContentAndSharesCopies) {
  const SharedText a = std::string("AA:BB \u00B7 Pad/Mac report");
  const SharedText copy = a;
  const SharedText same("AA:BB \u00B7 Pad/Mac report");
  EXPECT_EQ(a, copy);
  // Built from a literal of its own, so only the content can make the two equal.
  EXPECT_EQ(a, same);
  EXPECT_NE(a, SharedText("AA:BB \u00B7 Pad/Advertisement"));
  EXPECT_EQ(a, "AA:BB \u00B7 Pad/Mac report");
  EXPECT_EQ(a, std::string("AA:BB \u00B7 Pad/Mac report"));
  // Equal data pointers prove sharing, which equal text would not.
  EXPECT_EQ(copy.view().data(), a.view().data()) << "a copy shares the text";
  EXPECT_EQ(SharedText(), SharedText(""));
  EXPECT_TRUE(SharedText("").empty());
  EXPECT_EQ(SharedText().view(), "");
  std::ostringstream out;
  out << a;
  EXPECT_EQ(out.str(), "AA:BB \u00B7 Pad/Mac report");
}

}  // namespace
}  // namespace veltrow
