/*
 * Checks the figures, incident rows, drop contexts and short texts that the report derives from a
 * session CSV. twoKeypads and swapInSlot write the shared sessions row by row through SessionText;
 * the tests pass such text through parse and buildReport, which run the report's own reader over
 * the bytes, and compare the result with numbers worked out from the sample times. Some tests
 * write small sessions of their own or call the text helpers directly, and the last one reads from
 * disk through readReport. The expected counts follow from the loops in the builders, so a changed
 * step, limit or event there moves figures in several tests.
 */
#include "report/session_report.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "model/platform_texts.h"
#include "report/session_text.h"

namespace veltrow::report {
namespace {

// Two keypads over two minutes: Keypad 1 weakens, drops at 33 s and returns at 60 s; Keypad 2
// drops at 90 s and stays away. The laptop moves to "Table 2" at 20 s.
std::string twoKeypads() {
  SessionText csv;
  csv.event(0, "Session started", "Monitoring every three seconds.");
  // Samples at 0, 3 … 120 s make 41 rows per keypad, the count the figures below start from.
  // Position, noise and nearby are the same in both rows of a moment, as they belong to the moment
  // and not to a keypad.
  for (int t = 0; t <= 120; t += 3) {
    const std::string position = t >= 20 ? "Table 2" : "";
    // Noise and advertisers stand out at 30 s only, the last sample before the drop at 33 s. The
    // first drop's context must therefore show the latest frame (-80 dBm, 7 advertisers) while the
    // session median stays at -90 dBm.
    const std::string noise = t == 30 ? "-80" : "-90";
    const std::string nearby = t == 30 ? "7" : "3";
    std::string one;
    // The signal loses 1 dB per sample, from -60 at 0 s to -70 at 30 s. From 33 to 57 s the text
    // stays empty, so the outage adds no signal values.
    if (t <= 30) one = std::to_string(-60 - t / 3);
    if (t >= 60) one = "-65";
    csv.sample(t, "Keypad 1", one, position, noise, nearby,
               t > 30 && t < 60 ? "Disconnected" : "Connected");
    csv.sample(t, "Keypad 2", t < 90 ? "-70" : "", position, noise, nearby,
               t < 90 ? "Connected" : "Disconnected");
    // An event between two samples is written after the sample just before it, here 20 s after the
    // row of 18 s, which keeps the file in time order.
    if (t == 18) csv.event(20, "Position marked", "", "Table 2");
    if (t == 24) csv.event(25, "Weak signal", "Keypad 1 · AA:BB · Keypad 1", "Table 2");
    if (t == 33) csv.event(33, "Disconnected", "Keypad 1 · AA:BB · Keypad 1", "Table 2");
    if (t == 60) csv.event(60, "Reconnected", "Keypad 1 · AA:BB · Keypad 1", "Table 2");
    if (t == 78) csv.event(80, "Low battery", "Keypad 2 · 18 % left", "Table 2");
    if (t == 90) csv.event(90, "Disconnected", "Keypad 2 · AA:BB · Keypad 2", "Table 2");
    if (t == 99) csv.event(100, "Missed press reported", "Keypad 2 · judge 3", "Table 2");
  }
  csv.event(120, "Session stopped", "", "Table 2");
  return csv.text();
}

TEST(SessionReport, KeypadFigures) {
  const ParsedSession session = parse(twoKeypads());
  // The list of local session folders is empty, so the report names no computer although "desk" is
  // given.
  const SessionReport report = buildReport(session, {"/tmp/s.csv", "ab12", {}, "desk"});
  EXPECT_EQ(report.fileName, "s.csv");
  EXPECT_EQ(report.first, SessionText::at(0));
  EXPECT_EQ(report.last, SessionText::at(120));
  EXPECT_FALSE(report.computer);
  EXPECT_TRUE(report.hasWeakSignal);
  EXPECT_TRUE(report.hasLowBattery);
  EXPECT_TRUE(report.hasMissedPresses);
  ASSERT_EQ(report.positions.size(), 1u);
  EXPECT_EQ(report.positions[0].name, "Table 2");

  ASSERT_EQ(report.keypads.size(), 2u);
  const KeypadFigures& one = report.keypads[0];
  EXPECT_EQ(one.series, "Keypad 1");
  EXPECT_EQ(one.device, "AA:BB · Keypad 1");
  EXPECT_EQ(one.samples, 41);
  EXPECT_EQ(one.connected, 32);  // the samples at 33 … 57 s were inside the outage
  EXPECT_EQ(one.disconnects, 1);
  // Counted from the first sample without a connection at 33 s to the next connected one at 60 s,
  // not to the last disconnected one at 57 s: 60 - 33 = 27.
  EXPECT_EQ(one.longestOutage, 27.0);
  EXPECT_FALSE(one.longestOpen);
  EXPECT_EQ(one.lowest, -70);
  // Of the 32 values five lie above -65 and five below; the other 22 are -65 (one at 15 s, 21 from
  // 60 s on), so both middle values are -65.
  EXPECT_EQ(one.median, -65);
  EXPECT_EQ(one.highest, -60);
  EXPECT_EQ(one.weakSignal, 1);
  EXPECT_EQ(one.lowBattery, 0);

  const KeypadFigures& two = report.keypads[1];
  EXPECT_EQ(two.samples, 41);
  EXPECT_EQ(two.connected, 30);  // away from 90 s to the end, the last sample included
  // No connected sample follows, so the outage runs from 90 s to the last sample at 120 s and
  // counts as open.
  EXPECT_EQ(two.longestOutage, 30.0);
  EXPECT_TRUE(two.longestOpen);
  EXPECT_EQ(two.lowest, -70);
  EXPECT_EQ(two.median, -70);
  EXPECT_EQ(two.lowBattery, 1);
  EXPECT_EQ(two.missedPresses, 1);
  EXPECT_EQ(percentText(two.connected, two.samples), "73.2 %");
}

TEST(SessionReport, IncidentsLeaveOutTheSessionsStartAndStop) {
  const SessionReport report = buildReport(parse(twoKeypads()), {"s.csv", "", {}, ""});
  std::vector<std::string> kinds;
  for (const IncidentRow& row : report.incidents) kinds.push_back(row.kind);
  EXPECT_EQ(kinds, (std::vector<std::string>{"Position marked", "Weak signal", "Disconnected",
                                             "Reconnected", "Low battery", "Disconnected",
                                             "Missed press reported"}));
  for (const IncidentRow& row : report.incidents) {
    // Drops alone carry a context; for the other kinds the optional must stay empty. Streaming the
    // kind makes a failure name its row.
    EXPECT_EQ(row.context.has_value(), row.kind == "Disconnected") << row.kind;
  }
}

TEST(SessionReport, DropContextFromTheFramesBefore) {
  const SessionReport report = buildReport(parse(twoKeypads()), {"s.csv", "", {}, ""});
  // Row 2 is Keypad 1's drop at 33 s, as the session's start has no row. The sample at 33 s is not
  // part of the time before, so the context covers the samples from 3 to 30 s.
  const DropContext& first = *report.incidents[2].context;
  EXPECT_TRUE(first.samplesBefore);
  EXPECT_EQ(first.strength, -70);
  EXPECT_EQ(first.trend, -9);  // −61 dBm at 3 s, −70 dBm at 30 s
  EXPECT_EQ(first.noise, -80);
  EXPECT_EQ(first.noiseMedian, -90);
  EXPECT_EQ(first.advertisers, 7);
  // Keypad 2's 18 % at 80 s must not show up here: it belongs to another keypad and comes after
  // this drop.
  EXPECT_FALSE(first.battery);
  EXPECT_EQ(first.positionBefore, "");
  EXPECT_EQ(first.positionAtDrop, "Table 2");
  EXPECT_EQ(contextText(first),
            "Before the drop: signal -70 dBm, falling 9 dB over 30 s; Wi-Fi noise -80 dBm "
            "(session median -90 dBm); 7 BLE advertisers nearby; position changed from no "
            "position to \u201CTable 2\u201D.");

  // Row 5 is Keypad 2's drop at 90 s. Its samples from 60 to 87 s all read -70 dBm, so the trend
  // is 0 and worded as "steady". The 18 % comes from the event at 80 s, since the keypad's rows
  // have an empty battery cell.
  const DropContext& second = *report.incidents[5].context;
  EXPECT_EQ(second.strength, -70);
  EXPECT_EQ(second.trend, 0);
  EXPECT_EQ(second.battery, 18);
  EXPECT_EQ(contextText(second),
            "Before the drop: signal -70 dBm, steady over 30 s; Wi-Fi noise -90 dBm (session "
            "median -90 dBm); 3 BLE advertisers nearby; battery 18 %; position unchanged.");
}

TEST(SessionReport, DropBeforeAnySampleOrWithoutSignal) {
  SessionText csv;
  // No sample precedes the drop at 0 s. The drop at 6 s has one before it, at 3 s, with noise and
  // advertisers but no signal, so the two drops need different texts.
  csv.event(0, "Disconnected", "Keypad 4 · AA:BB · Keypad 4");
  csv.sample(3, "Keypad 4", "", "", "-90", "3", "Disconnected");
  csv.event(6, "Disconnected", "Keypad 4 · AA:BB · Keypad 4");
  const SessionReport report = buildReport(parse(csv.text()), {"s.csv", "", {}, ""});
  ASSERT_EQ(report.incidents.size(), 2u);
  EXPECT_EQ(contextText(*report.incidents[0].context), "No samples before this drop.");
  EXPECT_EQ(contextText(*report.incidents[1].context),
            "Before the drop: no signal from the keypad in the 30 s before; Wi-Fi noise -90 dBm "
            "(session median -90 dBm); 3 BLE advertisers nearby; position unchanged.");
  // Both drops are counted; its one sample is the outage, open at the end.
  ASSERT_EQ(report.keypads.size(), 1u);
  EXPECT_EQ(report.keypads[0].device, "AA:BB · Keypad 4");
  EXPECT_EQ(report.keypads[0].disconnects, 2);
  // The outage starts and ends at the same sample, 3 - 3 = 0. That is still a value, unlike the
  // absent longestOutage of a keypad that had no outage.
  EXPECT_EQ(report.keypads[0].longestOutage, 0.0);
  EXPECT_TRUE(report.keypads[0].longestOpen);
  EXPECT_TRUE(report.keypads[0].neverConnected);
  EXPECT_EQ(report.keypads[0].connected, 0);
  EXPECT_FALSE(report.keypads[0].lowest);
  EXPECT_FALSE(report.hasWeakSignal);
}

// A keypad whose every sample reads "Disconnected" keeps its row: never connected, 0 %.
TEST(SessionReport, AKeypadThatNeverConnectedHasItsRow) {
  SessionText csv;
  for (int t = 0; t <= 600; t += 3) {
    // Keypad 1 stays connected throughout and serves as the contrast: it must show neither an
    // outage nor neverConnected.
    csv.sample(t, "Keypad 1", "-60");
    csv.sample(t, "Keypad 2", "", "", "-90", "3", "Disconnected");
  }
  const SessionReport report = buildReport(parse(csv.text()), {"s.csv", "", {}, ""});
  ASSERT_EQ(report.keypads.size(), 2u);
  const KeypadFigures& dead = report.keypads[1];
  EXPECT_EQ(dead.series, "Keypad 2");
  EXPECT_EQ(dead.device, "AA:BB · Keypad 2");
  // 600 / 3 + 1 = 201 samples, all within one outage from 0 to 600 s.
  EXPECT_EQ(dead.samples, 201);
  EXPECT_EQ(dead.connected, 0);
  EXPECT_TRUE(dead.neverConnected);
  EXPECT_EQ(dead.longestOutage, 600.0);
  EXPECT_TRUE(dead.longestOpen);
  EXPECT_FALSE(report.keypads[0].neverConnected);
  EXPECT_FALSE(report.keypads[0].longestOutage);
}

// Pad A drops and the operator assigns Pad B to the slot; no "Reconnected" follows. Each
// device has its own row, its own share from its samples, and the swap is listed; the drop's
// context reads Pad A's values only.
std::string swapInSlot() {
  SessionText csv;
  csv.event(0, "Bluetooth status", "Bluetooth on");
  csv.event(0, "Connection report", "Mac connection readings available.");
  for (int t = 0; t < 60; t += 3) {
    // As t is a multiple of 3, the strength is -60 - t: from -60 at 0 s to -117 at 57 s. The
    // battery changes from 40 to 15 at 45 s, so a context that took an early reading instead of
    // the latest would show.
    csv.pad(t, "Keypad 1", "C4:01 · Pad A", "Connected", std::to_string(-60 - t / 3 * 3),
            t >= 45 ? "15" : "40");
  }
  csv.event(60, "Disconnected", "Keypad 1 · C4:01 · Pad A", "");
  // These 47 rows from 60 to 198 s keep Pad A in the slot after its drop, which gives its row 20 +
  // 47 = 67 samples.
  for (int t = 60; t < 200; t += 3) csv.pad(t, "Keypad 1", "C4:01 · Pad A", "Disconnected", "");
  csv.event(200, "Assignment changed", "Keypad 1 · C4:02 · Pad B");
  for (int t = 200; t <= 3600; t += 3) {
    // The times 200, 203 … 3599 s make 1134 rows. Over them t / 3 takes the values 66 to 1199
    // without a gap and meets the multiples of 30 from 90 to 1170, which makes 37 unconfirmed
    // rows.
    csv.pad(t, "Keypad 1", "C4:02 · Pad B", t / 3 % 30 == 0 ? "Unconfirmed" : "Connected",
            "-62");
  }
  return csv.text();
}

TEST(SessionReport, ASwapStartsARowOfItsOwn) {
  const SessionReport report = buildReport(parse(swapInSlot()), {"s.csv", "", {}, ""});
  ASSERT_EQ(report.keypads.size(), 2u);
  const KeypadFigures& a = report.keypads[0];
  const KeypadFigures& b = report.keypads[1];
  EXPECT_EQ(a.device, "C4:01 · Pad A");
  EXPECT_TRUE(a.swapped);
  EXPECT_EQ(a.samples, 67);
  EXPECT_EQ(a.connected, 20);
  EXPECT_EQ(a.disconnects, 1);
  EXPECT_EQ(a.longestOutage, 138.0);  // 60 s to its last sample at 198 s
  EXPECT_TRUE(a.longestOpen);
  EXPECT_EQ(a.lowest, -117);
  EXPECT_EQ(a.highest, -60);

  EXPECT_EQ(b.device, "C4:02 · Pad B");
  EXPECT_EQ(b.from, SessionText::at(200));
  EXPECT_EQ(b.samples, 1134);
  EXPECT_EQ(b.unconfirmed, 37);
  EXPECT_EQ(b.connected, 1134 - 37);
  // 1097 / 1134 = 0.9674: the unconfirmed samples stay in the total but don't count as connected.
  EXPECT_EQ(percentText(b.connected, b.samples), "96.7 %");
  EXPECT_EQ(b.disconnects, 0);
  EXPECT_FALSE(b.longestOutage);  // unconfirmed samples are no outage
  EXPECT_EQ(b.lowest, -62);
  EXPECT_EQ(b.highest, -62);

  std::vector<std::string> kinds;
  for (const IncidentRow& row : report.incidents) kinds.push_back(row.kind);
  // "Keypad swapped" is not in the file; it is derived from the change of device and comes ahead
  // of the "Assignment changed" event of the same second.
  EXPECT_EQ(kinds, (std::vector<std::string>{"Disconnected", "Keypad swapped",
                                             "Assignment changed"}));
  EXPECT_EQ(report.incidents[1].detail, "Keypad 1 · C4:01 · Pad A \u2192 C4:02 · Pad B");
  EXPECT_EQ(report.incidents[1].date, SessionText::at(200));
  EXPECT_TRUE(report.incidents[1].swap);
  // The drop: Pad A's last value and trend, and the battery of its rows.
  const DropContext& drop = *report.incidents[0].context;
  EXPECT_EQ(drop.strength, -117);
  // From -90 dBm at 30 s to -117 dBm at 57 s, the first and last samples of Pad A within the 30 s
  // before 60 s.
  EXPECT_EQ(drop.trend, -27);
  EXPECT_EQ(drop.battery, 15);
}

// A drop soon after a swap: its context reads the new device's values only, never a trend
// from the old device's values into the new one's.
TEST(SessionReport, ADropContextNeverSpansASwap) {
  SessionText csv;
  for (int t = 0; t < 100; t += 3) {
    csv.pad(t, "Keypad 1", "C4:01 · Pad A", "Connected", std::to_string(-60 - t / 4));
  }
  for (int t = 100; t <= 130; t += 3) csv.pad(t, "Keypad 1", "C4:02 · Pad B", "Connected", "-50");
  // Written after the samples up to 130 s, so this event is out of time order in the file. Its
  // context must still end before 112 s, which leaves Pad B's samples from 100 to 109 s.
  csv.event(112, "Disconnected", "Keypad 1 · C4:02 · Pad B");
  const SessionReport report = buildReport(parse(csv.text()), {"s.csv", "", {}, ""});
  ASSERT_EQ(report.keypads.size(), 2u);
  EXPECT_EQ(report.keypads[0].disconnects, 0);
  EXPECT_EQ(report.keypads[1].disconnects, 1);
  const IncidentRow& drop = report.incidents.back();
  ASSERT_TRUE(drop.context);
  EXPECT_EQ(drop.context->strength, -50);
  // With Pad A's samples counted in, the 30 s would begin at -81 dBm (the sample at 84 s) and the
  // trend would come out as +31.
  EXPECT_EQ(drop.context->trend, 0);
}

// The rows every session starts with are status, not incidents, and read in the window's words.
TEST(SessionReport, StatusRowsApartInTheWindowsWords) {
  const SessionReport report = buildReport(parse(swapInSlot()), {"s.csv", "", {}, ""});
  ASSERT_EQ(report.statusRows.size(), 2u);
  EXPECT_EQ(report.statusRows[0].kind, "Bluetooth status");
  // The file stores one fixed sentence, and shownValue words it for the platform; the check below
  // pins the wording outside Apple systems.
  EXPECT_EQ(report.statusRows[1].detail, shownValue("Mac connection readings available."));
#if !defined(__APPLE__)
  EXPECT_EQ(report.statusRows[1].detail, "Connection readings of this computer available.");
#endif
  SessionText quiet;
  quiet.event(0, "Bluetooth status", "Bluetooth on");
  quiet.event(0, "Connection report", "Mac connection readings available.");
  quiet.sample(0, "Keypad 1", "-60").sample(3, "Keypad 1", "-61");
  EXPECT_TRUE(buildReport(parse(quiet.text()), {"s.csv", "", {}, ""}).incidents.empty());
}

TEST(SessionReport, ComputerNameOnlyForFilesInThisComputersSessionFolders) {
  std::string pattern =
      (std::filesystem::temp_directory_path() / "veltrow-report-test-sessions-XXXXXX").string();
  // mkdtemp writes the name it chose over the X's in the string's own buffer, so `pattern` names
  // the folder only after this call.
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const std::filesystem::path folder = pattern;
  const ParsedSession session = parse(twoKeypads());
  EXPECT_EQ(buildReport(session, {folder / "a.csv", "", {folder}, "desk"}).computer, "desk");
  // The same folder in another spelling must match: a "." within the file's path and a trailing
  // slash on the listed folder.
  EXPECT_EQ(buildReport(session, {folder / "." / "a.csv", "", {folder / ""}, "desk"}).computer,
            "desk");
  EXPECT_FALSE(buildReport(session, {"/elsewhere/a.csv", "", {folder}, "desk"}).computer);
  // An empty computer name leaves the field without a value instead of holding an empty text.
  EXPECT_FALSE(buildReport(session, {folder / "a.csv", "", {folder}, ""}).computer);
  std::filesystem::remove_all(folder);
}

TEST(SessionReport, IncidentKeypad) {
  // In these cases the number must be followed by a space or the end of the text, so "Keypad 3x"
  // names no keypad. A text about several keypads names none either.
  const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
      {"Keypad 3 · C4:7C · Pad", "Keypad 3"},
      {"Keypad 12", "Keypad 12"},
      // The early warnings name the keypad and go on in words.
      {"Keypad 2 battery at 20% (at or below 20%).", "Keypad 2"},
      {"Keypad 5 stayed at or below -85 dBm (-86 dBm).", "Keypad 5"},
      {"Keypads 1, 2 were reported disconnected within 10 seconds.", std::nullopt},
      {"Keypad ", std::nullopt},
      {"Keypad 3x", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [detail, expected] : cases) EXPECT_EQ(incidentKeypad(detail), expected) << detail;
}

TEST(SessionReport, Texts) {
  EXPECT_EQ(durationText(0), "0 s");
  // Fractions of a second are cut, not rounded. Below the leading unit the parts have two digits:
  // 7509 = 2 * 3600 + 5 * 60 + 9.
  EXPECT_EQ(durationText(45.9), "45 s");
  EXPECT_EQ(durationText(240), "4 min 00 s");
  EXPECT_EQ(durationText(7509), "2 h 05 min 09 s");
  EXPECT_EQ(durationText(86400), "24 h 00 min 00 s");
  // Without samples there is no share to state, so 0 of 0 gives a dash and not "0 %".
  EXPECT_EQ(percentText(0, 0), "\u2014");
  EXPECT_EQ(percentText(41, 41), "100 %");
  // Rounded, yet never full or empty unless it is.
  EXPECT_EQ(percentText(40, 41), "97.6 %");
  EXPECT_EQ(percentText(999, 1000), "99.9 %");
  // 99.94 rounds to 99.9, while 99.96 would round to 100.0 and so takes the ">" form. At the other
  // end 1 of 10000 is 0.01, which would round to 0.0 and takes the "<" form.
  EXPECT_EQ(percentText(9994, 10000), "99.9 %");
  EXPECT_EQ(percentText(9996, 10000), ">99.9 %");
  EXPECT_EQ(percentText(1, 3), "33.3 %");
  EXPECT_EQ(percentText(2, 3), "66.7 %");
  EXPECT_EQ(percentText(1, 10000), "<0.1 %");
  EXPECT_EQ(percentText(0, 5), "0 %");
  EXPECT_EQ(reportTime(SessionText::at(0)), "2025-03-14 09:20:00");
}

// The hash on the pages is that of the bytes the one pass read, a hole of a sparse file (which
// the reader skips as junk) included; a file that can't be read gives the reader's error.
TEST(SessionReport, TheOnePassHashesTheBytesItRead) {
  std::string pattern =
      (std::filesystem::temp_directory_path() / "veltrow-report-hash-XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const std::filesystem::path folder = pattern;
  const auto file = folder / "s.csv";
  std::string bytes;
  while (bytes.size() < 700 * 1024) bytes += twoKeypads();
  // The stream is a temporary that closes at the end of this statement, so the file is written out
  // before it is read.
  std::ofstream(file, std::ios::binary) << bytes;
  // The source's own hash is left empty, so the one compared below has to come from the read
  // itself.
  const auto whole = readReport(file, {file, "", {}, ""}, kA4);
  ASSERT_TRUE(std::holds_alternative<StreamedReport>(whole));
  EXPECT_EQ(std::get<StreamedReport>(whole).report.sha256, sha256Hex(bytes));
  // Growing the file makes the added 3 MiB read as zero bytes, so the expected hash is taken over
  // the text plus as many '\0'.
  std::filesystem::resize_file(file, bytes.size() + 3 * 1024 * 1024);
  const auto holed = readReport(file, {file, "", {}, ""}, kA4);
  ASSERT_TRUE(std::holds_alternative<StreamedReport>(holed));
  EXPECT_EQ(std::get<StreamedReport>(holed).report.sha256,
            sha256Hex(bytes + std::string(3 * 1024 * 1024, '\0')));
  EXPECT_FALSE(std::get<StreamedReport>(holed).report.notice.empty());
  std::filesystem::remove(file);
  // std::get throws when the variant holds the other alternative, so this also fails if a report
  // comes back for the removed file.
  EXPECT_EQ(std::get<GraphReadError>(readReport(file, {file, "", {}, ""}, kA4)),
            std::get<GraphReadError>(RecordedSession::read(file)));
  EXPECT_EQ(std::get<GraphReadError>(readReport("/dev/null", {"/dev/null", "", {}, ""}, kA4)),
            std::get<GraphReadError>(RecordedSession::read("/dev/null")));
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace veltrow::report
