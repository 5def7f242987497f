/*
 * Checks the reader of session CSV files against known text. Each test builds bytes by hand or
 * with the SessionCSV writer, or takes a recorded file, then reads them from memory, from disk, as
 * a stream or in parts, and compares the frames, events, keypad runs, battery levels and notice.
 * sessionOf and isFormatError split a result into its two outcomes, a session or an error. The
 * file and parts tests use the plain in-memory read as their reference, so the tests with literal
 * expectations are what anchor them. Tests on disk share a fixture that gives each its own folder,
 * filled before the read and removed afterwards.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "model/reading.h"
#include "model/slot.h"
#include "model/wifi_reading.h"
#include "sessionlog/file_reading.h"
#include "sessionlog/recorded_session.h"
#include "sessionlog/internet_time.h"
#include "sessionlog/session_csv.h"
#include "sessionlog/session_stream.h"

namespace veltrow {
namespace {

using namespace std::chrono_literals;
using Traces = TraceMap;

// The seven columns used here are a working minimum: the cases below show that dropping Time or
// Wi-Fi noise dBm makes the header unusable. There is no Signal observed at column, so a keypad
// strength in rows under this header never becomes a trace. The line end is included, so rows can
// be appended directly.
constexpr std::string_view kMinimalHeader =
    "Time,Position,Record,Keypad,Signal dBm,Wi-Fi signal dBm,Wi-Fi noise dBm\r\n";

// The text must be a time the parser accepts. value() throws on anything else, so a mistyped
// literal ends the test instead of comparing against a made-up time.
TimePoint at(std::string_view text) {
  return parseInternetTime(text).value();
}

// An event as the test compares it; incident ids are random.
struct Event {
  TimePoint date;
  std::string kind;
  std::string detail;
  std::string location;
  // Compares the four members in order, which is what lets whole vectors of events be compared in
  // one EXPECT_EQ.
  bool operator==(const Event&) const = default;
};

// Keeps the order of session.events, so a comparison of the result also checks the order in which
// the events were read.
std::vector<Event> eventsOf(const RecordedSession& session) {
  std::vector<Event> out;
  for (const Incident& i : session.events) out.push_back({i.date, i.kind, i.detail, i.location});
  return out;
}

// An error is recorded as a non-fatal failure and an empty session is returned, so the calling
// test keeps running. Callers therefore assert the number of frames before they index into them.
RecordedSession sessionOf(GraphReadResult result) {
  if (const auto* error = std::get_if<GraphReadError>(&result)) {
    ADD_FAILURE() << "read failed: " << error->description;
    return RecordedSession{};
  }
  return std::get<RecordedSession>(std::move(result));
}

// Matches domain, code and text together, so an error about the file itself, such as one with the
// domain "File", does not pass for a content error. A result holding a session gives false,
// because the pointer is null and the comparison is not reached.
bool isFormatError(const GraphReadResult& result) {
  const auto* error = std::get_if<GraphReadError>(&result);
  return error &&
         *error == GraphReadError{"Graph log", 1,
                                  "Choose a Veltrow session CSV containing signal samples."};
}

WiFiReading homeWiFi() {
  WiFiReading wifi;
  wifi.band = "2.4 GHz";
  wifi.channel = 6;
  wifi.signal = -55;
  wifi.noise = -90;
  wifi.bssid = "a0:b1:c2:d3:e4:f5";
  wifi.rate = 866.0;
  wifi.network = "Judging";
  return wifi;
}

// Nine rows go in and come back as three frames and four events: the four Sample rows pair up by
// time into two frames, the Environment sample makes the third, and the other four rows are
// events.
TEST(RecordedSessionRead, ReadsBackWhatTheWriterWrote) {
  // The 400 ms are there to be lost: times are written in whole seconds, so 09:26:53.4 comes back
  // as 09:26:53 and the expectations count from s0, not t0.
  const TimePoint t0 = at("2025-03-14T09:26:53Z") + 400ms;
  const Slot pad(1, "AA:BB:CC:DD:EE:01", "Judge 1", "", "");
  // No address here, so the device text has to come from the other fields: it reads "Tag ·
  // 1096E0", the name and the last six characters of the identifier. The pad above has an address
  // and gives that and its name.
  const Slot tag(2, "", "", "E2C56DB5-DFFB-48D2-B060-D0F5A71096E0", "Tag");
  const WiFiReading wifi = homeWiFi();
  // Noise and BSSID stay unset. The second frame must then have no Wi-Fi noise trace at all, and
  // its origin "5 GHz/36/" ends in an empty part instead of dropping the separator.
  WiFiReading roamed;
  roamed.band = "5 GHz";
  roamed.channel = 36;
  roamed.signal = -61;
  // The comma and the quotes force the writer to quote the field and double its quotes, so reading
  // it back unchanged exercises both sides.
  const std::string stage = "Stage, left \"A\"";

  std::string csv(SessionCSV::header());
  csv += SessionCSV::row(t0, "", "Session started", "Monitoring every three seconds.", nullptr,
                         nullptr, WiFiReading{}, std::nullopt);
  const Reading padReading{Link::connected, -60, "Mac report", t0 - 1s};
  const Reading tagReading{Link::signalOnly, -72, "Advertisement", t0 - 2s};
  csv += SessionCSV::row(t0, stage, "Sample", "", &pad, &padReading, wifi, 3);
  csv += SessionCSV::row(t0, stage, "Sample", "", &tag, &tagReading, wifi, 3);
  const TimePoint t1 = t0 + 3s;
  // Neither strength nor observation time: the row still belongs to the second frame but adds no
  // Keypad 1 trace to it.
  const Reading padLost{Link::disconnected, std::nullopt, "", std::nullopt};
  const Reading tagLater{Link::signalOnly, -70, "Advertisement", t1};
  csv += SessionCSV::row(t1, stage, "Sample", "", &pad, &padLost, roamed, std::nullopt);
  csv += SessionCSV::row(t1, stage, "Sample", "", &tag, &tagLater, roamed, std::nullopt);
  csv += SessionCSV::row(t1, stage, "Disconnected", "Keypad 1, \"Judge 1\"", nullptr, nullptr,
                         roamed, std::nullopt);
  const TimePoint t2 = t0 + 6s;
  // A leading equals sign gets an apostrophe in front when written, and the reader does not take
  // it off again. The nearby count of 0 must come back as 0, distinct from the missing count of
  // the frame before.
  csv += SessionCSV::row(t2, "=Back", "Environment sample", "", nullptr, nullptr, WiFiReading{}, 0);
  // The detail starts with a minus sign and is guarded in the same way, so it is expected back as
  // "'-5 dBm".
  csv += SessionCSV::row(t2 + 1s, "", "Reconnected", "-5 dBm", nullptr, nullptr, WiFiReading{},
                         std::nullopt);
  csv += SessionCSV::row(t2 + 2s, "", "Disconnected", "", nullptr, nullptr, WiFiReading{},
                         std::nullopt);

  const RecordedSession session = sessionOf(RecordedSession::readBytes(csv));
  const TimePoint s0 = at("2025-03-14T09:26:53Z");  // whole seconds, as written
  const std::string wifiOrigin = "2.4 GHz/6/a0:b1:c2:d3:e4:f5";
  ASSERT_EQ(session.frames.size(), 3u);
  EXPECT_EQ(session.frames[0].date, s0);
  EXPECT_EQ(session.frames[0].position, stage);
  EXPECT_EQ(session.frames[0].nearby, 3);
  // Wi-Fi traces carry the time of the row, keypad traces the time their signal was observed: the
  // pad was heard one second before the sample and the tag two, hence s0 - 1s and s0 - 2s. A
  // keypad's origin is its device text, a slash and the signal source.
  EXPECT_EQ(session.frames[0].traces,
            (Traces{{"Wi-Fi signal", {s0, -55, wifiOrigin}},
                    {"Wi-Fi noise", {s0, -90, wifiOrigin}},
                    {"Keypad 1", {s0 - 1s, -60, "AA:BB:CC:DD:EE:01 \u00B7 Judge 1/Mac report"}},
                    {"Keypad 2", {s0 - 2s, -72, "Tag \u00B7 1096E0/Advertisement"}}}));
  EXPECT_EQ(session.frames[1].date, s0 + 3s);
  EXPECT_EQ(session.frames[1].nearby, std::nullopt);
  EXPECT_EQ(session.frames[1].traces,
            (Traces{{"Wi-Fi signal", {s0 + 3s, -61, "5 GHz/36/"}},
                    {"Keypad 2", {s0 + 3s, -70, "Tag \u00B7 1096E0/Advertisement"}}}));
  EXPECT_EQ(session.frames[2].date, s0 + 6s);
  EXPECT_EQ(session.frames[2].position, "'=Back") << "the guard apostrophe is part of the text";
  EXPECT_EQ(session.frames[2].nearby, 0);
  EXPECT_TRUE(session.frames[2].traces.empty());

  EXPECT_EQ(eventsOf(session),
            (std::vector<Event>{{s0, "Session started", "Monitoring every three seconds.", ""},
                                {s0 + 3s, "Disconnected", "Keypad 1, \"Judge 1\"", stage},
                                {s0 + 7s, "Reconnected", "'-5 dBm", ""},
                                {s0 + 8s, "Disconnected", "", ""}}));
  // Only events of the kind Disconnected count. One of the two has an empty detail, which makes no
  // difference.
  EXPECT_EQ(session.disconnects, 2);
}

// Reads a stored recording instead of text made by the current writer, so a change made to writer
// and reader together cannot hide a break with existing files. VELTROW_FIXTURES has to be defined
// by the build as the folder of test data.
TEST(RecordedSessionRead, ReadsARecordedFile) {
  const auto result = RecordedSession::read(std::filesystem::path(VELTROW_FIXTURES) /
                                         "sessionlog/recorded_session.csv");
  const RecordedSession session = sessionOf(result);
  const TimePoint s0 = at("2025-03-14T09:26:53Z");
  const std::string wifiOrigin = "2.4 GHz/6/a0:b1:c2:d3:e4:f5";
  ASSERT_EQ(session.frames.size(), 2u);
  EXPECT_EQ(session.frames[0].traces,
            (Traces{{"Wi-Fi signal", {s0, -55, wifiOrigin}},
                    {"Wi-Fi noise", {s0, -90, wifiOrigin}},
                    {"Keypad 1", {s0 - 1s, -58, "AA:BB:CC:DD:EE:01 \u00B7 Judge 1/Mac report"}},
                    {"Keypad 2", {s0 - 2s, -71, "Tag \u00B7 1096E0/Advertisement"}}}));
  EXPECT_EQ(session.frames[0].nearby, 3);
  // Keypad 1 is missing from the second frame, in step with its Disconnected event at the same
  // time, while Keypad 2 has a fresh value observed one second before the sample.
  EXPECT_EQ(session.frames[1].traces,
            (Traces{{"Wi-Fi signal", {s0 + 3s, -55, wifiOrigin}},
                    {"Wi-Fi noise", {s0 + 3s, -90, wifiOrigin}},
                    {"Keypad 2", {s0 + 2s, -69, "Tag \u00B7 1096E0/Advertisement"}}}));
  EXPECT_EQ(session.frames[1].position, "Stage left");
  // The Session stopped event at s0 + 5s is kept in the list but makes no frame, so the recording
  // still has two.
  EXPECT_EQ(eventsOf(session),
            (std::vector<Event>{
                {s0, "Session started", "Monitoring every three seconds.", ""},
                {s0 + 3s, "Disconnected", "Keypad 1 \u00B7 Judge 1 \"main\", desk", "Stage left"},
                {s0 + 5s, "Session stopped", "", "Stage left"}}));
  EXPECT_EQ(session.disconnects, 1);
}

// The code is the errno value and the text names the path between curly quotes, so both are
// compared in full. If a read succeeded, std::get would throw and fail the test.
TEST(RecordedSessionRead, UnreadableFilesGiveTheSystemError) {
  const std::filesystem::path missing = "/nonexistent-veltrow-folder/session.csv";
  EXPECT_EQ(std::get<GraphReadError>(RecordedSession::read(missing)),
            (GraphReadError{"File", ENOENT,
                            "Could not read the file \u201C/nonexistent-veltrow-folder/session.csv"
                            "\u201D: No such file or directory."}));
  // A folder that exists, so that the failure is about what the path is and not about finding it.
  const std::filesystem::path folder = std::filesystem::path(VELTROW_FIXTURES) / "sessionlog";
  EXPECT_EQ(std::get<GraphReadError>(RecordedSession::read(folder)),
            (GraphReadError{
                "File", EISDIR,
                "Could not read the file \u201C" + folder.string() + "\u201D: Is a directory."}));
}

// Rows over the minimal header: Time, Position, Record, Keypad, Signal dBm, Wi-Fi signal dBm,
// Wi-Fi noise dBm.
TEST(RecordedSessionRead, ContentProblemsGiveTheFormatError) {
  // One input with its outcome: a number of frames, or none when the whole text must be refused.
  struct Case {
    const char* name;
    std::string bytes;
    std::optional<std::size_t> frames;  // none: the format error
  };
  const std::string h(kMinimalHeader);
  // A row with an unusable time or another record kind is dropped, and the error comes only when
  // no sample row is left. Missing trailing fields count as empty, so a row ending at Sample still
  // makes a frame. Blank lines are skipped between rows but not before the header, since the first
  // line is taken as the header. In the case with ab", the stray quote turns closing quotes into
  // opening ones, so both line ends fall inside quotes and the text ends as one torn row.
  const Case cases[] = {
      {"empty file", "", std::nullopt},
      {"header only", h, std::nullopt},
      {"only events",
       h + "2025-03-14T09:26:53Z,,Session started,,,,\r\n"
           "2025-03-14T09:26:56Z,,Disconnected,,,,\r\n",
       std::nullopt},
      {"header lacking Wi-Fi noise dBm",
       "Time,Position,Record,Keypad,Signal dBm,Wi-Fi signal dBm\r\n"
       "2025-03-14T09:26:53Z,,Sample,Keypad 1,-60,-55\r\n",
       std::nullopt},
      {"header lacking Time",
       "Date,Position,Record,Keypad,Signal dBm,Wi-Fi signal dBm,Wi-Fi noise dBm\r\n"
       "2025-03-14T09:26:53Z,,Sample,Keypad 1,-60,-55,-90\r\n",
       std::nullopt},
      {"header names are case-sensitive",
       "time,Position,Record,Keypad,Signal dBm,Wi-Fi signal dBm,Wi-Fi noise dBm\r\n"
       "2025-03-14T09:26:53Z,,Sample,Keypad 1,-60,-55,-90\r\n",
       std::nullopt},
      {"blank first line", "\r\n" + h + "2025-03-14T09:26:53Z,,Sample,,,,\r\n", std::nullopt},
      {"unclosed quote at the end is a torn row", h + "2025-03-14T09:26:53Z,,Sample,,,,\r\n\"open", 1},
      {"quote opened in the header never closes", "Time,\"Position\r\n", std::nullopt},
      {"quote closing an unquoted field opens a stretch",
       h + "\"2025-03-14T09:26:53Z\",ab\",\"Sample\",\"\",\"\",\"\",\"\"\r\n"
           "\"2025-03-14T09:26:54Z\",\"Hall\",\"Sample\",\"\",\"\",\"\",\"\"\r\n",
       std::nullopt},
      {"sample times that do not parse",
       h + "2025-03-14 09:26:53,,Sample,,,,\r\n2025-03-14T09:26:53.5Z,,Sample,,,,\r\n",
       std::nullopt},
      {"one sample", h + "2025-03-14T09:26:53Z,,Sample,Keypad 1,-60,-55,-90\r\n", 1},
      {"environment sample", h + "2025-03-14T09:26:53Z,,Environment sample,,,,\r\n", 1},
      {"record kind compared exactly", h + "2025-03-14T09:26:53Z,,sample,,,,\r\n", std::nullopt},
      {"no final line end", h + "2025-03-14T09:26:53Z,,Sample,,,,", 1},
      {"short row", h + "2025-03-14T09:26:53Z,,Sample\r\n", 1},
      {"time only", h + "2025-03-14T09:26:53Z\r\n", std::nullopt},
      {"line feeds only",
       "Time,Position,Record,Keypad,Signal dBm,Wi-Fi signal dBm,Wi-Fi noise dBm\n"
       "2025-03-14T09:26:53Z,,Sample,,,,\n2025-03-14T09:26:56Z,,Sample,,,,\n",
       2},
      {"carriage returns only",
       "Time,Position,Record,Keypad,Signal dBm,Wi-Fi signal dBm,Wi-Fi noise dBm\r"
       "2025-03-14T09:26:53Z,,Sample,,,,\r2025-03-14T09:26:56Z,,Sample,,,,\r",
       2},
      {"blank lines between rows",
       h + "2025-03-14T09:26:53Z,,Sample,,,,\r\n\r\n\n\r2025-03-14T09:26:56Z,,Sample,,,,\r\n", 2},
      {"quoted line break inside a row", h + "2025-03-14T09:26:53Z,\"Row\r\ntwo\",Sample,,,,\r\n",
       1},
      {"trailing comma makes an extra empty field", h + "2025-03-14T09:26:53Z,,Sample,,,,,", 1},
      {"quoted last field closed at the very end", h + "2025-03-14T09:26:53Z,,\"Sample\",,,,\"\"",
       1},
  };
  for (const auto& c : cases) {
    const auto result = RecordedSession::readBytes(c.bytes);
    // Three outcomes are told apart so that an unexpected error reports its own description
    // instead of throwing from std::get.
    if (!c.frames) {
      EXPECT_TRUE(isFormatError(result)) << c.name;
    } else if (const auto* session = std::get_if<RecordedSession>(&result)) {
      EXPECT_EQ(session->frames.size(), *c.frames) << c.name;
    } else {
      ADD_FAILURE() << c.name << ": " << std::get<GraphReadError>(result).description;
    }
  }
}

TEST(RecordedSessionRead, QuotingRulesOfTheFields) {
  // The same field text is placed in a Sample row and in a Marked row, so one case covers a
  // frame's position and an event's location.
  struct Case {
    const char* name;
    std::string position;  // the Position field as it appears in the file
    std::string read;      // the position read back
  };
  // Quotes may open and close anywhere in a field, and what lies outside them is kept: Hall "A,B"
  // C gives Hall A,B C. Invalid UTF-8 becomes U+FFFD, one for each stray byte such as FF and FE,
  // but a single one for the cut sequence E2 80. The NUL case passes a length of 3 to std::string,
  // because a plain literal would stop at the NUL and leave just "a".
  const Case cases[] = {
      {"unquoted", "Hall A", "Hall A"},
      {"quoted with comma and doubled quotes", "\"Keypad, \"\"Judge 1\"\"\"",
       "Keypad, \"Judge 1\""},
      {"quoted empty", "\"\"", ""},
      {"only a doubled quote", "\"\"\"\"", "\""},
      {"text after the closing quote", "\"Hall\" A", "Hall A"},
      {"quote inside an unquoted field opens a stretch", "Hall \"A,B\" C", "Hall A,B C"},
      {"quoted CR LF kept", "\"a\r\nb\"", "a\r\nb"},
      {"invalid UTF-8 replaced", "Caf\xC3 \xFF\xFE", "Caf\uFFFD \uFFFD\uFFFD"},
      {"truncated sequence at field end", "\"Stage \xE2\x80\"", "Stage \uFFFD"},
      {"NUL byte kept", std::string("a\0b", 3), std::string("a\0b", 3)},
  };
  for (const auto& c : cases) {
    // Once among unquoted fields, once among quoted ones as the writer makes them.
    const std::string plain = std::string(kMinimalHeader) + "2025-03-14T09:26:53Z," + c.position +
                              ",Sample,,,,\r\n2025-03-14T09:26:54Z," + c.position +
                              ",Marked,,,,\r\n";
    // Everything but the position is quoted here, so a field that mishandled its own end would
    // throw off the quotes of the fields after it.
    const std::string quoted = std::string(kMinimalHeader) + "\"2025-03-14T09:26:53Z\"," +
                               c.position +
                               ",\"Sample\",\"\",\"\",\"\",\"\"\r\n"
                               "\"2025-03-14T09:26:54Z\"," +
                               c.position + ",\"Marked\",\"\",\"\",\"\",\"\"\r\n";
    for (const std::string& csv : {plain, quoted}) {
      const RecordedSession session = sessionOf(RecordedSession::readBytes(csv));
      ASSERT_EQ(session.frames.size(), 1u) << c.name;
      EXPECT_EQ(session.frames[0].position, c.read) << c.name;
      ASSERT_EQ(session.events.size(), 1u) << c.name;
      EXPECT_EQ(session.events[0].location, c.read) << c.name;
    }
  }
}

// Two rows with equal times differ in position, Wi-Fi and nearby count. The first row decides all
// three for the frame, and the second contributes nothing but its keypad value.
TEST(RecordedSessionRead, RowsOfOneSampleMakeOneFrameWithTheFirstRowsWiFi) {
  const std::string csv =
      "Time,Position,Record,Keypad,Device,Signal source,Signal observed at,Signal dBm,"
      "Wi-Fi band,Wi-Fi channel,Wi-Fi BSSID,Wi-Fi signal dBm,Wi-Fi noise dBm,"
      "Nearby BLE advertisers (15 s)\r\n"
      "2025-03-14T09:26:53Z,Front,Sample,Keypad 1,A,Mac report,2025-03-14T09:26:50Z,-60,"
      "2.4 GHz,6,a0:b1,-55,-90,4\r\n"
      "2025-03-14T09:26:53Z,Back,Sample,Keypad 2,B,Advertisement,2025-03-14T09:26:52Z,-70,"
      "5 GHz,36,c2:d3,-40,-95,9\r\n";
  const RecordedSession session = sessionOf(RecordedSession::readBytes(csv));
  ASSERT_EQ(session.frames.size(), 1u);
  const TimePoint s = at("2025-03-14T09:26:53Z");
  EXPECT_EQ(session.frames[0].position, "Front");
  EXPECT_EQ(session.frames[0].nearby, 4);
  // Both Wi-Fi values are those of the Front row. The observation times 09:26:50 and 09:26:52 give
  // s - 3s and s - 1s, so each keypad keeps its own age within the one frame.
  EXPECT_EQ(session.frames[0].traces, (Traces{{"Wi-Fi signal", {s, -55, "2.4 GHz/6/a0:b1"}},
                                              {"Wi-Fi noise", {s, -90, "2.4 GHz/6/a0:b1"}},
                                              {"Keypad 1", {s - 3s, -60, "A/Mac report"}},
                                              {"Keypad 2", {s - 1s, -70, "B/Advertisement"}}}));
}

// A consumer that leaves each frame to the reader, which then keeps the position of one frame
// for the next while the Position bytes stay the same: never when they differ, and bytes that
// are not UTF-8 are repaired however the frame before read.
TEST(RecordedSessionRead, AFramesPositionIsKeptOnlyForTheSameBytes) {
  class Positions final : public SessionConsumer {
   public:
    // Copies the position and leaves the frame untouched. Moving the string out would take away
    // the text that the reader is expected to reuse for the next frame, and with it what this test
    // looks at.
    void frame(RadioFrame& frame) override { read.push_back(frame.position); }
    void event(Incident&&) override {}
    // Does nothing, so positions gathered by other consumers would not be merged into this one.
    // The class fits input that a single consumer sees from start to end.
    void join(std::span<SessionConsumer* const>) override {}
    std::vector<std::string> read;
  };
  // Each pair holds the bytes in the file and the text expected for them. Front and FronT have
  // equal length and differ in the last byte. FF and EF BF BD give the same text from different
  // bytes. Back, Back with FF, and Back again catch a comparison that stops at the shorter length.
  const std::vector<std::pair<std::string, std::string>> positions = {
      {"Front", "Front"},   {"Front", "Front"},     {"FronT", "FronT"},
      {"", ""},             {"", ""},               {"\xff", "\xef\xbf\xbd"},
      {"\xff", "\xef\xbf\xbd"}, {"\xef\xbf\xbd", "\xef\xbf\xbd"}, {"Back", "Back"},
      {"Back\xff", "Back\xef\xbf\xbd"}, {"Back", "Back"}};
  std::string csv(kMinimalHeader);
  std::vector<std::string> expected;
  // Starts at 10 so that to_string always gives two digits: the eleven rows use seconds 10 to 20.
  // The seconds must differ, since rows of equal time would merge into one frame and only the
  // first position would be seen.
  int second = 10;
  for (const auto& [bytes, text] : positions) {
    csv += "2025-03-14T09:26:" + std::to_string(second++) + "Z," + bytes + ",Sample,,,,\r\n";
    expected.push_back(text);
  }
  // The consumer comes from a factory and is handed back inside the result, which is why the
  // positions are read from streamed.consumer and not from a local object.
  StreamResult result = streamBytes(csv, [] { return std::make_unique<Positions>(); });
  ASSERT_TRUE(std::holds_alternative<StreamedSession>(result));
  const auto& streamed = std::get<StreamedSession>(result);
  // The cast holds because the factory above creates nothing but Positions.
  EXPECT_EQ(static_cast<const Positions&>(*streamed.consumer).read, expected);
}

// Each keypad's sample rows as runs of one device and Connection text, with or without a
// strength; rows of other keypads in between do not end a run.
TEST(RecordedSessionRead, KeypadRowsBecomeRunsOfOneDeviceAndConnection) {
  // Keypad 1 is followed through a change of connection at 09:26:56, a change of device at
  // 09:26:59 and an empty Connection at 09:27:02. Keypad 2's rows, an event row and an environment
  // row stand in between and must not affect those runs. The battery level 101 lies outside a
  // percentage and must be ignored.
  const std::string csv =
      "Time,Position,Record,Keypad,Device,Connection,Signal dBm,Signal observed at,"
      "Wi-Fi signal dBm,Wi-Fi noise dBm,Battery %\r\n"
      "2025-03-14T09:26:50Z,,Sample,Keypad 1,A,Connected,-60,2025-03-14T09:26:50Z,-55,-90,80\r\n"
      "2025-03-14T09:26:50Z,,Sample,Keypad 2,C,Disconnected,,,-55,-90,\r\n"
      "2025-03-14T09:26:53Z,,Sample,Keypad 1,A,Connected,-61,2025-03-14T09:26:53Z,-55,-90,79\r\n"
      "2025-03-14T09:26:53Z,,Disconnected,Keypad 1 · A,,,,,-55,-90,\r\n"
      "2025-03-14T09:26:53Z,,Sample,Keypad 2,C,Disconnected,,,-55,-90,\r\n"
      "2025-03-14T09:26:56Z,,Sample,Keypad 1,A,Disconnected,,,-55,-90,101\r\n"
      "2025-03-14T09:26:59Z,,Sample,Keypad 1,B,Connected,-50,2025-03-14T09:26:59Z,-55,-90,\r\n"
      "2025-03-14T09:27:02Z,,Sample,Keypad 1,B,,,,-55,-90,\r\n"
      "2025-03-14T09:27:05Z,,Environment sample,,,,,,-55,-90,\r\n";
  const RecordedSession session = sessionOf(RecordedSession::readBytes(csv));
  // Seconds after the first row, so t(12) is 09:27:02 and the row times can be compared without
  // carrying minutes.
  const auto t = [](int second) {
    return at("2025-03-14T09:26:50Z") + std::chrono::seconds(second);
  };
  // Each run lists the keypad, device, connection, first and last time, number of rows and last
  // usable battery level. Keypad 1's first run covers two rows with levels 80 and 79 and keeps 79.
  // The next has only 101 and so has no level. A run may consist of rows without a strength, as
  // Keypad 2's does. Runs stand in the order in which they begin.
  EXPECT_EQ(session.keypadRuns,
            (std::vector<KeypadRun>{{"Keypad 1", "A", "Connected", t(0), t(3), 2, 79},
                                    {"Keypad 2", "C", "Disconnected", t(0), t(3), 2, {}},
                                    {"Keypad 1", "A", "Disconnected", t(6), t(6), 1, {}},
                                    {"Keypad 1", "B", "Connected", t(9), t(9), 1, {}},
                                    {"Keypad 1", "B", "", t(12), t(12), 1, {}}}));
}

// The reader keeps each keypad's texts from its last rows and compares the next row's with
// them: a text that differs from the kept one in any byte, even with the same length, is read
// afresh. Each row here differs from the one before in one such way.
TEST(RecordedSessionRead, KeptKeypadTextsAreNeverTakenForAnotherRows) {
  // Longer than 32 bytes and alike but for the last.
  const std::string a = "D4:3A:2C:10:00:01 · Scoring Keypad A";
  const std::string b = "D4:3A:2C:10:00:01 · Scoring Keypad B";
  // The rows below add the seconds and a Z to this prefix, once for the sample time and once for
  // the observation time.
  const std::string row = "2025-03-14T09:26:";
  // Rows build on one another, so moving or removing one changes what the next is compared with.
  // The row at 09 seconds has no strength and gives no trace, yet it must update the kept device.
  // Its level of 101 is out of range, while the +0 at 15 seconds is a valid level of zero.
  const std::string csv =
      "Time,Position,Record,Keypad,Device,Connection,Signal source,Signal dBm,"
      "Signal observed at,Wi-Fi signal dBm,Wi-Fi noise dBm,Battery %\r\n" +
      // The first row of the keypad.
      row + "00Z,,Sample,Keypad 1," + a + ",Connected,Mac report,-60," + row + "00Z,,,50\r\n" +
      // Another device: another run and origin.
      row + "03Z,,Sample,Keypad 1," + b + ",Connected,Mac report,-61," + row + "03Z,,,40\r\n" +
      // Another source of the same length: another origin, the same run.
      row + "06Z,,Sample,Keypad 1," + b + ",Connected,Mac reporT,-62," + row + "06Z,,,\r\n" +
      // The first device again in a row without a strength, then the source kept: the origin
      // is the new device's.
      row + "09Z,,Sample,Keypad 1," + a + ",Connected,Mac reporT,,,,,101\r\n" +
      row + "12Z,,Sample,Keypad 1," + a + ",Connected,Mac reporT,-63," + row + "12Z,,,\r\n" +
      // Another Connection of the same length: another run.
      row + "15Z,,Sample,Keypad 1," + a + ",Connectee,Mac reporT,-64," + row + "15Z,,,+0\r\n" +
      // Another keypad of the same length, and one whose bytes are not UTF-8 then one with
      // the text they are repaired to: one series, one run and one lowest battery for those.
      row + "18Z,,Sample,Keypad 2," + a + ",Connectee,Mac reporT,-65," + row + "18Z,,,90\r\n" +
      row + "21Z,,Sample,Keypad \xff," + a + ",Connectee,Mac reporT,-66," + row + "21Z,,,30\r\n" +
      row + "21Z,,Sample,Keypad \xef\xbf\xbd," + a + ",Connectee,Mac reporT,-67," + row +
      "21Z,,,35\r\n" +
      // A device that is not UTF-8, twice: one run.
      row + "24Z,,Sample,Keypad 2,\xff" + a + ",Connectee,Mac reporT,-68," + row + "24Z,,,\r\n" +
      row + "27Z,,Sample,Keypad 2,\xff" + a + ",Connectee,Mac reporT,-69," + row + "27Z,,,\r\n" +
      // Times alike but for the last byte: two frames, and an observation time other than the
      // sample's.
      "2025-03-14T11:26:30+02:00,,Sample,Keypad 1," + a + ",Connectee,Mac reporT,-70," +
      "2025-03-14T11:26:29+02:00,,,\r\n" +
      "2025-03-14T11:26:30+02:01,,Sample,Keypad 1," + a + ",Connectee,Mac reporT,-71," +
      "2025-03-14T11:26:29+02:01,,,\r\n";
  const RecordedSession session = sessionOf(RecordedSession::readBytes(csv));
  // Offsets may be negative: the last row's time, 11:26:30 at +02:01, is 09:25:30 in UTC, thus
  // t(-30), and its observation one second earlier is t(-31).
  const auto t = [](int second) {
    return at("2025-03-14T09:26:00Z") + std::chrono::seconds(second);
  };
  const std::string repaired = "Keypad \xef\xbf\xbd";
  const std::string aOrigin = a + "/Mac reporT";
  // A flat list across frames keeps repeated keypad names apart, so one comparison covers each
  // series' values, times and origins in frame order.
  std::vector<std::pair<std::string, TraceReading>> traces;
  for (const RadioFrame& frame : session.frames) {
    for (const auto& [name, reading] : frame.traces) traces.emplace_back(name, reading);
  }
  // Thirteen rows leave eleven traces. The row without a strength gives none, and the two rows at
  // 21 seconds have the same keypad name once repaired, so -67 replaces -66 within their frame.
  // The row read last comes first, because frames are sorted and its time is the earliest.
  EXPECT_EQ(traces, (std::vector<std::pair<std::string, TraceReading>>{
                        {"Keypad 1", {t(-31), -71, aOrigin}},
                        {"Keypad 1", {t(0), -60, a + "/Mac report"}},
                        {"Keypad 1", {t(3), -61, b + "/Mac report"}},
                        {"Keypad 1", {t(6), -62, b + "/Mac reporT"}},
                        {"Keypad 1", {t(12), -63, aOrigin}},
                        {"Keypad 1", {t(15), -64, aOrigin}},
                        {"Keypad 2", {t(18), -65, aOrigin}},
                        {repaired, {t(21), -67, aOrigin}},
                        {"Keypad 2", {t(24), -68, "\xef\xbf\xbd" + aOrigin}},
                        {"Keypad 2", {t(27), -69, "\xef\xbf\xbd" + aOrigin}},
                        {"Keypad 1", {t(29), -70, aOrigin}}}));
  // The Connectee run of Keypad 1 counts three rows, at 15, 30 and -30 seconds, but still spans
  // t(15) to t(30): the earlier time of the last row does not move its start. The repaired
  // keypad's run holds 35, the later of its two levels.
  EXPECT_EQ(session.keypadRuns,
            (std::vector<KeypadRun>{{"Keypad 1", a, "Connected", t(0), t(0), 1, 50},
                                    {"Keypad 1", b, "Connected", t(3), t(6), 2, 40},
                                    {"Keypad 1", a, "Connected", t(9), t(12), 2, {}},
                                    {"Keypad 1", a, "Connectee", t(15), t(30), 3, 0},
                                    {"Keypad 2", a, "Connectee", t(18), t(18), 1, 90},
                                    {repaired, a, "Connectee", t(21), t(21), 2, 35},
                                    {"Keypad 2", "\xef\xbf\xbd" + a, "Connectee", t(24), t(27),
                                     2, {}}}));
  // This is the minimum over the whole session, unlike the last level kept in a run: the repaired
  // keypad has 30 here and 35 in its run. Keypad 1's 0 shows that zero counts as a level and not
  // as a missing one. The map type has to equal that of the session field for the comparison to
  // compile.
  EXPECT_EQ(session.lowestBattery,
            (std::map<std::string, int, std::less<>>{
                {"Keypad 1", 0}, {"Keypad 2", 90}, {repaired, 30}}));
}

// More keypads than the reader keeps texts for, one after another sample after sample: each
// row finds its keypad's entry gone and makes it again, and the runs, the lowest battery and
// the traces are still one per keypad.
TEST(RecordedSessionRead, MoreKeypadsThanTheReaderKeepsAreReadAlike) {
  // Must stay above the number of keypads the reader keeps texts for, otherwise no entry is ever
  // pushed out and the test no longer covers that path.
  constexpr int kKeypads = 40;
  constexpr int kSamples = 3;
  std::string csv =
      "Time,Position,Record,Keypad,Device,Connection,Signal source,Signal dBm,"
      "Signal observed at,Wi-Fi signal dBm,Wi-Fi noise dBm,Battery %\r\n";
  const auto t = [](int sample) {
    return at("2025-03-14T09:26:00Z") + std::chrono::seconds(3 * sample);
  };
  // Gives levels from 5 to 94, always valid percentages, with the lowest in different samples.
  // Keypad 1 gets 16, 53 and 90, so its lowest comes first; keypad 2 gets 27, 64 and 11, so its
  // lowest comes last.
  const auto battery = [](int sample, int k) { return (sample * 37 + k * 11) % 90 + 5; };
  for (int sample = 0; sample < kSamples; ++sample) {
    const std::string time = internetTime(t(sample));
    for (int k = 1; k <= kKeypads; ++k) {
      // Strengths run from -41 for keypad 1 to -80 for keypad 40, all within the accepted range
      // and each different, so a value filed under the wrong keypad would show.
      csv += time + ",,Sample,Keypad " + std::to_string(k) + ",Pad " + std::to_string(k) +
             ",Connected,Mac report," + std::to_string(-40 - k) + "," + time + ",,," +
             std::to_string(battery(sample, k)) + "\r\n";
    }
  }
  const RecordedSession session = sessionOf(RecordedSession::readBytes(csv));
  std::vector<KeypadRun> runs;
  std::map<std::string, int, std::less<>> lowest;
  for (int k = 1; k <= kKeypads; ++k) {
    const std::string name = "Keypad " + std::to_string(k);
    // One run per keypad over all samples, holding the level of the last one. If a returning
    // keypad were taken for a new one, there would be several runs of one row each.
    runs.push_back({name, "Pad " + std::to_string(k), "Connected", t(0), t(kSamples - 1),
                    kSamples, battery(kSamples - 1, k)});
    // Lists the samples one by one, so it has to grow or shrink together with kSamples.
    lowest[name] = std::min({battery(0, k), battery(1, k), battery(2, k)});
  }
  EXPECT_EQ(session.keypadRuns, runs);
  EXPECT_EQ(session.lowestBattery, lowest);
  ASSERT_EQ(session.frames.size(), static_cast<std::size_t>(kSamples));
  for (int sample = 0; sample < kSamples; ++sample) {
    const TraceMap& traces = session.frames[static_cast<std::size_t>(sample)].traces;
    // The count is checked first, so that an extra trace under an unexpected name fails too; the
    // lookups by name below would not notice it.
    ASSERT_EQ(traces.size(), static_cast<std::size_t>(kKeypads));
    for (int k = 1; k <= kKeypads; ++k) {
      EXPECT_EQ(traces.at("Keypad " + std::to_string(k)),
                (TraceReading{t(sample), -40 - k, "Pad " + std::to_string(k) + "/Mac report"}));
    }
  }
}

// A keypad trace needs both a strength and an observation time that can be read. When either
// fails, the frame is still made and just lacks the value.
TEST(RecordedSessionRead, KeypadValuesNeedAValidStrengthAndObservationTime) {
  struct Case {
    const char* signal;
    const char* observed;
    std::optional<int> value;
  };
  // Accepted strengths run from -127 to 20, with both limits inside, so -128, 21 and 127 are
  // refused. One sign is allowed, and spaces, decimals or a second sign are not. The number of
  // digits is no criterion: a long row of zeros before 67 still gives -67, while a long number
  // that is truly large must be refused and not wrap round to a small one.
  const Case cases[] = {
      {"-67", "2025-03-14T09:26:52Z", -67},
      {"+5", "2025-03-14T09:26:52Z", 5},
      {"-127", "2025-03-14T09:26:52Z", -127},
      {"20", "2025-03-14T09:26:52Z", 20},
      {"", "2025-03-14T09:26:52Z", std::nullopt},
      {"strong", "2025-03-14T09:26:52Z", std::nullopt},
      {"127", "2025-03-14T09:26:52Z", std::nullopt},
      {"-128", "2025-03-14T09:26:52Z", std::nullopt},
      {"21", "2025-03-14T09:26:52Z", std::nullopt},
      {" -67", "2025-03-14T09:26:52Z", std::nullopt},
      {"-67.0", "2025-03-14T09:26:52Z", std::nullopt},
      {"+-67", "2025-03-14T09:26:52Z", std::nullopt},
      {"99999999999999999999", "2025-03-14T09:26:52Z", std::nullopt},
      {"-00000000000000000000067", "2025-03-14T09:26:52Z", -67},
      {"+00000000000000000000005", "2025-03-14T09:26:52Z", 5},
      {"+-0000000000000000000005", "2025-03-14T09:26:52Z", std::nullopt},
      {"--0000000000000000000005", "2025-03-14T09:26:52Z", std::nullopt},
      {"-9223372036854775808", "2025-03-14T09:26:52Z", std::nullopt},
      {"-67", "", std::nullopt},
      {"-67", "yesterday", std::nullopt},
  };
  for (const auto& c : cases) {
    // The observation time comes before the strength, following the header. The Wi-Fi fields stay
    // empty, so a keypad value is the only trace the frame could have.
    const std::string csv =
        "Time,Position,Record,Keypad,Device,Signal source,Signal observed at,Signal dBm,"
        "Wi-Fi signal dBm,Wi-Fi noise dBm\r\n"
        "2025-03-14T09:26:53Z,,Sample,Keypad 1,A,Mac report," +
        std::string(c.observed) + "," + c.signal + ",,\r\n";
    const RecordedSession session = sessionOf(RecordedSession::readBytes(csv));
    ASSERT_EQ(session.frames.size(), 1u) << c.signal << " " << c.observed;
    const auto& traces = session.frames[0].traces;
    if (c.value) {
      ASSERT_EQ(traces.count("Keypad 1"), 1u) << c.signal;
      EXPECT_EQ(traces.at("Keypad 1").value, *c.value);
    } else {
      // Checks for no traces at all, which also catches a value filed under another name.
      EXPECT_TRUE(traces.empty()) << c.signal << " " << c.observed;
    }
  }
}

// A field that is not wholly an integer counts as missing, without harm to the rest of its row. In
// the first row "-55 dBm" is dropped while +3 is read as 3; in the second the channel is too large
// for the number and is dropped, but the strength -50 stays.
TEST(RecordedSessionRead, WiFiValuesMustBePlainIntegers) {
  const std::string csv =
      "Time,Position,Record,Keypad,Signal dBm,Wi-Fi signal dBm,Wi-Fi noise dBm,Wi-Fi channel,"
      "Nearby BLE advertisers (15 s)\r\n"
      "2025-03-14T09:26:53Z,,Environment sample,,,-55 dBm,+3,6.0,many\r\n"
      "2025-03-14T09:26:56Z,,Environment sample,,,-50,,99999999999,\r\n";
  const RecordedSession session = sessionOf(RecordedSession::readBytes(csv));
  ASSERT_EQ(session.frames.size(), 2u);
  const TimePoint s = at("2025-03-14T09:26:53Z");
  // The channel 6.0 is not an integer either, so band, channel and BSSID are all empty and just
  // the two separators remain in the origin. The count "many" gives no count, not zero.
  EXPECT_EQ(session.frames[0].traces, (Traces{{"Wi-Fi noise", {s, 3, "//"}}}));
  EXPECT_EQ(session.frames[0].nearby, std::nullopt);
  EXPECT_EQ(session.frames[1].traces, (Traces{{"Wi-Fi signal", {s + 3s, -50, "//"}}}));
}

// Fields are matched to the header by name, so the unknown column Extra is passed over and the
// first Keypad column, holding "ignored", gives way to the second.
TEST(RecordedSessionRead, ColumnsAreFoundByNameInAnyOrder) {
  // Extra columns, another order, and a repeated name whose later position wins.
  const std::string csv =
      "Extra,Wi-Fi noise dBm,Signal dBm,Keypad,Record,Position,Wi-Fi signal dBm,Keypad,"
      "Signal observed at,Time\r\n"
      "x,-90,-60,ignored,Sample,Hall,-55,Keypad 4,2025-03-14T09:26:53Z,2025-03-14T09:26:53Z\r\n";
  const RecordedSession session = sessionOf(RecordedSession::readBytes(csv));
  ASSERT_EQ(session.frames.size(), 1u);
  const TimePoint s = at("2025-03-14T09:26:53Z");
  EXPECT_EQ(session.frames[0].position, "Hall");
  // Without Device and Signal source columns the keypad's origin is a bare slash, one separator
  // against the two of a Wi-Fi origin.
  EXPECT_EQ(session.frames[0].traces, (Traces{{"Wi-Fi signal", {s, -55, "//"}},
                                              {"Wi-Fi noise", {s, -90, "//"}},
                                              {"Keypad 4", {s, -60, "/"}}}));
}

TEST(RecordedSessionRead, AKeypadNamedLikeAWiFiSeriesReplacesIt) {
  // The frame's Wi-Fi traces come first and a keypad value replaces what is under its name.
  const std::string csv = std::string(kMinimalHeader) +
                          "\"2025-03-14T09:26:53Z\",\"\",\"Sample\",\"Wi-Fi signal\","
                          "\"-70\",\"-55\",\"-90\"\r\n";
  // The same clash of names, now with an observation time. The second row belongs to the same
  // sample and has Wi-Fi values of -20, which must not show up, since the first row has already
  // set the frame's Wi-Fi.
  const std::string withTime =
      "Time,Position,Record,Keypad,Signal dBm,Wi-Fi signal dBm,Wi-Fi noise dBm,"
      "Signal observed at\r\n"
      "2025-03-14T09:26:53Z,,Sample,Wi-Fi signal,-70,-55,-90,2025-03-14T09:26:50Z\r\n"
      "2025-03-14T09:26:53Z,,Sample,Keypad 1,-71,-20,-20,2025-03-14T09:26:51Z\r\n";
  const TimePoint s = at("2025-03-14T09:26:53Z");
  // The frame is taken with at(0), which throws if there is none, because nothing asserts the
  // number of frames first.
  EXPECT_EQ(sessionOf(RecordedSession::readBytes(csv)).frames.at(0).traces,
            (Traces{{"Wi-Fi signal", {s, -55, "//"}}, {"Wi-Fi noise", {s, -90, "//"}}}))
      << "no observation time, so no keypad value";
  // The replacement is complete: value, time and origin all come from the keypad row, with s - 3s
  // instead of s and one slash instead of two. The noise trace has another name and is left alone.
  EXPECT_EQ(sessionOf(RecordedSession::readBytes(withTime)).frames.at(0).traces,
            (Traces{{"Keypad 1", {s - 2s, -71, "/"}},
                    {"Wi-Fi signal", {s - 3s, -70, "/"}},
                    {"Wi-Fi noise", {s, -90, "//"}}}));
}

// File order here is deliberately not time order. Two rows at 09:27:05 have other samples between
// them and stay two frames, so only neighbouring sample rows of equal time are merged.
TEST(RecordedSessionRead, FramesAreSortedAndEventsKeepFileOrder) {
  const std::string csv = std::string(kMinimalHeader) +
                          "2025-03-14T09:27:05Z,late,Sample,,,,\r\n"
                          "2025-03-14T09:27:05Z,,Disconnected,,,,\r\n"
                          "2025-03-14T09:26:53Z,first,Sample,,,,\r\n"
                          "2025-03-14T09:26:50Z,,Reconnected,,,,\r\n"
                          "2025-03-14T09:27:05Z,again,Sample,,,,\r\n"
                          "2025-03-14T09:26:59Z,middle,Sample,,,,\r\n"
                          "2025-03-14T09:26:40Z,,Disconnected,,,,\r\n";
  const RecordedSession session = sessionOf(RecordedSession::readBytes(csv));
  std::vector<std::string> positions;
  for (const auto& f : session.frames) positions.push_back(f.position);
  // A plain sort could swap late and again, whose times are equal, so this fails if the sort stops
  // being stable.
  EXPECT_EQ(positions, (std::vector<std::string>{"first", "middle", "late", "again"}))
      << "frames of equal time keep their file order";
  std::vector<std::string> kinds;
  for (const auto& e : session.events) kinds.push_back(e.kind);
  // The event times run backwards in the file, 09:27:05, 09:26:50 and 09:26:40, so sorting them by
  // time would reverse the list and be seen by the detail that Reconnected stays in the middle
  // only together with the count.
  EXPECT_EQ(kinds, (std::vector<std::string>{"Disconnected", "Reconnected", "Disconnected"}));
  EXPECT_EQ(session.disconnects, 2);
}

// Whatever the bytes, the reader returns a session or the format error, and never reads out of
// bounds (the sanitizer build checks that).
TEST(RecordedSessionRead, ArbitraryBytesNeverBreakTheReader) {
  // A small file with the hard parts of the format: doubled quotes, a comma inside a field and a
  // line break inside a quoted detail. Cutting or changing it at any byte then often lands in one
  // of them.
  const std::string valid = [] {
    std::string csv(SessionCSV::header());
    const Slot pad(1, "AA:BB:CC:DD:EE:01", "Judge \"1\"", "", "");
    const Reading reading{Link::connected, -60, "Mac report", at("2025-03-14T09:26:52Z")};
    csv += SessionCSV::row(at("2025-03-14T09:26:53Z"), "A,B", "Sample", "", &pad, &reading,
                           homeWiFi(), 2);
    csv += SessionCSV::row(at("2025-03-14T09:26:53Z"), "", "Disconnected", "x\r\ny", nullptr,
                           nullptr, homeWiFi(), 2);
    return csv;
  }();

  // The expected content of random input is unknown, so only what must hold for any result is
  // checked: at least one frame, no more disconnects than events, and frames in time order. The
  // comparison is a strict less-than, so frames of equal time are allowed.
  auto check = [](const std::string& bytes, const std::string& label) {
    const auto result = RecordedSession::readBytes(bytes);
    if (const auto* session = std::get_if<RecordedSession>(&result)) {
      EXPECT_FALSE(session->frames.empty()) << label;
      EXPECT_LE(session->disconnects, static_cast<int>(session->events.size())) << label;
      EXPECT_TRUE(std::is_sorted(session->frames.begin(), session->frames.end(),
                                 [](const auto& a, const auto& b) { return a.date < b.date; }))
          << label;
    } else {
      EXPECT_TRUE(isFormatError(result)) << label;
    }
  };

  // Every prefix of a valid file.
  for (std::size_t n = 0; n <= valid.size(); ++n) check(valid.substr(0, n), "prefix");

  // The fixed seed gives the same inputs on each run, so a failing label can be reproduced.
  std::mt19937 random(20250314);
  // The characters that steer the parser: quote, comma, both line end bytes, some from times, and
  // bytes that break UTF-8. The text 0-9 is three separate characters here and not a range.
  const std::string alphabet = "\",\r\n aZ0-9:T\xFF\xC3\x80";
  for (int i = 0; i < 3000; ++i) {
    std::string bytes;
    // Cycles through three kinds of input: noise after a valid header, a changed valid file, and
    // noise without any header, for which bytes simply starts out empty.
    const int mode = i % 3;
    if (mode == 0) {
      // Noise after a good header.
      bytes = std::string(SessionCSV::header());
    } else if (mode == 1) {
      // A valid file with a few bytes changed.
      bytes = valid;
      for (int k = 0; k < 4; ++k) {
        // The same position can be drawn twice, so up to four bytes change. The length stays as it
        // was.
        bytes[random() % bytes.size()] = alphabet[random() % alphabet.size()];
      }
      check(bytes, "mutated");
      continue;
    }
    const std::size_t length = random() % 300;
    for (std::size_t k = 0; k < length; ++k) {
      // One byte in four can have any value and the others come from the alphabet. Uniform bytes
      // would seldom form quotes, separators and line ends close enough together to matter.
      bytes.push_back(random() % 4 == 0 ? static_cast<char>(random() % 256)
                                        : alphabet[random() % alphabet.size()]);
    }
    check(bytes, "random");
  }
}

// A file is read a piece at a time; wherever the pieces are cut, the session must be the one
// read from the same bytes at once.
class RecordedSessionFileTest : public ::testing::Test {
 protected:
  // A fresh folder of its own, so that two runs of the suite never meet.
  void SetUp() override {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "veltrow-graph-XXXXXX").string();
    // mkdtemp replaces the X characters in the buffer it is given, so it needs writable storage,
    // and pattern holds the real folder name only after the call.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder = pattern;
    path = folder / (std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                     ".csv");
  }
  void TearDown() override {
    // The overload taking an error code does not throw, so a failed clean-up cannot fail a test
    // that has passed.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }

  // Binary mode keeps CR and LF bytes as they are on any platform, and a second call replaces the
  // earlier content. The stream is closed when the function returns, so the bytes are flushed
  // before a read that follows.
  void write(const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
  }

  // `readable`: whether the bytes hold a session, so that two equal failures cannot pass for
  // two equal sessions.
  void expectSameAsInMemory(const std::string& bytes, bool readable, const std::string& label) {
    // Reads the same bytes through both entry points. The ASSERT lines below end only this helper,
    // not the test that called it, so a loop over many inputs goes on after a failure.
    write(bytes);
    const auto fromFile = RecordedSession::read(path);
    const auto inMemory = RecordedSession::readBytes(bytes);
    ASSERT_EQ(std::holds_alternative<RecordedSession>(inMemory), readable) << label;
    // Both results must hold the same alternative before either is opened, otherwise the std::get
    // calls below would throw on the one that differs.
    ASSERT_EQ(fromFile.index(), inMemory.index()) << label;
    if (const auto* error = std::get_if<GraphReadError>(&inMemory)) {
      EXPECT_EQ(std::get<GraphReadError>(fromFile), *error) << label;
      return;
    }
    const auto& a = std::get<RecordedSession>(fromFile);
    const auto& b = std::get<RecordedSession>(inMemory);
    EXPECT_EQ(a.frames, b.frames) << label;
    EXPECT_EQ(eventsOf(a), eventsOf(b)) << label;
    EXPECT_EQ(a.disconnects, b.disconnects) << label;
    EXPECT_EQ(a.notice, b.notice) << label;
  }

  // Set in SetUp and deleted with everything in it in TearDown, so tests may put further files
  // beside the main one without keeping track of them.
  std::filesystem::path folder;
  std::filesystem::path path;
};

// Rows with every feature the reader knows, about 300 KB in all.
std::string variedRows() {
  // Holds rows only, without a header, so that each caller can put its own in front or repeat the
  // rows later in the same text.
  std::string rows;
  const Slot pad(1, "AA:BB:CC:DD:EE:01", "Judge \"1\"", "", "");
  const Slot tag(2, "", "", "E2C56DB5-DFFB-48D2-B060-D0F5A71096E0", "Tag, blue");
  TimePoint t = at("2025-03-14T09:26:53Z");
  for (int i = 0; i < 800; ++i) {
    // The strengths go from -50 to -89 here and from -60 to -89 for the tag, so neighbouring
    // frames differ and a lost or doubled row cannot go unnoticed.
    const Reading a{Link::connected, -50 - i % 40, "Mac report", t};
    const Reading b{Link::signalOnly, -60 - i % 30, "Advertisement", t - 1s};
    rows += SessionCSV::row(t, i % 7 == 0 ? "Row\r\nbreak" : "Stage", "Sample", "", &pad, &a,
                            homeWiFi(), i % 5);
    rows += SessionCSV::row(t, "Stage", "Sample", "", &tag, &b, homeWiFi(), i % 5);
    if (i % 9 == 0) {
      rows += SessionCSV::row(t, "", "Disconnected", "\"quoted\", -3 dBm", nullptr, nullptr,
                              WiFiReading{}, std::nullopt);
    }
    // Unquoted rows with other line ends.
    rows += internetTime(t + 1s) + ",Loose,Environment sample,,,,,,,,5 GHz,36,-61,-95,2";
    // With the CR LF of the written rows, all three kinds of line end occur. The last turn, 799,
    // is odd, so the text ends in a lone CR; anything appended must not begin with LF, or the two
    // would join into one line end.
    rows += i % 2 ? "\r" : "\n";
    t += 3s;
  }
  return rows;
}

TEST_F(RecordedSessionFileTest, PiecesCutAnywhereGiveTheSameSession) {
  const std::string rows = variedRows();
  // More than 196,608 bytes, so that the file cannot be read in one or two pieces of 64 KiB. With
  // shorter rows, few cuts would be left to move.
  ASSERT_GT(rows.size(), 3u * 64 * 1024);
  // Padding the header moves every cut through every position of a row.
  std::string header(SessionCSV::header());
  // Inserts before the final CR LF, which adds a last column with a name the reader does not know.
  // It changes no value but shifts everything after it.
  header.insert(header.size() - 2, ",Pad");
  for (std::size_t pad = 0; pad < 320; ++pad) {
    expectSameAsInMemory(header + rows, true, "pad " + std::to_string(pad));
    header.insert(header.size() - 2, "x");
  }
}

// The header here has a column name of 200 KiB, and two rows hold fields of 300 KiB. These are
// still below kLongestRow, so they must be read whole and not skipped as junk.
TEST_F(RecordedSessionFileTest, RowsAndHeadersLongerThanAPiece) {
  const std::string rows = variedRows();
  std::string longHeader(SessionCSV::header());
  longHeader.insert(longHeader.size() - 2, "," + std::string(200 * 1024, 'n'));
  expectSameAsInMemory(longHeader + rows, true, "long header");
  // The three quotes at the end are a doubled quote, read as one character, followed by the
  // closing one. The reader has to get past the whole field to tell them apart.
  const std::string longDetail = "\"" + std::string(300 * 1024, 'd') + "\"\"\"";
  const std::string csv = std::string(SessionCSV::header()) + "2025-03-14T09:26:53Z,,Note," +
                          longDetail + "\r\n" + rows;
  // This row is the only sample in its text, so if it were lost the read would give the format
  // error and fail the check for a readable session.
  expectSameAsInMemory(std::string(kMinimalHeader) + "\"2025-03-14T09:26:53Z\",\"" +
                           std::string(300 * 1024, 'p') + "\",\"Sample\",,,,\r\n",
                       true, "long quoted position");
  expectSameAsInMemory(csv, true, "long detail");
}

// Damage after good rows must not cost those rows, so the cases with rows expect a readable
// session, and the file read must agree with the in-memory read on what is left.
TEST_F(RecordedSessionFileTest, ContentErrorsAcrossPieces) {
  const std::string rows = variedRows();
  expectSameAsInMemory(std::string(SessionCSV::header()) + rows, true, "the rows themselves");
  expectSameAsInMemory(std::string(SessionCSV::header()) + rows + "\"unclosed", true,
                       "unclosed quote");
  expectSameAsInMemory(std::string(SessionCSV::header()) + rows + "\"" + rows, true,
                       "quote to the end");
  // The two quotes and the line end come on top of kLongestRow bytes, so the row is over the limit
  // by four.
  const std::string longRow = "\"" + std::string(kLongestRow, 'x') + "\"\r\n";
  expectSameAsInMemory(std::string(SessionCSV::header()) + rows + longRow + rows, true,
                       "a row longer than any recorded one");
  // The extra quote in front is closed at once by the next one, so the quote after the x
  // characters opens a stretch that the end of the file leaves open.
  expectSameAsInMemory(std::string(SessionCSV::header()) + rows + "\"" + longRow, true,
                       "a torn row longer than any recorded one");
  write("");
  EXPECT_TRUE(isFormatError(RecordedSession::read(path))) << "an empty file";
}

// A file's whole length of NUL bytes, made sparse so that it costs no disk: its size must not
// size anything, and the one endless stretch is skipped without reading the hole, leaving no
// sample row.
TEST_F(RecordedSessionFileTest, HugeSparseFileGivesTheFormatError) {
  write(std::string(kMinimalHeader));
  // The size is 512 GiB, and the shift is done in uintmax_t because it would overflow a 32-bit
  // integer. Growing a file this way makes the new part read as zeros, with no line end anywhere
  // in it. The file system has to support sparse files of that size.
  std::filesystem::resize_file(path, std::uintmax_t{512} << 30);
  EXPECT_TRUE(isFormatError(RecordedSession::read(path)));
}

// A hole of 4 GiB in the middle of a recording, as a file system may leave after a power cut:
// the rows before it and after it are read. The row the hole runs into has no line end of its
// own, so it goes with the hole.
TEST_F(RecordedSessionFileTest, AHoleInTheMiddleCostsOnlyItsOwnBytes) {
  const std::string h(kMinimalHeader);
  auto row = [](int second) {
    return internetTime(at("2025-03-14T09:26:53Z") + std::chrono::seconds(second)) +
           ",,Sample,Keypad 1,-60,-55,-90\r\n";
  };
  const std::string before = h + row(0) + row(3);
  write(before);
  // 2 to the power 32 bytes, one more than a 32-bit offset can hold, so positions after the hole
  // also check that wide offsets are used.
  const std::uintmax_t hole = std::uintmax_t{4} << 30;
  std::filesystem::resize_file(path, before.size() + hole);
  {
    // Append mode writes at the end of the enlarged file, after the hole. The enclosing block
    // closes the stream, so the three rows are on disk before the read begins.
    std::ofstream out(path, std::ios::binary | std::ios::app);
    out << row(6) << row(9) << row(12);
  }
  const RecordedSession session = sessionOf(RecordedSession::read(path));
  // Five rows were written and four remain: the one at 6 seconds directly follows the hole and is
  // lost with it. The frames are thus at 0, 3, 9 and 12 seconds, which puts 09:27:02 at index 2.
  ASSERT_EQ(session.frames.size(), 4u);
  EXPECT_EQ(session.frames[1].date, at("2025-03-14T09:26:56Z"));
  EXPECT_EQ(session.frames[2].date, at("2025-03-14T09:27:02Z"));
  // The stretch starts right after the last complete row, so its position is the length of the
  // text before the hole. The size has one decimal, in which the bytes of the lost row do not
  // show.
  EXPECT_EQ(session.notice, "4096.0 MiB without a line end at byte " +
                                std::to_string(before.size()) + " were skipped.");
}

// Covers a device without an end, a pipe, a link that leads to itself and a folder. Each must come
// back with the code and reason of its kind; reading /dev/zero as a file would never finish.
TEST_F(RecordedSessionFileTest, AnythingButARegularFileIsRefusedBeforeReading) {
  const std::string fifo = path.string() + ".fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string loop = path.string() + ".loop";
  // The link points at its own path, so resolving it can never reach a file and the system gives
  // up with ELOOP.
  std::filesystem::create_symlink(loop, loop);
  struct Case {
    std::string file;
    int code;
    std::string reason;
  };
  const Case cases[] = {
      {"/dev/zero", kNotRegularFile, "Not a regular file"},
      {fifo, kNotRegularFile, "Not a regular file"},  // no writer: opening it must not wait
      {loop, ELOOP, "Too many levels of symbolic links"},
      {std::filesystem::temp_directory_path().string(), EISDIR, "Is a directory"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(std::get<GraphReadError>(RecordedSession::read(c.file)),
              (GraphReadError{"File", c.code,
                              "Could not read the file \u201C" + c.file + "\u201D: " + c.reason +
                                  "."}))
        << c.file;
  }
  std::filesystem::remove(fifo);
  std::filesystem::remove(loop);
}

// Rows and fields up to kLongestRow are read. A longer row after the header is junk: skipped up
// to the first line end from its kLongestRow-th byte on, quotes or not, and named in the notice;
// the rows before and after it are read, in memory and from a file alike. A header that long,
// or junk that leaves no sample row, is the format error.
TEST_F(RecordedSessionFileTest, JunkLongerThanARowCostsOnlyItself) {
  // The offsets in the expected notices are worked out from these pieces, so the texts can change
  // without a new count by hand.
  const std::string h(kMinimalHeader);
  const std::string sample = "2025-03-14T09:26:53Z,,Sample,,,,\r\n";
  const std::string later = "2025-03-14T09:27:05Z,,Sample,,,,\r\n";
  const std::size_t at = h.size() + sample.size();  // where the junk begins
  // "2025-03-14T09:26:56Z," + position + ",Sample,,,,\r\n" is 34 bytes besides the position.
  auto rowOf = [](std::size_t length) {
    // The fixed parts are 21 bytes before the position and 13 after it, line end included. The
    // length must be at least 34, as the subtraction is unsigned and would wrap round to a huge
    // number.
    return "2025-03-14T09:26:56Z," + std::string(length - 34, 'p') + ",Sample,,,,\r\n";
  };
  // Guards the 34 above: if the text of the row changes, this fails here instead of shifting the
  // cases at the exact limit.
  ASSERT_EQ(rowOf(100).size(), 100u);
  // A from of 0 stands for the usual place, right after the first sample. No stretch can really
  // begin at 0, because the header is there.
  auto skipped = [&](const char* mib, std::size_t from = 0) {
    return std::string(mib) + " MiB without a line end at byte " +
           std::to_string(from == 0 ? at : from) + " were skipped.";
  };
  const std::string nul(3 * kLongestRow, '\0');
  struct Case {
    const char* name;
    std::string bytes;
    std::size_t frames;  // 0: the format error
    std::string notice;
  };
  // The first two cases lie on either side of the limit, with kLongestRow bytes read and one more
  // skipped. In the case of two stretches, both later rows have the same time and make one frame,
  // hence two frames in all. Its second notice starts after the first stretch, its two line end
  // bytes and one later row.
  const Case cases[] = {
      {"the longest row", h + sample + rowOf(kLongestRow), 2, ""},
      {"one byte longer", h + sample + rowOf(kLongestRow + 1) + later, 2, skipped("1.0")},
      {"a long quoted field", h + sample + "\"" + std::string(2 * kLongestRow, '\0') + "\"\r\n",
       1, skipped("2.0")},
      // 1,049,000 NUL bytes after a recording, a little more than a row.
      {"NUL bytes at the end", h + sample + std::string(1049000, '\0'), 1, skipped("1.0")},
      {"NUL bytes at the end after a torn row", h + sample + "2025" + nul, 1, skipped("3.0")},
      // The row after the hole has no line end before it, so it goes with the hole.
      {"NUL bytes in the middle", h + sample + nul + rowOf(100) + later, 2, skipped("3.0")},
      {"a line end inside quotes ends the stretch",
       h + sample + "\"" + std::string(kLongestRow, 'q') + "\r\n" + later, 2, skipped("1.0")},
      {"two stretches, then a torn row",
       h + sample + nul + "\r\n" + later + nul + "\n" + later + "2025-03-14T10",
       2,
       skipped("3.0") + " " + skipped("3.0", at + nul.size() + 2 + later.size()) + " " +
           std::string(kIncompleteLastRowNotice)},
      {"five stretches", [&] {
         std::string bytes = h + sample;
         // Each turn adds kLongestRow + 10 bytes and a line end, so the stretches begin
         // kLongestRow + 11 bytes apart, the step used for the expected offsets.
         for (int i = 0; i < 5; ++i) bytes += std::string(kLongestRow + 10, 'j') + "\n";
         return bytes + later;
       }(),
       2, [&] {
         std::string notice;
         // The first three stretches are named with their positions and the remaining two are just
         // counted, so the notice stays short however much junk there is.
         for (std::size_t i = 0; i < 3; ++i) {
           notice += (i ? " " : "") + skipped("1.0", at + i * (kLongestRow + 11));
         }
         return notice + " 2 more such stretches were skipped.";
       }()},
      {"nothing but junk after the header", h + nul + "\r\n", 0, ""},
      {"a long header", std::string(3 * kLongestRow, 'T') + h + sample, 0, ""},
  };
  for (const Case& c : cases) {
    // First the file against memory, then below the in-memory result against the literal
    // expectation. Without the second step, both reads could be wrong in the same way.
    expectSameAsInMemory(c.bytes, c.frames > 0, c.name);
    const auto result = RecordedSession::readBytes(c.bytes);
    if (c.frames == 0) {
      EXPECT_TRUE(isFormatError(result)) << c.name;
      continue;
    }
    const RecordedSession session = sessionOf(result);
    EXPECT_EQ(session.frames.size(), c.frames) << c.name;
    EXPECT_EQ(session.notice, c.notice) << c.name;
  }
}

TEST(RecordedSessionRead, TornLastRowIsSkippedWithANotice) {
  const std::string header(SessionCSV::header());
  const TimePoint t = at("2025-03-14T09:26:53Z");
  const Slot pad(1, "AA:BB:CC:DD:EE:01", "Judge 1", "", "");
  const Reading reading{Link::connected, -50, "Mac report", t};
  const std::string first = SessionCSV::row(t, "Stage", "Sample", "", &pad, &reading,
                                            homeWiFi(), 3);
  const std::string last = SessionCSV::row(t + 3s, "Stage", "Sample", "", &pad, &reading,
                                           homeWiFi(), 3);
  // The cuts below count back from the end of the row, one byte for the LF and two for the line
  // end, so they depend on it ending in CR LF.
  ASSERT_TRUE(last.ends_with("\r\n"));
  const std::string complete = header + first + last;
  const auto whole = sessionOf(RecordedSession::readBytes(complete));
  ASSERT_EQ(whole.frames.size(), 2u);
  EXPECT_EQ(whole.notice, "");
  EXPECT_EQ(sessionOf(RecordedSession::readBytes(complete.substr(0, complete.size() - 1))).notice,
            "")
      << "a CR cut from its LF still ends the row";
  EXPECT_EQ(sessionOf(RecordedSession::readBytes(complete.substr(0, complete.size() - 2))).notice,
            "")
      << "every field there, only the line end missing";
  // A cut after the comma before the last field leaves every field there, the last one empty:
  // a row as a spreadsheet writes it.
  const std::size_t lastComma = last.rfind(',');
  EXPECT_EQ(sessionOf(RecordedSession::readBytes(header + first + last.substr(0, lastComma + 1)))
                .frames.size(),
            2u);
  // Every other cut inside the last row: the first row stays, with the notice.
  for (std::size_t keep = 1; keep <= lastComma; ++keep) {
    // With keep equal to lastComma, the cut falls just before that separator, the longest row that
    // still counts as torn.
    const std::string torn = header + first + last.substr(0, keep);
    const auto result = RecordedSession::readBytes(torn);
    const auto* session = std::get_if<RecordedSession>(&result);
    ASSERT_TRUE(session) << keep;
    // Compared with the frame read from the complete text, so the torn row must not have changed
    // the row before it in any way.
    EXPECT_EQ(session->frames, std::vector<RadioFrame>{whole.frames[0]}) << keep;
    EXPECT_EQ(session->notice, "The last row was incomplete and was skipped.") << keep;
  }
  // A file whose only row is torn holds no session.
  EXPECT_TRUE(isFormatError(RecordedSession::readBytes(header + first.substr(0, 40))));
  // Thirty bytes cannot hold the names of the seven columns in kMinimalHeader, so the cut header
  // lacks some of them and the text is refused, not taken for a torn row.
  EXPECT_TRUE(isFormatError(RecordedSession::readBytes(header.substr(0, 30))));
}

// The mark must not become part of the first column name, or Time would not be found. This is what
// happens to the second of two marks.
TEST(RecordedSessionRead, LeadingByteOrderMarkIsSkipped) {
  const std::string rows = "2025-03-14T09:26:53Z,Hall,Sample,Keypad 1,-60,-55,-90\r\n";
  const std::string bom = "\xEF\xBB\xBF";
  const auto plain = sessionOf(RecordedSession::readBytes(std::string(kMinimalHeader) + rows));
  const auto marked = sessionOf(RecordedSession::readBytes(bom + std::string(kMinimalHeader) + rows));
  ASSERT_EQ(marked.frames.size(), 1u);
  EXPECT_EQ(marked.frames, plain.frames);
  EXPECT_TRUE(isFormatError(RecordedSession::readBytes(bom + bom + std::string(kMinimalHeader) + rows)))
      << "only one mark is skipped";
  // With the mark skipped nothing is left, and the outcome is that of an empty text.
  EXPECT_TRUE(isFormatError(RecordedSession::readBytes(bom)));
}

// The reader in parts against the reader in one, on inputs chosen to put part edges at the
// awkward places: inside quotes spanning an edge, between CR and LF, in a torn tail, inside a
// frame of several rows.
TEST(RecordedSessionRead, InPartsGivesTheSameAsInOne) {
  // The header of the writer, for the cases built from variedRows; the others bring their own.
  const std::string h(SessionCSV::header());
  const std::string rows = variedRows();
  struct Case {
    const char* name;
    std::string bytes;
    bool split = true;  // whether the bytes allow a split at all
  };
  // The cases marked false are refused a split for different reasons: junk and open quotes make
  // the quote count unreliable, a single frame offers no edge between frames, and a header without
  // the needed columns leaves nothing to read.
  const Case cases[] = {
      {"varied rows", h + rows},
      {"quoted line breaks across edges",
       std::string(kMinimalHeader) + [] {
         std::string r;
         for (int i = 0; i < 200; ++i) {
           // Three rows share each second, so a part edge must not fall between them. The position
           // holds a CR LF, a doubled quote, a comma and up to 13 line feeds, so most line ends in
           // the text lie inside quotes and do not end a row.
           r += internetTime(at("2025-03-14T09:26:53Z") + std::chrono::seconds(i / 3)) +
                ",\"a\r\n\"\"b,\n" + std::string(static_cast<std::size_t>(i % 13), '\n') +
                "\",Sample,Keypad " + std::to_string(i % 3 + 1) + ",-60,-55,-90\r\n";
         }
         return r;
       }()},
      {"bare CR line ends", [&] {
         std::string r(kMinimalHeader);
         for (int i = 0; i < 300; ++i) {
           r += internetTime(at("2025-03-14T09:26:53Z") + std::chrono::seconds(i)) +
                ",,Sample,Keypad 1,-60,-55,-90\r";
         }
         return r;
       }()},
      {"torn tail", h + rows + "\"2025-03-14T10:00:00Z\",\"Stage\",\"Sam"},
      // A stretch skipped ignores quotes, so the parts' quote counts say nothing after it.
      {"junk in the middle", h + rows + std::string(kLongestRow + 1000, '\0') + "\r\n" + rows,
       false},
      // Rows inside a quote look like rows: the parts there are found out and it is read in one.
      {"quote to the end", h + rows + "\"" + rows, false},
      {"byte-order mark", "\xEF\xBB\xBF" + h + rows},
      {"one frame only", [&] {
         std::string r(kMinimalHeader);
         for (int i = 0; i < 300; ++i) {
           // Each row has the same time, so the 300 keypads belong to one frame, and a split
           // anywhere would tear it into two.
           r += "2025-03-14T09:26:53Z,,Sample,Keypad " + std::to_string(i) + ",-60,-55,-90\r\n";
         }
         return r;
       }(),
       false},
      {"broken header", "Time,Position\r\n" + rows, false},
      // Longer than the small window the header and the splits are first looked for in.
      {"a header of 9000 bytes", [] {
         // The long last name is a column of its own, which is why the rows below end in one more
         // comma.
         std::string r = "Time,Position,Record,Keypad,Signal dBm,Wi-Fi signal dBm,Wi-Fi noise dBm," +
                         std::string(9000, 'x') + "\r\n";
         for (int i = 0; i < 300; ++i) {
           r += internetTime(at("2025-03-14T09:26:53Z") + std::chrono::seconds(3 * i)) +
                ",,Sample,Keypad 1,-60,-55,-90,\r\n";
         }
         return r;
       }()},
      {"rows of 5000 bytes", [] {
         std::string r(kMinimalHeader);
         for (int i = 0; i < 40; ++i) {
           // i / 2 gives two rows to each time, one for each keypad, so the search for an edge has
           // to pass over several rows of 5000 bytes.
           r += internetTime(at("2025-03-14T09:26:53Z") + std::chrono::seconds(3 * (i / 2))) +
                "," + std::string(5000, 'p') + ",Sample,Keypad " + std::to_string(i % 2 + 1) +
                ",-60,-55,-90\r\n";
         }
         return r;
       }()},
      // A keypad's run of one state may span parts; the join makes it one run again.
      {"connection runs across parts", [] {
         std::string r = "Time,Position,Record,Keypad,Device,Connection,Signal dBm,"
                         "Wi-Fi signal dBm,Wi-Fi noise dBm\r\n";
         for (int i = 0; i < 300; ++i) {
           // The state goes through 60 rows Connected, 10 empty and 27 Disconnected, then starts
           // again, so its changes fall at no fixed place relative to the part edges. The device
           // changes at row 150 as well, which ends the runs then open.
           const std::string state = i % 97 < 60 ? "Connected" : i % 97 < 70 ? "" : "Disconnected";
           r += internetTime(at("2025-03-14T09:26:53Z") + std::chrono::seconds(3 * (i / 2))) +
                ",,Sample,Keypad " + std::to_string(i % 2 + 1) + "," +
                (i < 150 ? "A" : "B") + "," + state + ",-60,-55,-90\r\n";
         }
         return r;
       }()},
      // The lowest level of a keypad may lie in any part; the join keeps the lowest of all.
      {"battery levels in every part", [] {
         std::string r = "Time,Position,Record,Keypad,Signal dBm,Wi-Fi signal dBm,Wi-Fi noise dBm,"
                         "Battery %\r\n";
         for (int i = 0; i < 300; ++i) {
           // The levels go from 50 to 90 and, since 37 and 41 have no common factor, take each
           // value once in 41 rows. The lowest therefore turns up in several places along the
           // text.
           r += internetTime(at("2025-03-14T09:26:53Z") + std::chrono::seconds(3 * i)) +
                ",,Sample,Keypad " + std::to_string(i % 2 + 1) + ",-60,-55,-90," +
                std::to_string(50 + (i * 37) % 41) + "\r\n";
         }
         return r;
       }()},
  };
  for (const Case& c : cases) {
    const auto one = RecordedSession::readBytes(c.bytes);
    for (std::size_t parts : {2, 3, 7, 16}) {
      // Pieces of 3 bytes cut through line ends, quotes and multi-byte characters, while 4096
      // covers many short rows at once. With four numbers of parts, each case is read twelve times
      // against the one reference.
      for (std::size_t piece : {3, 64, 4096}) {
        const std::string label =
            std::string(c.name) + ", " + std::to_string(parts) + " parts of pieces " +
            std::to_string(piece);
        std::size_t partsRead = 0;
        const auto inParts = RecordedSession::readBytesInParts(c.bytes, parts, piece, &partsRead);
        ASSERT_EQ(inParts.index(), one.index()) << label;
        // Equal sessions would prove little if the reader had quietly gone back to a single part,
        // so the number of parts read has to match what the case allows.
        EXPECT_EQ(partsRead > 1, c.split) << label << ": read in " << partsRead;
        if (const auto* error = std::get_if<GraphReadError>(&one)) {
          EXPECT_EQ(std::get<GraphReadError>(inParts), *error) << label;
          continue;
        }
        const auto& a = std::get<RecordedSession>(one);
        const auto& b = std::get<RecordedSession>(inParts);
        EXPECT_EQ(b.frames, a.frames) << label;
        EXPECT_EQ(eventsOf(b), eventsOf(a)) << label;
        EXPECT_EQ(b.disconnects, a.disconnects) << label;
        // Battery levels and runs are built up across the whole session, so unlike frames they
        // come out right only if the parts are merged and not just put one after another.
        EXPECT_EQ(b.lowestBattery, a.lowestBattery) << label;
        EXPECT_EQ(b.keypadRuns, a.keypadRuns) << label;
        EXPECT_EQ(b.notice, a.notice) << label;
      }
    }
  }
}

}  // namespace
}  // namespace veltrow
