/*
 * Feeds a VenueModel hand-made topics, payloads and times, with no broker and no real waiting, and
 * checks the updates it returns, what it keeps and how that is shown as rows and lines. The
 * helpers build payloads with the same encoders the messages use. Some tests read the returned
 * updates directly; others go through the Venue wrapper, whose take() gathers the incident numbers
 * shown per panel and the gap lines. As the time is an argument of receive() and tick(), the times
 * a test passes are what drive silence, gap waits and the rate limit.
 */
#include "mqtt/venue.h"

#include <gtest/gtest.h>

#include "mqtt/venue_view.h"

namespace veltrow::mqtt {
namespace {

using namespace std::chrono_literals;
using Kind = VenueUpdate::Kind;

// The zero of the made-up clock. Tests add offsets to it and do not read a real one.
const Steady t0{};
// A session is named by its start time in ISO form; the session test below sets a later one
// against this.
const std::string kSession = "2027-01-15T07:00:00.000Z";

// One slot of each sort: connected with a strength, disconnected without one, and unassigned with
// no device. The session is left unset, for a test to fill in where numbering matters.
PanelState sampleState() {
  PanelState state;
  // This is 2027-01-15T08:00:00Z, one hour after the start named by kSession.
  state.time = TimePoint(std::chrono::seconds(1'800'000'000));
  state.position = "Judge 3";
  state.running = true;
  state.slots = {{"Keypad 1", "D4:3A:2C:10:00:01", "Pad A", "Connected", -58, "BLE link", 80},
                 {"Keypad 2", "D4:3A:2C:10:00:02", "Pad B", "Disconnected", std::nullopt, "",
                  std::nullopt},
                 {"Keypad 3", "", "", "Unassigned", std::nullopt, "", std::nullopt}};
  return state;
}

// The id holds both session and number, so number 1 of two sessions gives two different ids and is
// not taken for a copy. The "ignored" panel field must not show up anywhere, as the topic names
// the panel.
IncidentMessage numbered(std::uint64_t seq, const std::string& session = kSession) {
  return IncidentMessage{"ID-" + session + "-" + std::to_string(seq),
                         "Disconnected",
                         "Keypad " + std::to_string(seq),
                         TimePoint(std::chrono::seconds(seq)),
                         "",
                         "ignored",
                         session,
                         seq};
}

// An incident with neither session nor number: the model can tell a copy of it by its id alone.
std::string incidentPayload(const std::string& id, const std::string& kind) {
  return encode(IncidentMessage{id, kind, "Keypad 2", TimePoint(std::chrono::seconds(5)), "",
                                "ignored"});
}

// Both ends are included: replayOf(1, 6) carries the six incidents 1 to 6, in rising order.
std::string replayOf(std::uint64_t first, std::uint64_t last,
                     const std::string& session = kSession) {
  std::vector<std::string> encoded;
  for (std::uint64_t seq = first; seq <= last; ++seq) encoded.push_back(encode(numbered(seq, session)));
  return encodeReplay(session, encoded);
}

// The model with every update kept: the numbers shown per panel and the gaps.
struct Venue {
  explicit Venue(VenueLimits limits = {}) : model(limits) {}

  // Every result of receive() and tick() has to pass through here, or `shown` and `gaps` miss what
  // it told. Updates of other kinds are ignored.
  void take(const std::vector<VenueUpdate>& updates) {
    for (const VenueUpdate& u : updates) {
      if (u.kind == Kind::incident) shown[u.panel].push_back(u.incident->seq);
      if (u.kind == Kind::gap) gaps.push_back(gapLine(u));
    }
  }
  void incident(const std::string& panel, std::uint64_t seq, Steady at = t0) {
    take(model.receive("veltrow/v1/" + panel + "/incident", encode(numbered(seq)), at));
  }
  void replay(const std::string& panel, std::uint64_t first, std::uint64_t last, Steady at = t0) {
    // `first` picks the topic: numbers 1 to kReplayBlock belong to block 0, the next number starts
    // block 1, and after kReplayTopics blocks the topics are used again from 0. Subtracting 1 is
    // needed because incident numbers start at 1.
    take(model.receive(replayTopic(panel, ((first - 1) / kReplayBlock) % kReplayTopics),
                       replayOf(first, last), at));
  }
  // `seq` is the number of incidents the panel has had in this session, which lets the model
  // notice some that no message brought.
  void state(const std::string& panel, std::uint64_t seq, Steady at = t0) {
    PanelState s = sampleState();
    s.session = kSession;
    s.seq = seq;
    take(model.receive("veltrow/v1/" + panel + "/state", encode(s), at));
  }
  void tick(Steady at, bool linked = true) { take(model.tick(at, linked)); }

  VenueModel model;
  std::map<std::string, std::vector<std::uint64_t>> shown;
  std::vector<std::string> gaps;
};

std::vector<std::uint64_t> range(std::uint64_t first, std::uint64_t last) {
  std::vector<std::uint64_t> numbers;
  for (std::uint64_t n = first; n <= last; ++n) numbers.push_back(n);
  return numbers;
}

TEST(VenueModel, APanelIsSilentWhenOfflineOrItsStateIsOlderThanTenSeconds) {
  VenueModel model;
  ASSERT_FALSE(model.receive("veltrow/v1/Hall A/status", "online", t0).empty());
  EXPECT_TRUE(model.panel("Hall A")->silent(t0));  // no state yet
  ASSERT_FALSE(model.receive("veltrow/v1/Hall A/state", encode(sampleState()), t0).empty());
  // The limit belongs to the live side: at exactly 10 s the panel still counts as live, and one
  // millisecond later it is silent.
  EXPECT_FALSE(model.panel("Hall A")->silent(t0 + 10s));
  EXPECT_TRUE(model.panel("Hall A")->silent(t0 + 10s + 1ms));
  EXPECT_TRUE(model.tick(t0 + 5s).empty());
  // A change of silence is told once.
  const auto silent = model.tick(t0 + 11s);
  ASSERT_EQ(silent.size(), 1u);
  EXPECT_EQ(silent[0].panel, "Hall A");
  EXPECT_TRUE(model.tick(t0 + 12s).empty());
  ASSERT_FALSE(model.receive("veltrow/v1/Hall A/state", encode(sampleState()), t0 + 12s).empty());
  EXPECT_FALSE(model.panel("Hall A")->silent(t0 + 12s));
  // An empty retained status does not take a live panel away: its own session says otherwise.
  EXPECT_TRUE(model.receive("veltrow/v1/Hall A/status", "", t0 + 12s).empty());
  ASSERT_NE(model.panel("Hall A"), nullptr);
  // The empty status was refused, not just ignored, so it is counted.
  EXPECT_EQ(model.rejected(), 1u);
  // The state is fresh here, so the silence comes from the status alone.
  ASSERT_FALSE(model.receive("veltrow/v1/Hall A/status", "offline", t0 + 12s).empty());
  EXPECT_TRUE(model.panel("Hall A")->silent(t0 + 12s));
  EXPECT_EQ(venueRows(model, t0 + 12s).front().state, "Offline");
  // Once it is silent, an empty retained status takes it away for good.
  const auto removed = model.receive("veltrow/v1/Hall A/status", "", t0 + 13s);
  ASSERT_EQ(removed.size(), 1u);
  EXPECT_EQ(removed[0].kind, Kind::removed);
  EXPECT_EQ(model.panel("Hall A"), nullptr);
}

TEST(VenueModel, AStatusIsSeenOncePerChange) {
  VenueModel model;
  EXPECT_EQ(model.receive("veltrow/v1/Hall A/status", "online", t0).size(), 1u);
  EXPECT_TRUE(model.receive("veltrow/v1/Hall A/status", "online", t0 + 1s).empty());
  EXPECT_EQ(model.receive("veltrow/v1/Hall A/status", "offline", t0 + 2s).size(), 1u);
  EXPECT_TRUE(model.receive("veltrow/v1/Hall A/status", "offline", t0 + 3s).empty());
  EXPECT_EQ(model.receive("veltrow/v1/Hall A/status", "online", t0 + 4s).size(), 1u);
  // A repeated status gives no update, yet it is no fault of the sender and is not counted as
  // rejected.
  EXPECT_EQ(model.rejected(), 0u);
}

TEST(VenueModel, CopiesAreDroppedPerPanelAndTheNewestComeFirst) {
  VenueModel model;
  const auto first =
      model.receive("veltrow/v1/Hall B/incident", incidentPayload("0A", "Disconnected"), t0);
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].incident->panel, "Hall B");  // the topic names the panel
  EXPECT_TRUE(
      model.receive("veltrow/v1/Hall B/incident", incidentPayload("0A", "Disconnected"), t0).empty());
  // The same id from another panel is that panel's own: a panel cannot hide another's incident.
  ASSERT_EQ(
      model.receive("veltrow/v1/Hall C/incident", incidentPayload("0A", "Reconnected"), t0).size(),
      1u);
  ASSERT_EQ(model.incidents().size(), 2u);
  // The newest is at the front: Hall C's incident came last.
  EXPECT_EQ(model.incidents().front().incident->kind, "Reconnected");
  // More different ids than the list keeps, sent a second apart so that the sender's rate stays
  // low.
  for (int i = 0; i < 1100; ++i)
    model.receive("veltrow/v1/Hall C/incident", incidentPayload("X" + std::to_string(i), "Reconnected"),
                  t0 + std::chrono::seconds(i));
  EXPECT_EQ(model.incidents().size(), VenueModel::kNewest);
}

TEST(VenueModel, TheOldestIdsAreForgottenFirst) {
  VenueModel model;
  const auto send = [&](int n) {
    return model.receive("veltrow/v1/Hall B/incident", incidentPayload("ID" + std::to_string(n), "Disconnected"),
                         t0 + std::chrono::seconds(n));
  };
  // Sends ids 0 to kRemembered, one more than the model remembers, so the last one pushes out id 0
  // and nothing else.
  for (int n = 0; n < static_cast<int>(VenueModel::kRemembered) + 1; ++n) ASSERT_EQ(send(n).size(), 1u);
  EXPECT_EQ(send(0).size(), 1u);  // forgotten: shown again
  EXPECT_TRUE(send(static_cast<int>(VenueModel::kRemembered)).empty());  // the newest is kept
}

TEST(VenueModel, NumberedIncidentsAreShownOnceInOrderWithGapsFilledFromTheReplay) {
  Venue venue;
  venue.incident("Hall 2", 1);
  venue.incident("Hall 2", 2);
  venue.incident("Hall 2", 2);  // the broker's second copy
  venue.incident("Hall 2", 5);  // 3 and 4 were lost: 5 waits
  venue.incident("Hall 2", 6);
  EXPECT_EQ(venue.shown["Hall 2"], range(1, 2));
  // The replay brings 3 and 4, which also releases the waiting 5 and 6. Its copies of 1 and 2 are
  // not shown again.
  venue.replay("Hall 2", 1, 6);
  EXPECT_EQ(venue.shown["Hall 2"], range(1, 6));
  // Copies that arrive after the gap has closed, single or in a replay, change nothing, and 7
  // follows on directly.
  venue.incident("Hall 2", 4);
  venue.replay("Hall 2", 1, 6);
  venue.incident("Hall 2", 7);
  EXPECT_EQ(venue.shown["Hall 2"], range(1, 7));
  EXPECT_TRUE(venue.gaps.empty());
}

TEST(VenueModel, AVenueStartedLateShowsTheWholeReplayInOrder) {
  Venue venue;
  venue.state("Hall 3", 120);  // the retained state: 120 incidents so far
  // The retained blocks come in any order.
  venue.replay("Hall 3", 101, 120);
  venue.replay("Hall 3", 1, 50);
  // 101 to 120 came first but are still held back, since 51 to 100 are missing. The next block
  // releases both stretches at once.
  EXPECT_EQ(venue.shown["Hall 3"], range(1, 50));
  venue.replay("Hall 3", 51, 100);
  EXPECT_EQ(venue.shown["Hall 3"], range(1, 120));
  venue.tick(t0 + 10s);
  EXPECT_TRUE(venue.gaps.empty());
}

TEST(VenueModel, AGapNothingFillsIsShownAsSuchOnlyWhileLinked) {
  Venue venue;
  venue.incident("Hall 2", 1);
  // The wait for 2, 3 and 4 starts now, when 5 shows that they are missing, so the tick below
  // falls one millisecond short of its end.
  venue.incident("Hall 2", 5, t0 + 1s);
  venue.tick(t0 + 1s + VenueModel::kGapWait - 1ms);
  EXPECT_TRUE(venue.gaps.empty());
  // Away from the broker nothing could fill it: the wait starts again once back.
  venue.tick(t0 + 10s, false);
  venue.tick(t0 + 11s);
  EXPECT_TRUE(venue.gaps.empty());
  // The wait runs from the tick at 10 s, the last one away from the broker, not from the first
  // linked one at 11 s.
  venue.tick(t0 + 10s + VenueModel::kGapWait);
  // Between 1 and 5 lie 2, 3 and 4, hence three. Giving them up also lets 5 be shown.
  EXPECT_EQ(venue.gaps, std::vector<std::string>{"3 incidents of Hall 2 could not be recovered"});
  EXPECT_EQ(venue.shown["Hall 2"], (std::vector<std::uint64_t>{1, 5}));
  EXPECT_EQ(venue.model.unrecovered(), 3u);
  // Newest first: 5 is at index 0, the gap at 1 and incident 1 at 2.
  EXPECT_EQ(entryLine(venue.model.incidents()[1]), "3 incidents of Hall 2 could not be recovered");
  // A late copy of a lost one is not shown out of order.
  venue.incident("Hall 2", 3, t0 + 20s);
  EXPECT_EQ(venue.shown["Hall 2"], (std::vector<std::uint64_t>{1, 5}));
  // The state tells of incidents no message brought: a gap at the end.
  venue.state("Hall 2", 7, t0 + 20s);
  venue.tick(t0 + 30s);
  EXPECT_EQ(venue.gaps.back(), "2 incidents of Hall 2 could not be recovered");
}

TEST(VenueModel, ANewSessionStartsItsOwnNumbersAndAnOldOneCannotComeBack) {
  Venue venue;
  venue.incident("Hall 2", 1);
  const std::string later = "2027-01-15T09:00:00.000Z";
  venue.take(venue.model.receive("veltrow/v1/Hall 2/incident", encode(numbered(1, later)), t0));
  // Both number 1s are shown, because the later session starts a count of its own.
  EXPECT_EQ(venue.shown["Hall 2"], (std::vector<std::uint64_t>{1, 1}));
  venue.incident("Hall 2", 2);  // of the earlier session
  EXPECT_EQ(venue.shown["Hall 2"].size(), 2u);
  PanelState old = sampleState();
  old.session = kSession;
  EXPECT_TRUE(venue.model.receive("veltrow/v1/Hall 2/state", encode(old), t0).empty());
  // Only incidents have been accepted for this panel, so with the old session's state refused it
  // has no state at all.
  EXPECT_FALSE(venue.model.panel("Hall 2")->state.has_value());
}

// What anyone who can publish may send: each is dropped and counted, and the venue stays
// correct and bounded.
TEST(VenueModel, HostileMessagesAreDroppedCountedAndBounded) {
  VenueLimits limits;
  limits.panels = 5;
  limits.bytes = 4096;
  Venue venue(limits);
  venue.state("Hall 1", 0);
  venue.incident("Hall 1", 1);
  // Taken after the good messages, so that the difference below counts the bad cases alone.
  const std::uint64_t before = venue.model.rejected();
  struct Case {
    std::string name;
    std::string topic;
    std::string payload;
  };
  // Each payload breaks one rule. The 5000 blanks exceed the limit of 4096 bytes set above. The
  // strength 4294967236 is 2^32 - 60: squeezed into 32 signed bits it would turn into a believable
  // -60, so it has to be refused before any narrowing.
  const std::vector<Case> cases = {
      {"other schema", "veltrow/v2/Hall 1/state", encode(sampleState())},
      {"unknown leaf", "veltrow/v1/Hall 1/other", "x"},
      {"no panel", "veltrow/v1//state", encode(sampleState())},
      {"not JSON", "veltrow/v1/Hall 1/state", "{not json"},
      {"no time", "veltrow/v1/Hall 1/state", R"({"time":"yesterday","slots":[]})"},
      {"unknown status", "veltrow/v1/Hall 1/status", "maybe"},
      {"no id", "veltrow/v1/Hall 1/incident", R"({"id":"","kind":"x"})"},
      {"numbered without a session", "veltrow/v1/Hall 1/incident",
       R"({"id":"A","kind":"x","time":"2027-01-15T08:00:03.250Z","seq":2})"},
      {"too large", "veltrow/v1/Hall 1/incident", std::string(5000, ' ')},
      {"wrapping strength", "veltrow/v1/Hall 1/state",
       R"({"time":"2027-01-15T08:00:03.250Z","slots":[{"strength":4294967236}]})"},
      {"a broken replay", replayTopic("Hall 1", 0), R"({"session":"s","incidents":[1]})"},
  };
  for (const Case& c : cases) {
    const auto updates = venue.model.receive(c.topic, c.payload, t0);
    EXPECT_TRUE(updates.empty()) << c.name;
  }
  // Exactly one count per case: none slips through and none is counted twice.
  EXPECT_EQ(venue.model.rejected() - before, cases.size());
  EXPECT_EQ(venue.model.panel("Hall 1")->state->slots.size(), 3u);  // the good state stands
  EXPECT_EQ(venue.shown["Hall 1"], range(1, 1));

  // No more panels than the limit, however many names are sent.
  for (int n = 0; n < 1000; ++n)
    venue.model.receive("veltrow/v1/Name " + std::to_string(n) + "/status", "online", t0);
  // Hall 1 already holds one of the five places, so at most four of the thousand names can join
  // it.
  EXPECT_EQ(venue.model.panels().size(), limits.panels);

  // A flood from one panel is cut to the rate; another panel's incident still comes at once.
  const std::uint64_t flooded = venue.model.rejected();
  // 20,000 messages within 20 ms. More than 17,000 have to be refused, so fewer than 3,000 may
  // pass.
  for (int n = 0; n < 20000; ++n) venue.state("Hall 1", 0, t0 + std::chrono::microseconds(n));
  EXPECT_GT(venue.model.rejected() - flooded, 17000u);
  // Falls inside the time of the flood, so it passes only if each panel has an allowance of its
  // own.
  const auto other = venue.model.receive("veltrow/v1/Name 1/incident", incidentPayload("Z", "Disconnected"),
                                         t0 + 10ms);
  EXPECT_EQ(other.size(), 1u);
}

TEST(VenueModel, AnHonestBurstOfAThousandIncidentsIsNotCutByTheRate) {
  Venue venue;
  // All at t0: two messages per incident, 2000 in one instant, which the allowance for a burst has
  // to cover.
  for (std::uint64_t seq = 1; seq <= 1000; ++seq) {
    venue.incident("Hall 4", seq);
    // Rounds down to the first number of the block: up to kReplayBlock this gives 1, and
    // kReplayBlock + 1 gives itself. Each replay therefore repeats its block from the start, grown
    // by one.
    const std::uint64_t first = (seq - 1) / kReplayBlock * kReplayBlock + 1;
    venue.replay("Hall 4", first, seq);
  }
  EXPECT_EQ(venue.shown["Hall 4"], range(1, 1000));
  EXPECT_EQ(venue.model.rejected(), 0u);
}

TEST(VenueModel, RowsListAssignedKeypadsAndPanelsInNaturalOrder) {
  VenueModel model;
  // Sent in the order that plain text sorting would give, "Hall 10" before "Hall 2", so the rows
  // below show that the number is compared as a number.
  for (const char* name : {"Hall 10", "Hall 2"}) {
    model.receive(std::string("veltrow/v1/") + name + "/status", "online", t0);
    model.receive(std::string("veltrow/v1/") + name + "/state", encode(sampleState()), t0);
  }
  const auto rows = venueRows(model, t0 + 1s);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].name, "Hall 2");
  EXPECT_EQ(rows[0].state, "Live");
  EXPECT_EQ(rows[0].position, "Judge 3");
  // The third slot has no device and is left out. A missing strength is shown as a dash, and the
  // last field marks the keypad that is not connected.
  EXPECT_EQ(rows[0].keypads,
            (std::vector<VenueKeypadCell>{{"Keypad 1", "Connected", "-58 dBm", false},
                                          {"Keypad 2", "Disconnected", "\u2014", true}}));
  EXPECT_EQ(panelLine(rows[0]),
            "Hall 2  Live  at Judge 3  Keypad 1 Connected -58 dBm \u00B7 Keypad 2 Disconnected \u2014");
}

}  // namespace
}  // namespace veltrow::mqtt
