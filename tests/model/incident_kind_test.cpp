#include "model/incident_kind.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "model/incident.h"

namespace veltrow {
namespace {

// The table is indexed by the enumeration; a row out of place would give a kind another's text.
TEST(IncidentKinds, EveryKindHasItsOwnRowAndText) {
  std::set<std::string_view> texts;
  for (std::size_t i = 0; i < kIncidentKinds.size(); ++i) {
    const IncidentKindInfo& info = kIncidentKinds[i];
    EXPECT_EQ(static_cast<std::size_t>(info.kind), i) << info.text;
    if (info.kind == IncidentKind::other) continue;
    EXPECT_FALSE(info.text.empty()) << i;
    EXPECT_TRUE(texts.insert(info.text).second) << info.text;
    EXPECT_EQ(incidentKindOf(info.text), info.kind) << info.text;
  }
  EXPECT_EQ(kIncidentKinds.back().kind, IncidentKind::other);
}

TEST(IncidentKinds, TextsOfFilesAreReadExactly) {
  const struct {
    const char* text;
    IncidentKind kind;
  } cases[] = {
      {"Disconnected", IncidentKind::disconnected},
      {"Elevated 2.4 GHz noise", IncidentKind::elevatedNoise},
      {"disconnected", IncidentKind::other},   // case matters: files keep the exact text
      {"Disconnected ", IncidentKind::other},
      {"Battery replaced", IncidentKind::other},  // a kind from a newer build
      {"", IncidentKind::other},
  };
  for (const auto& c : cases) EXPECT_EQ(incidentKindOf(c.text), c.kind) << c.text;
}

TEST(IncidentKinds, TheTimelineAndTheCountsFollowTheTable) {
  const Incident read(TimePoint{}, std::string("Multiple keypads dropped"), "", "");
  EXPECT_EQ(read.knownKind, IncidentKind::multipleKeypadsDropped);
  EXPECT_TRUE(read.info().marked);
  EXPECT_FALSE(read.info().disconnect);

  const Incident made(TimePoint{}, IncidentKind::disconnected, "Keypad 2", "Stage");
  EXPECT_EQ(made.kind, "Disconnected");
  EXPECT_TRUE(made.info().disconnect);
  EXPECT_EQ(made.info().alert, AlertLevel::critical);

  const Incident unknown(TimePoint{}, std::string("Battery replaced"), "", "");
  EXPECT_EQ(unknown.kind, "Battery replaced");
  EXPECT_FALSE(unknown.info().marked);
  EXPECT_FALSE(unknown.info().status);
}

// The rows every session holds on its course are status, never incidents; nothing a keypad or
// the operator does is status, and no status row alerts or is drawn.
TEST(IncidentKinds, StatusRowsAreTheSessionsCourseOnly) {
  std::set<IncidentKind> status;
  for (const IncidentKindInfo& info : kIncidentKinds) {
    if (!info.status) continue;
    status.insert(info.kind);
    EXPECT_EQ(info.alert, AlertLevel::none) << info.text;
    EXPECT_FALSE(info.marked) << info.text;
  }
  EXPECT_EQ(status, (std::set<IncidentKind>{
                        IncidentKind::connectionReport, IncidentKind::bluetoothStatus,
                        IncidentKind::statusUnavailable, IncidentKind::connectionVisible,
                        IncidentKind::surveyStarted, IncidentKind::surveyCompleted,
                        IncidentKind::surveyUnavailable}));
}

}  // namespace
}  // namespace veltrow
