/*
 * Writes session CSV text for the report tests and feeds it to the report's reader. The row
 * helpers of SessionText fill a Row and hand it to add, which appends the cells under the header
 * that the constructor wrote. parse only wraps the finished text; the reading happens in streamed,
 * which buildReport and layoutReport call, so each call of these reads the whole text anew.
 */
#pragma once

#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "report/report_reader.h"
#include "sessionlog/internet_time.h"
#include "sessionlog/session_csv.h"

namespace veltrow::report {

// A session CSV written row by row, in the file's own column order.
class SessionText {
 public:
  SessionText() : text_(SessionCSV::header()) {}

  // The helpers below fill this by position, so moving a field changes what they write. Trailing
  // fields they leave out keep the defaults given here.
  struct Row {
    double at = 0;  // seconds after kStart
    std::string position;
    std::string record = "Sample";
    std::string detail;
    std::string keypad;
    std::string device;
    std::string signal;  // dBm, "" for none
    std::string noise = "-90";
    std::string nearby = "3";
    std::string connection = "Connected";  // of a keypad row
    std::string battery;
  };

  // A fixed start keeps the times and texts that the tests expect the same in each run.
  static TimePoint start() { return TimePoint{std::chrono::seconds{1'741'944'000}}; }
  static TimePoint at(double seconds) { return addSeconds(start(), seconds); }

  SessionText& add(const Row& row) {
    const std::string time = internetTime(at(row.at));
    // One entry per column, the empty ones included: adding or dropping one shifts all cells after
    // it against the header. The connection and its source stay empty without a keypad, and the
    // signal's time stays empty without a signal.
    const std::string cells[] = {time,       row.position, row.record, row.detail,
                                 row.keypad, row.device,   row.keypad.empty() ? "" : row.connection,
                                 row.signal, row.keypad.empty() ? "" : "Mac report",
                                 row.signal.empty() ? "" : time,
                                 "2.4 GHz",  "6",          "-55",      row.noise,
                                 row.nearby, "",           "",         "",
                                 "",         "",           "",         "",
                                 "",         "",           row.battery};
    for (std::size_t i = 0; i < std::size(cells); ++i) {
      if (i > 0) text_ += ',';
      text_ += SessionCSV::cell(cells[i]);
    }
    text_ += "\r\n";
    return *this;
  }
  // A sample of one keypad at `seconds`.
  SessionText& sample(double seconds, const std::string& keypad, const std::string& signal,
                      const std::string& position = "", const std::string& noise = "-90",
                      const std::string& nearby = "3",
                      const std::string& connection = "Connected") {
    return add({seconds, position, "Sample", "", keypad, "AA:BB · " + keypad, signal, noise,
                nearby, connection});
  }
  // A sample of one keypad device in a slot, with its connection and battery.
  SessionText& pad(double seconds, const std::string& keypad, const std::string& device,
                   const std::string& connection, const std::string& signal,
                   const std::string& battery = "", const std::string& position = "") {
    return add({seconds, position, "Sample", "", keypad, device, signal, "-90", "3", connection,
                battery});
  }
  SessionText& event(double seconds, const std::string& kind, const std::string& detail,
                     const std::string& position = "") {
    // The last two empty texts replace the defaults for noise and nearby, so an event row brings
    // no -90 dBm and no 3 advertisers of its own.
    return add({seconds, position, kind, detail, "", "", "", "", ""});
  }

  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

// A session as the tests hand it to the report: its bytes, read by the report's one pass.
struct ParsedSession {
  std::string csv;
};
inline ParsedSession parse(const std::string& text) {
  return {text};
}

inline StreamedReport streamed(const ParsedSession& session, const ReportSource& source,
                               PaperSize paper = kA4) {
  auto result = reportOfBytes(session.csv, source, paper);
  // GoogleTest's ASSERT macros need a function returning void. The failure is recorded here
  // instead, and an empty report goes back so that std::get doesn't throw.
  EXPECT_TRUE(std::holds_alternative<StreamedReport>(result));
  if (!std::holds_alternative<StreamedReport>(result)) return {};
  return std::get<StreamedReport>(std::move(result));
}
inline SessionReport buildReport(const ParsedSession& session, const ReportSource& source) {
  return streamed(session, source).report;
}
inline std::vector<Page> layoutReport(const SessionReport& report, const ParsedSession& session,
                                      PaperSize paper, const TextMeasure& measure) {
  // The report is the caller's, but the charts come from a fresh read of the same session, made
  // for this paper size.
  return layoutReport(report, streamed(session, {"", "", {}, ""}, paper).charts, paper, measure);
}

}  // namespace veltrow::report
