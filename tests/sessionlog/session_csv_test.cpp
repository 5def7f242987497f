/*
 * Pins down the text form of session rows and of the times in them. The CSV half builds rows from
 * a time, a slot, a reading and a Wi-Fi reading, and compares them either with the exact bytes or,
 * through cellsOf, cell by cell; quoting, the guard against formulas and the place of each column
 * are checked this way. The time half compares internetTime and its sister forms with fixed texts,
 * then uses parseInternetTime as the yardstick for the two quicker ways of reading a time from the
 * one before it: readInternetTimeOn and SessionBuilder::TimeCache.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "model/reading.h"
#include "model/slot.h"
#include "model/wifi_reading.h"
#include "sessionlog/internet_time.h"
#include "sessionlog/session_builder.h"
#include "sessionlog/session_csv.h"

namespace veltrow {
namespace {

using namespace std::chrono_literals;

// Does not reject a day the month lacks but carries it over: 30 February 2024 would become 1
// March. Expected values must therefore be given as real dates.
TimePoint utc(int y, unsigned m, unsigned d, int hh, int mm, int ss) {
  return TimePoint(
      std::chrono::sys_days{std::chrono::year{y} / std::chrono::month{m} / std::chrono::day{d}} +
      std::chrono::hours{hh} + std::chrono::minutes{mm} + std::chrono::seconds{ss});
}

// The cells of one written row, unquoted. Every cell the writer makes is quoted.
std::vector<std::string> cellsOf(const std::string& row) {
  std::vector<std::string> cells;
  std::size_t i = 0;
  // Stops at the first byte that does not open a quoted cell, normally the carriage return of the
  // line end. An unquoted cell would cut the list short, which the size checks in the tests then
  // catch.
  while (i < row.size() && row[i] == '"') {
    std::string cell;
    ++i;
    while (i < row.size()) {
      // The doubled quote must be tested before the single one, or the cell would end at its first
      // inner quote. The bytes "a""b","" give two cells: a"b and an empty one.
      if (row[i] == '"' && i + 1 < row.size() && row[i + 1] == '"') {
        cell.push_back('"');
        i += 2;
      } else if (row[i] == '"') {
        ++i;
        break;
      } else {
        cell.push_back(row[i++]);
      }
    }
    cells.push_back(cell);
    if (i < row.size() && row[i] == ',') ++i;
  }
  return cells;
}

// Signal and noise are chosen so that the derived cell is easy to follow: the row's SNR is -55 -
// (-90) = 35, a value that is not set here.
WiFiReading fullWiFi() {
  WiFiReading wifi;
  wifi.band = "2.4 GHz";
  wifi.channel = 6;
  wifi.signal = -55;
  wifi.noise = -90;
  wifi.status = "Connected to Judging";
  wifi.interfaceName = "en0";
  wifi.network = "Judging";
  wifi.bssid = "a0:b1:c2:d3:e4:f5";
  wifi.width = 20;
  wifi.rate = 866.0;
  wifi.phy = "802.11ax";
  wifi.security = "WPA3 Personal";
  wifi.country = "GB";
  return wifi;
}

// Unlike the cells of a row, the names are written without quotes; none of them contains a comma.
TEST(SessionCSVHeader, IsExactlyTheTwentyFiveColumnNamesAndCRLF) {
  EXPECT_EQ(SessionCSV::header(),
            "Time,Position,Record,Detail,Keypad,Device,Connection,Signal dBm,Signal source,"
            "Signal observed at,Wi-Fi band,Wi-Fi channel,Wi-Fi signal dBm,Wi-Fi noise dBm,"
            "Nearby BLE advertisers (15 s),Wi-Fi SNR dB,Wi-Fi transmit Mbps,"
            "Wi-Fi channel width MHz,Wi-Fi PHY,Wi-Fi security,Wi-Fi interface,Wi-Fi network,"
            "Wi-Fi BSSID,Wi-Fi country,Battery %\r\n");
}

TEST(SessionCSVCell, QuotesEveryValueAndGuardsFormulas) {
  struct Case {
    const char* name;
    std::string value;
    std::string cell;
  };
  // A value whose first character after any blanks is =, +, - or @ gets an apostrophe in front, so
  // that a spreadsheet does not take it for a formula. The exception is a whole number that fits
  // 64 signed bits: -54 stays as it is, while -5.5 and -9223372036854775809 are guarded. The
  // apostrophe goes before the blanks, and line breaks, no-break spaces and em spaces count as
  // blanks. Inner quotes are doubled as well, so ="x" becomes "'=""x""" in the file.
  const Case cases[] = {
      {"empty", "", "\"\""},
      {"plain text", "Keypad 3", "\"Keypad 3\""},
      {"formula", "=1+1", "\"'=1+1\""},
      {"negative integer", "-54", "\"-54\""},
      {"positive integer with sign", "+3", "\"+3\""},
      {"lone minus", "-", "\"'-\""},
      {"lone plus", "+", "\"'+\""},
      {"negative decimal", "-5.5", "\"'-5.5\""},
      {"detail starting with minus", "-5 dBm", "\"'-5 dBm\""},
      {"at sign word", "@home", "\"'@home\""},
      {"phone number", "+44 20 7946 0000", "\"'+44 20 7946 0000\""},
      {"double sign", "+-5", "\"'+-5\""},
      {"spaces before formula keep their place", "  =SUM(A1)", "\"'  =SUM(A1)\""},
      {"line break before formula", "\n=1", "\"'\n=1\""},
      {"no-break space before formula", "\u00A0=1", "\"'\u00A0=1\""},
      {"em space before formula", "\u2003=1+1", "\"'\u2003=1+1\""},
      {"integer with spaces is left alone", " -54 ", "\" -54 \""},
      {"smallest 64-bit integer", "-9223372036854775808", "\"-9223372036854775808\""},
      {"below the 64-bit range", "-9223372036854775809", "\"'-9223372036854775809\""},
      {"above the 64-bit range", "+9223372036854775808", "\"'+9223372036854775808\""},
      {"sign inside is harmless", "1+1", "\"1+1\""},
      {"apostrophe first is harmless", "'=1", "\"'=1\""},
      {"double quotes are doubled", "Say \"hi\"", "\"Say \"\"hi\"\"\""},
      {"guard and doubled quotes", "=\"x\"", "\"'=\"\"x\"\"\""},
      {"comma and line break stay inside", "a,b\r\nc", "\"a,b\r\nc\""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SessionCSV::cell(c.value), c.cell) << c.name;
  }
}

TEST(SessionCSVRate, ShortestTextWithAFraction) {
  struct Case {
    double mbps;
    const char* text;
  };
  // The text is the shortest that reads back as the same number, with .0 added when it would
  // otherwise look like an integer: 144 gives 144.0. The exponent form, as in 1e+16, gets no such
  // ending.
  const Case cases[] = {{866.0, "866.0"}, {14.4, "14.4"},     {144.0, "144.0"}, {0.0, "0.0"},
                        {6.5, "6.5"},     {1300.5, "1300.5"}, {0.1, "0.1"},     {1e16, "1e+16"}};
  for (const auto& c : cases) EXPECT_EQ(SessionCSV::rate(c.mbps), c.text) << c.mbps;
}

TEST(SessionCSVRow, SampleRowWithEveryValue) {
  // The extra 250 ms must vanish from both time cells: now is written as 09:26:53, and the signal
  // observed two seconds earlier, at 51.250, as 09:26:51.
  const TimePoint now = utc(2025, 3, 14, 9, 26, 53) + 250ms;
  const Slot slot(3, "AA:BB:CC:DD:EE:FF", "Judge Pad", "", "");
  Reading reading{Link::connected, -67, "Mac report", now - 2s};
  reading.battery = 18;
  EXPECT_EQ(SessionCSV::row(now, "Hall A", "Sample", "", &slot, &reading, fullWiFi(), 4),
            "\"2025-03-14T09:26:53Z\",\"Hall A\",\"Sample\",\"\",\"Keypad 3\","
            "\"AA:BB:CC:DD:EE:FF \u00B7 Judge Pad\",\"Connected\",\"-67\",\"Mac report\","
            "\"2025-03-14T09:26:51Z\",\"2.4 GHz\",\"6\",\"-55\",\"-90\",\"4\",\"35\",\"866.0\","
            "\"20\",\"802.11ax\",\"WPA3 Personal\",\"en0\",\"Judging\",\"a0:b1:c2:d3:e4:f5\","
            "\"GB\",\"18\"\r\n");
}

// Each value of a row sits under its column's name in the one list of columns.
TEST(SessionCSVRow, EveryValueSitsUnderItsNamedColumn) {
  using SessionCSV::Column;
  const TimePoint now = utc(2025, 3, 14, 9, 26, 53);
  const Slot slot(3, "AA:BB:CC:DD:EE:FF", "Judge Pad", "", "");
  const Reading reading{Link::connected, -67, "Mac report", now - 2s};
  const auto cells =
      cellsOf(SessionCSV::row(now, "Hall A", "Sample", "d", &slot, &reading, fullWiFi(), 4));
  // ASSERT rather than EXPECT, because the lookups below index the cells without a bounds check.
  ASSERT_EQ(cells.size(), SessionCSV::kColumnNames.size());
  // Uses the enumerator's value as the cell's index, so the order of Column has to be the order in
  // which row writes its cells.
  const auto at = [&](Column c) { return cells[static_cast<std::size_t>(c)]; };
  EXPECT_EQ(at(Column::position), "Hall A");
  EXPECT_EQ(at(Column::record), "Sample");
  EXPECT_EQ(at(Column::detail), "d");
  EXPECT_EQ(at(Column::keypad), "Keypad 3");
  EXPECT_EQ(at(Column::signal), "-67");
  EXPECT_EQ(at(Column::signalSource), "Mac report");
  EXPECT_EQ(at(Column::wifiSignal), "-55");
  EXPECT_EQ(at(Column::wifiNoise), "-90");
  EXPECT_EQ(at(Column::nearby), "4");
  EXPECT_EQ(at(Column::wifiBSSID), "a0:b1:c2:d3:e4:f5");
  EXPECT_EQ(at(Column::wifiCountry), "GB");
  // The reading above sets no battery, so the last cell is present but empty.
  EXPECT_EQ(at(Column::battery), "");
  EXPECT_EQ(SessionCSV::columnName(Column::nearby), "Nearby BLE advertisers (15 s)");
}

// Null slot and reading pointers are valid input and stand for an event that concerns no keypad.
// Their cells are still written as empty quotes, which keeps the later columns in place; here just
// the time, record and detail hold text.
TEST(SessionCSVRow, EventRowWithTheEmptyReadingHasTwentyFiveEmptyishCells) {
  const TimePoint now = utc(2025, 3, 14, 9, 26, 53);
  EXPECT_EQ(SessionCSV::row(now, "", "Session started", "Monitoring every three seconds.", nullptr,
                            nullptr, WiFiReading{}, std::nullopt),
            "\"2025-03-14T09:26:53Z\",\"\",\"Session started\","
            "\"Monitoring every three seconds.\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\","
            "\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n");
}

TEST(SessionCSVRow, AbsentValuesGiveEmptyCells) {
  const TimePoint now = utc(2025, 3, 14, 9, 26, 53);
  // With the first two texts empty, the device cell is built from the other pair: the name Tag and
  // the last six characters of the identifier, 1096E0.
  const Slot slot(2, "", "", "E2C56DB5-DFFB-48D2-B060-D0F5A71096E0", "Tag");
  const Reading reading{Link::signalOnly, std::nullopt, "", std::nullopt};
  WiFiReading wifi = fullWiFi();
  // Removing the noise must empty two cells: the noise itself, cell 13, and the SNR derived from
  // it, cell 15. The signal in cell 12 stays.
  wifi.noise.reset();
  wifi.rate = 144.0;
  const auto cells =
      cellsOf(SessionCSV::row(now, "=Stage", "Sample", "", &slot, &reading, wifi, std::nullopt));
  ASSERT_EQ(cells.size(), 25u);
  EXPECT_EQ(cells[1], "'=Stage");
  EXPECT_EQ(cells[4], "Keypad 2");
  EXPECT_EQ(cells[5], "Tag \u00B7 1096E0");
  EXPECT_EQ(cells[6], "Signal only");
  EXPECT_EQ(cells[7], "");
  EXPECT_EQ(cells[8], "");
  EXPECT_EQ(cells[9], "");
  EXPECT_EQ(cells[12], "-55");
  EXPECT_EQ(cells[13], "");
  EXPECT_EQ(cells[14], "");
  EXPECT_EQ(cells[15], "") << "no SNR without noise";
  EXPECT_EQ(cells[16], "144.0");
  EXPECT_EQ(cells[24], "") << "no battery reported";
}

TEST(SessionCSVRow, DetailTextsAreQuotedAndGuarded) {
  const TimePoint now = utc(2025, 3, 14, 9, 26, 53);
  const std::string row = SessionCSV::row(now, "", "Disconnected", "Keypad 1 \"Judge\" -5 dBm",
                                          nullptr, nullptr, WiFiReading{}, 0);
  // The search text includes the neighbouring cells, so it also proves that the detail stands
  // between the record and an empty keypad cell. Its minus sign is not at the start and so brings
  // no guard.
  EXPECT_NE(row.find(",\"Disconnected\",\"Keypad 1 \"\"Judge\"\" -5 dBm\",\"\","),
            std::string::npos)
      << row;
  const auto guarded = cellsOf(
      SessionCSV::row(now, "", "Position marked", "-5 dBm", nullptr, nullptr, WiFiReading{}, 0));
  ASSERT_EQ(guarded.size(), 25u);
  // cellsOf removes the quoting but not the guard, so the apostrophe is still there.
  EXPECT_EQ(guarded[3], "'-5 dBm");
  // A count of zero is written as 0, unlike an absent count, which leaves the cell empty.
  EXPECT_EQ(guarded[14], "0");
}

TEST(InternetTime, WritesUTCWholeSeconds) {
  struct Case {
    TimePoint time;
    const char* text;
  };
  // Fractions are rounded down, not towards zero: half a second before 1970 is 23:59:59 of the day
  // before, where dropping the fraction would give midnight.
  const Case cases[] = {
      {utc(2025, 3, 14, 9, 26, 53) + 999ms, "2025-03-14T09:26:53Z"},
      {TimePoint{}, "1970-01-01T00:00:00Z"},
      {TimePoint{} - 500ms, "1969-12-31T23:59:59Z"},
      {utc(2024, 2, 29, 23, 59, 59), "2024-02-29T23:59:59Z"},
      {utc(2000, 3, 1, 0, 0, 0), "2000-03-01T00:00:00Z"},
      {utc(1999, 12, 31, 23, 59, 59), "1999-12-31T23:59:59Z"},
  };
  for (const auto& c : cases) EXPECT_EQ(internetTime(c.time), c.text);
}

TEST(InternetTime, ParsesTheInternetFormOnly) {
  struct Case {
    const char* text;
    std::optional<TimePoint> time;
  };
  // An offset is subtracted to reach UTC: 16:03:27+02:00 and 13:33:27-00:30 are both 14:03:27Z. 29
  // February is accepted in 2000 but not in 1900, a century year that 400 does not divide. Years
  // 9999 and 0001 are well formed yet lie outside 1677 to 2262, the span that 64-bit nanoseconds
  // around 1970 can hold, so they give no time.
  const Case cases[] = {
      {"2024-05-18T14:03:27Z", utc(2024, 5, 18, 14, 3, 27)},
      {"2024-05-18T16:03:27+02:00", utc(2024, 5, 18, 14, 3, 27)},
      {"2024-05-18T13:33:27-00:30", utc(2024, 5, 18, 14, 3, 27)},
      {"2000-02-29T00:00:00Z", utc(2000, 2, 29, 0, 0, 0)},
      {"1969-12-31T23:59:59Z", TimePoint{} - 1s},
      {"", std::nullopt},
      {"2024-05-18T14:03:27", std::nullopt},
      {"2024-05-18 14:03:27Z", std::nullopt},
      {"2024-05-18t14:03:27Z", std::nullopt},
      {"2024-05-18T14:03:27z", std::nullopt},
      {"2024-05-18T14:03:27.5Z", std::nullopt},
      {" 2024-05-18T14:03:27Z", std::nullopt},
      {"2024-05-18T14:03:27Z ", std::nullopt},
      {"2024-02-30T00:00:00Z", std::nullopt},
      {"2023-02-29T00:00:00Z", std::nullopt},
      {"1900-02-29T00:00:00Z", std::nullopt},
      {"2024-13-01T00:00:00Z", std::nullopt},
      {"2024-00-10T00:00:00Z", std::nullopt},
      {"2024-05-00T00:00:00Z", std::nullopt},
      {"2024-05-18T24:00:00Z", std::nullopt},
      {"2024-05-18T14:60:00Z", std::nullopt},
      {"2024-05-18T14:03:60Z", std::nullopt},
      {"+024-05-18T14:03:27Z", std::nullopt},
      {"2024-05-18T14:03:27+24:00", std::nullopt},
      {"2024-05-18T14:03:27+02-00", std::nullopt},
      {"2024-05-18T14:03:27Z02:00", std::nullopt},
      {"9999-12-31T23:59:59Z", std::nullopt},
      {"0001-01-01T00:00:00Z", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parseInternetTime(c.text), c.time) << c.text;
}

using veltrow::parseInternetTime;
// `text` read on from `known`, which reads as `knownTime`, where it can be; otherwise read alone.
std::optional<TimePoint> parseInternetTime(std::string_view text, std::string_view known,
                                           TimePoint knownTime) {
  // knownTime is this function's own copy, so on success it can carry the new time back without
  // changing the caller's value. The using declaration above is needed for the fallback, as this
  // overload would otherwise hide the one that takes a single text.
  if (readInternetTimeOn(text, known, knownTime)) return knownTime;
  return parseInternetTime(text);
}

// Read on from a known time, as the session reader reads one row after another, a text gives
// what it gives read alone: each text here differs from a known one in one byte, or in its
// minutes and seconds, up to the ends of the clock's range.
TEST(InternetTime, ReadsOnFromAKnownTimeAsAlone) {
  const char* const known[] = {"2024-05-18T14:03:27Z", "2024-05-18T16:03:27+02:00",
                               "2024-02-29T23:59:59-00:30", "2262-04-11T23:47:15Z",
                               "1677-09-21T00:12:45Z"};
  for (const std::string_view from : known) {
    const TimePoint fromTime = parseInternetTime(from).value();
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < from.size(); ++i) {
      // Puts each of these characters at each position in turn: digits that may make another valid
      // time, separators in the wrong place, and a byte outside ASCII. Where the character is
      // already there, the text equals the known one, which covers a repeated time.
      for (const char c : std::string_view("0123456789:-+TZz a\xff")) {
        std::string text(from);
        text[i] = c;
        texts.push_back(text);
      }
    }
    for (const char* clock : {"00:00", "59:59", "47:16", "12:44", "60:00", "00:60", "5:009",
                              "0a:00"}) {
      // Position 14 is where the minutes begin, and the five characters cover minutes, colon and
      // seconds: 2024-05-18T14:03:27Z with 59:59 becomes 2024-05-18T14:59:59Z. The text 5:009 has
      // the right length but its colon in the wrong place.
      texts.push_back(std::string(from).replace(14, 5, clock));
    }
    texts.push_back(std::string(from) + "Z");
    // The first 19 characters are the date and time without the zone, which is not a valid time by
    // itself.
    texts.push_back(std::string(from.substr(0, 19)));
    for (const std::string& text : texts) {
      EXPECT_EQ(parseInternetTime(text, from, fromTime), parseInternetTime(text))
          << text << " after " << from;
    }
  }
}

// The reader's cache of the last time read, fed the Time texts of rows one after another, gives
// for each what the text gives read alone: it reads on from the text before only when their
// minutes and seconds alone differ, and never from a text that was no time.
TEST(InternetTime, TheReadersTimeCacheGivesWhatEachTextGivesAlone) {
  // The order within a sequence matters, as each text is read after the one before it.
  // 2027-02-30T23:00:01Z, for example, differs just in its seconds from a text that was itself no
  // time, so reading on from that one could let an impossible date through. Other sequences change
  // the hour, day or offset while the minutes stay alike, or step over the ends of the clock's
  // range and back.
  const std::vector<std::vector<std::string_view>> sequences = {
      {"2027-03-14T09:00:00Z", "2027-03-14T09:00:03Z", "2027-03-14T09:00:03Z",
       "2027-03-14T09:59:59Z", "2027-03-14T10:00:02Z", "2027-03-14T09:00:02Z"},
      {"2027-03-14T09:00:00Z", "2027-03-15T09:00:03Z", "2028-03-15T09:00:06Z"},
      {"2027-03-14T09:00:00+02:00", "2027-03-14T09:00:03+02:00", "2027-03-14T09:00:03+01:00",
       "2027-03-14T09:00:03-01:00", "2027-03-14T09:00:06Z"},
      {"2027-03-14T09:00:00Z", "2027-03-14T09:60:00Z", "2027-03-14T09:00:60Z",
       "2027-03-14T09:0a:00Z", "2027-03-14T09:00;00Z", "2027-03-14T09:00:06Z",
       "2027-03-14T09:00:06z"},
      {"2262-04-11T23:47:14Z", "2262-04-11T23:47:15Z", "2262-04-11T23:47:16Z",
       "2262-04-11T23:47:15Z"},
      {"1677-09-21T00:12:46Z", "1677-09-21T00:12:45Z", "1677-09-21T00:12:43Z"},
      {"2027-02-28T23:00:00Z", "2027-02-30T23:00:00Z", "2027-02-30T23:00:01Z",
       "2027-02-28T23:00:01Z"},
      {"", "2027-03-14T09:00:00Z", "2027-03-14T09:00:00.5Z", "2027-03-14T09:00:01Z",
       "2027-03-14T09:00:01+00:00:00"},
  };
  for (const auto& sequence : sequences) {
    // A new cache for each sequence, so that nothing read in one can affect the next.
    SessionBuilder::TimeCache cache;
    for (const std::string_view text : sequence) {
      const TimePoint* time = cache.parse(text);
      const std::optional<TimePoint> alone = parseInternetTime(text);
      // Once this holds, a non-null time means that alone has a value too, so both can be
      // dereferenced below.
      ASSERT_EQ(time != nullptr, alone.has_value()) << text;
      if (time) {
        EXPECT_EQ(*time, *alone) << text;
      }
    }
  }
}

// The other UTC forms of the one module: MQTT's milliseconds and the report's date and time.
TEST(InternetTime, MillisecondsAndTheReportsForm) {
  // Both forms cut off what they cannot show: 999 ms and 999 µs give .999 and do not round up to
  // the next second. One millisecond before 1970 falls in the last second of 1969.
  const struct {
    TimePoint time;
    const char* millis;
    const char* report;
  } cases[] = {
      {utc(2025, 3, 14, 9, 26, 53) + 250ms, "2025-03-14T09:26:53.250Z", "2025-03-14 09:26:53"},
      {utc(2025, 3, 14, 9, 26, 53) + 999ms + 999us, "2025-03-14T09:26:53.999Z",
       "2025-03-14 09:26:53"},
      {utc(1970, 1, 1, 0, 0, 0), "1970-01-01T00:00:00.000Z", "1970-01-01 00:00:00"},
      {TimePoint{} - 1ms, "1969-12-31T23:59:59.999Z", "1969-12-31 23:59:59"},
      {utc(2000, 2, 29, 23, 59, 59) + 1ms, "2000-02-29T23:59:59.001Z", "2000-02-29 23:59:59"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(internetTimeMillis(c.time), c.millis);
    EXPECT_EQ(utcDateTime(c.time), c.report);
  }
}

TEST(InternetTime, ReadsBackWhatItWrites) {
  for (TimePoint t : {utc(1970, 1, 1, 0, 0, 0), utc(2025, 12, 31, 23, 59, 59),
                      utc(2100, 2, 28, 12, 0, 0), utc(1900, 3, 1, 6, 30, 15) + 400ms}) {
    // floor matters for the time in 1900: 30:15.4 lies before 1970, so a cast towards zero would
    // expect 30:16, while the written text says 30:15.
    EXPECT_EQ(parseInternetTime(internetTime(t)), std::chrono::floor<std::chrono::seconds>(t));
  }
}

}  // namespace
}  // namespace veltrow
