/*
 * Checks the logic around the main window's pages: page titles and groups, the summary tiles, the
 * status line and start button, the footer, the lookup behind inspecting a device, and the note
 * shown at the first demo start. Most tests feed plain values to a function and compare the struct
 * it returns. The inspection tests share a fixture with slots, known devices and nearby adverts
 * that refer to each other by id, because the lookup goes through the slots to find the other side
 * of a keypad. The demo note is the stateful part: it reads and writes a preferences store.
 */
#include "ui/logic/shell_view.h"

#include <gtest/gtest.h>

#include "model/accessory.h"
#include "model/advert.h"
#include "ui/logic/device_selection.h"

namespace veltrow {
namespace {

const TimePoint kT0{std::chrono::seconds{1'800'000'000}};

std::vector<Slot> sixSlots() {
  std::vector<Slot> slots;
  for (int id = 1; id <= 6; ++id) slots.emplace_back(id);
  return slots;
}

// Sets the link alone and leaves the other fields at their defaults, as the keypad tile is tested
// on link states.
Reading linked(Link link) {
  Reading r;
  r.link = link;
  return r;
}

TEST(MonitorPage, TitlesGroupsAndOrder) {
  std::vector<std::string> titles;
  for (MonitorPage page : kAllPages) titles.emplace_back(title(page));
  EXPECT_EQ(titles, (std::vector<std::string>{
                        "Keypads", "Graphs", "Positions", "Event log", "Venue", "Nearby Bluetooth devices",
                        "Known Bluetooth devices", "Bluetooth adapter", "Current Wi-Fi link",
                        "Wi-Fi channel survey"}));

  // Walking the groups checks both directions of the mapping: pages(g) lists a page, and
  // group(page) must lead back to g. A page added to one side and not the other fails here.
  std::vector<std::string> sections;
  std::vector<MonitorPage> flattened;
  for (PageGroup g : kPageGroups) {
    sections.emplace_back(title(g));
    for (MonitorPage page : pages(g)) {
      EXPECT_EQ(group(page), g) << title(page);
      flattened.push_back(page);
    }
  }
  EXPECT_EQ(sections, (std::vector<std::string>{"Monitoring", "Bluetooth", "Wi-Fi"}));
  // The groups cover every page once, in the order of all pages.
  EXPECT_EQ(flattened, std::vector<MonitorPage>(kAllPages.begin(), kAllPages.end()));
  EXPECT_EQ(pages(PageGroup::wireless).size(), 2u);
  EXPECT_EQ(rawValue(Sheet::assign), "assign");
  EXPECT_EQ(rawValue(Sheet::position), "position");
}

TEST(SummaryTiles, KeypadTile) {
  struct Case {
    const char* name;
    std::vector<Slot> slots;
    std::map<int, Reading> readings;
    bool report;
    std::string value;
    std::string detail;
  };
  // The slot sets are variations of one empty set. In paired, four slots have a device and the
  // fifth has just a beacon, so five of six count as assigned while four can count as connected.
  auto slots = sixSlots();
  auto paired = slots;
  paired[0].device = "AA:BB:CC:DD:EE:01";
  paired[1].device = "AA:BB:CC:DD:EE:02";
  paired[2].device = "AA:BB:CC:DD:EE:03";
  paired[3].device = "AA:BB:CC:DD:EE:04";
  paired[4].beacon = "E2C56DB5-DFFB-48D2-B060-D0F5A71096E0";  // advertising signal only
  auto beaconsOnly = slots;
  beaconsOnly[0].beacon = "E2C56DB5-DFFB-48D2-B060-D0F5A71096E0";
  beaconsOnly[5].beacon = "11111111-DFFB-48D2-B060-D0F5A71096E0";
  // Slots 1 to 3 are connected, 4 is disconnected and 5 is heard by its signal only, which gives 3
  // of the 4 slots with a device.
  const std::map<int, Reading> threeUp = {{1, linked(Link::connected)},
                                          {2, linked(Link::connected)},
                                          {3, linked(Link::connected)},
                                          {4, linked(Link::disconnected)},
                                          {5, linked(Link::signalOnly)}};
  // The value is a dash in two situations: the report is unavailable, even though readings are
  // passed in, or no slot has a device to connect. With four devices and no readings it is "0 of
  // 4" instead. The assigned count does not depend on the report.
  const Case cases[] = {
      {"nothing assigned", slots, {}, true, "—", "0 of 6 assigned"},
      {"three of four paired", paired, threeUp, true, "3 of 4", "5 of 6 assigned"},
      {"report unavailable", paired, threeUp, false, "—", "5 of 6 assigned"},
      {"advertising signals only", beaconsOnly, {{1, linked(Link::signalOnly)}}, true, "—",
       "2 of 6 assigned"},
      {"none connected yet", paired, {}, true, "0 of 4", "5 of 6 assigned"},
  };
  for (const Case& c : cases) {
    const auto tiles = summaryTiles(c.slots, c.readings, c.report, WiFiReading{});
    EXPECT_EQ(tiles[0], (SummaryTile{"Keypads connected", c.value, "keyboard", c.detail})) << c.name;
  }
}

TEST(SummaryTiles, WiFiTiles) {
  // Starts with nothing set, so the tiles show their fallbacks; the same object is then filled in
  // step by step.
  WiFiReading wifi;
  auto tiles = summaryTiles(sixSlots(), {}, true, wifi);
  EXPECT_EQ(tiles[1], (SummaryTile{"Wi-Fi on this computer", "Unavailable", "wifi", "Current Wi-Fi channel"}));
  EXPECT_EQ(tiles[2], (SummaryTile{"Wi-Fi noise", "—", "waveform", "On the current Wi-Fi channel"}));

  wifi.band = "2.4 GHz";
  wifi.channel = 6;
  wifi.noise = -92;
  tiles = summaryTiles(sixSlots(), {}, true, wifi);
  EXPECT_EQ(tiles[1].value, "2.4 GHz · Ch 6");
  EXPECT_EQ(tiles[1].detail, "Shares the Bluetooth band");
  EXPECT_EQ(tiles[2].value, "-92 dBm");

  // The note about sharing the Bluetooth band needs the exact text "2.4 GHz". A missing space, a
  // trailing space, another band or an empty text gives the plain detail.
  for (const char* band : {"2.4GHz", "2.4 GHz ", "5 GHz", ""}) {
    wifi.band = band;
    EXPECT_EQ(summaryTiles(sixSlots(), {}, true, wifi)[1].detail, "Current Wi-Fi channel") << band;
  }
}

TEST(StatusLine, Lifecycle) {
  const TimeText clock = [](TimePoint t) {
    return "t+" + std::to_string(static_cast<int>(secondsBetween(kT0, t)));
  };
  // Two inputs decide the text: whether a session runs, and whether a time is given. Not running
  // without a time reads as ready, and not running with a time reads as stopped.
  EXPECT_EQ(statusLine(false, std::nullopt, clock),
            (StatusLine{SemanticColor::secondary, "Ready to monitor", std::nullopt}));
  EXPECT_EQ(statusLine(true, std::nullopt, clock),
            (StatusLine{SemanticColor::green, "Monitoring", std::nullopt}));
  EXPECT_EQ(statusLine(true, kT0 + std::chrono::seconds(3), clock),
            (StatusLine{SemanticColor::green, "Monitoring", "t+3"}));
  EXPECT_EQ(statusLine(false, kT0 + std::chrono::seconds(9), clock),
            (StatusLine{SemanticColor::secondary, "Session stopped", "t+9"}));

  EXPECT_EQ(startButton(false), (StartButton{"Start monitoring", "play.fill", false}));
  EXPECT_EQ(startButton(true), (StartButton{"Stop session", "stop.fill", true}));
}

TEST(Footer, PositionStatusAndLog) {
  // The arguments are the position, the log problem, the radio status and the log path. The last
  // field of the result follows the path: false when there is none, true when one is given. An
  // empty position becomes "Position unmarked".
  EXPECT_EQ(footer("", "", "Ready", std::nullopt),
            (FooterView{"Position unmarked", "Ready", SemanticColor::secondary, false}));
  EXPECT_EQ(footer("Stage left", "", "Scanning", std::string("/s/Keypads.csv")),
            (FooterView{"Stage left", "Scanning", SemanticColor::secondary, true}));
  // A log problem replaces the radio status and is drawn in orange.
  EXPECT_EQ(footer("", "Session log interrupted. Disk full.", "Scanning", std::string("/s/k.csv")),
            (FooterView{"Position unmarked", "Session log interrupted. Disk full.",
                        SemanticColor::orange, true}));
  EXPECT_EQ(windowTitle(false), "Veltrow");
  EXPECT_EQ(windowTitle(true), "Veltrow — simulated radios");
}

TEST(Footer, SaysWhyBluetoothIsNotOnAndHowToFixIt) {
  // Advice is appended to the status texts it is known for. Other statuses, such as "Bluetooth on"
  // below, pass through unchanged.
  EXPECT_EQ(footer("", "", "Bluetooth is blocked", std::nullopt).status,
            "Bluetooth is blocked. Unblock it with \u201Crfkill unblock bluetooth\u201D.");
  EXPECT_EQ(footer("", "", "Bluetooth service unreachable", std::nullopt).status,
            "Bluetooth service unreachable. Start the bluetooth service: \u201Csudo systemctl "
            "start bluetooth\u201D.");
  EXPECT_EQ(footer("", "", "No Bluetooth adapter", std::nullopt).status,
            "No Bluetooth adapter. Plug in or enable a Bluetooth adapter.");
  EXPECT_EQ(footer("", "", "Bluetooth on", std::nullopt).status, "Bluetooth on");
  // A failing log says so first; the radio can wait.
  EXPECT_EQ(footer("", "Disk full.", "Bluetooth is blocked", std::nullopt).status, "Disk full.");
}

class Inspect : public ::testing::Test {
 protected:
  void SetUp() override {
    slots = sixSlots();
    // Slot 2 has both a device and a beacon, and records for both exist below. Slot 4 has a beacon
    // alone and no advert, so its lookup must end without a record.
    slots[1] = Slot(2, "AA:BB:CC:DD:EE:02", "Pad two", "BEACON-2", "Tag two");
    slots[3] = Slot(4, "", "", "BEACON-4", "Tag four");
    Accessory accessory;
    accessory.id = "AA:BB:CC:DD:EE:02";
    accessory.name = "Pad two";
    devices[accessory.id] = accessory;
    Advert advert;
    advert.id = "BEACON-2";
    advert.name = "Tag two";
    nearby.push_back(advert);
  }
  std::vector<Slot> slots;
  std::map<std::string, Accessory> devices;
  std::vector<Advert> nearby;
};

TEST_F(Inspect, KeypadRowFindsBothSides) {
  // Only the address is passed in. The beacon id comes from slot 2, which holds that address, and
  // the two records are then found by id.
  const auto s = inspectSelection(slots, devices, nearby, "AA:BB:CC:DD:EE:02", "", "Pad two");
  EXPECT_EQ(s.pairedID, "AA:BB:CC:DD:EE:02");
  EXPECT_EQ(s.beaconID, "BEACON-2");
  ASSERT_TRUE(s.paired);
  EXPECT_EQ(s.paired->name, "Pad two");
  ASSERT_TRUE(s.beacon);
  EXPECT_EQ(s.beacon->id, "BEACON-2");
  EXPECT_EQ(s.name, "Pad two");
  // The id joins both sides with a slash, so it depends on the pair and not on the one side that
  // was clicked.
  EXPECT_EQ(s.id(), "AA:BB:CC:DD:EE:02/BEACON-2");
}

TEST_F(Inspect, BeaconFillsPairedFromItsSlot) {
  // The same slot is found from the other side. The name given here has a suffix that no record
  // carries, so the match has to rest on the id.
  const auto s = inspectSelection(slots, devices, nearby, "", "BEACON-2", "Tag two · ON-2");
  EXPECT_EQ(s.pairedID, "AA:BB:CC:DD:EE:02");
  EXPECT_TRUE(s.paired);
  EXPECT_EQ(s.beaconID, "BEACON-2");
}

TEST_F(Inspect, NoMatchingSlotLeavesOtherSideEmpty) {
  // An id that no slot holds is still kept in the selection; what stays empty is the other side
  // and both records.
  const auto s = inspectSelection(slots, devices, nearby, "", "UNKNOWN", "Stranger");
  EXPECT_EQ(s.pairedID, "");
  EXPECT_EQ(s.beaconID, "UNKNOWN");
  EXPECT_FALSE(s.paired);
  EXPECT_FALSE(s.beacon);
  // A beacon-only slot whose advertiser is not heard right now: no record for either side.
  const auto quiet = inspectSelection(slots, devices, nearby, "", "BEACON-4", "Tag four");
  EXPECT_EQ(quiet.pairedID, "");
  EXPECT_FALSE(quiet.beacon);
  // Matching is exact: a lower-case address finds nothing.
  const auto lower = inspectSelection(slots, devices, nearby, "aa:bb:cc:dd:ee:02", "", "x");
  EXPECT_EQ(lower.beaconID, "");
  EXPECT_FALSE(lower.paired);
}

TEST(DemoNote, TakenOncePerPreferences) {
  MemoryPreferences preferences;
  // The first call stores one byte and returns true. The later calls must neither return true nor
  // write again, hence the single write counted at the end.
  EXPECT_TRUE(takeFirstDemoStart(preferences));
  EXPECT_EQ(preferences.data("demoNoteShown.v1"), (Bytes{1}));
  EXPECT_FALSE(takeFirstDemoStart(preferences));
  EXPECT_FALSE(takeFirstDemoStart(preferences));
  EXPECT_EQ(preferences.writes(), 1);
  // Shown in an earlier run: whatever the value, it is not shown again.
  MemoryPreferences earlier;
  // The presence of the key decides, so even a stored value with no bytes counts as shown.
  earlier.setData("demoNoteShown.v1", Bytes{});
  EXPECT_FALSE(takeFirstDemoStart(earlier));
}

}  // namespace
}  // namespace veltrow
