#pragma once

#include <array>
#include <cstddef>
#include <deque>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "report/report_layout.h"
#include "report/session_report.h"
#include "sessionlog/session_stream.h"

namespace veltrow::report {

// A report and what its charts are drawn from.
struct StreamedReport {
  SessionReport report;
  ReportCharts charts;
};

// The report's one pass over a session: a consumer of the reader that keeps, instead of the
// session, each keypad device's strength counts, the Wi-Fi noise counts, the frames of the last
// 30 s (for the drops still to come) and what each drop's frames showed, the position where
// each device came into its slot, the chart columns of every hour (while the session is at most a day long) and of every day,
// and the frames themselves only while the session is at most an hour long. Its memory grows
// with the incidents and the keypads' changes of state, not with the samples.
class ReportReader final : public SessionConsumer {
 public:
  explicit ReportReader(PaperSize paper);

  void keypadRow(std::string_view keypad, std::string_view device) override;
  void frame(RadioFrame& frame) override;
  void event(Incident&& event) override;
  // The report reads a file in one part, so that its hash is of the bytes it read: never called.
  void join(std::span<SessionConsumer* const> later) override;

  // The report once every row is read, with the reader's totals.
  StreamedReport finish(SessionTotals&& totals, const ReportSource& source);

 private:
  struct Measured {
    TimePoint date;
    SharedText origin;
  };
  // A device's time in a slot, as the keypad rows give it.
  struct Segment {
    std::string device;  // repaired as the reader repairs it
    // How often each value was measured, by value: a few dozen entries, whatever the samples.
    std::vector<std::pair<int, long long>> counts;
    long long values = 0;
    std::optional<Measured> previous;  // the last value counted, until a frame lacks the keypad
    SharedText checkedOrigin;          // the last origin compared with `device`
    bool originMatches = false;
    std::string position;  // of the frame of its first row
    bool placed = false;
  };
  struct Keypad {
    std::string bytes;  // the Keypad column as read
    std::string name;
    std::string deviceBytes;  // of its last row
    std::vector<Segment> segments;
  };
  struct Reading {
    TimePoint frame;
    TraceReading value;
  };
  // What the frames before a drop showed, of all the dropped keypad's devices.
  struct DropWindow {
    bool samplesBefore = false;
    std::vector<Reading> keypad;
    std::optional<int> noise;
    std::optional<int> advertisers;
    std::string positionBefore;
    std::string positionAtDrop;
  };
  struct PendingDrop {
    std::size_t event;
    std::string series;
  };

  void resolve(const PendingDrop& drop);
  void addToCharts(std::map<long long, ChartColumns>& charts, double span, const RadioFrame& frame);
  std::optional<int> strengthMedian(const Segment& segment) const;

  PaperSize paper_;
  std::size_t columns_;
  std::vector<Keypad> keypads_;
  std::size_t keypadHint_ = 0;
  std::map<int, long long> noise_;
  std::optional<Measured> noisePrevious_;
  std::vector<Incident> events_;
  std::deque<RadioFrame> recent_;
  std::vector<PendingDrop> pending_;
  std::map<std::size_t, DropWindow> drops_;                   // by event index
  bool segmentsStarted_ = false;  // a segment waits for the position of its first frame
  std::size_t frames_ = 0;
  std::optional<TimePoint> first_;
  std::optional<TimePoint> last_;
  std::array<bool, kGraphSeries.size()> present_{};
  std::size_t presentCount_ = 0;
  std::vector<RadioFrame> shortFrames_;
  bool keepFrames_ = true;
  std::map<long long, ChartColumns> hours_;
  bool keepHours_ = true;
  std::map<long long, ChartColumns> days_;
};

// Reads the session `file` in one pass, hashing the bytes as they are read, into its report:
// the reader's errors for a file that can't be read or is no session.
std::variant<StreamedReport, GraphReadError> readReport(const std::filesystem::path& file,
                                                        const ReportSource& source,
                                                        PaperSize paper);
// The same from bytes in memory, `source.sha256` as given; for the tests.
std::variant<StreamedReport, GraphReadError> reportOfBytes(std::string_view bytes,
                                                           const ReportSource& source,
                                                           PaperSize paper);

}  // namespace veltrow::report
