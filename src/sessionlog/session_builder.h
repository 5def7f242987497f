#pragma once

#include <array>
#include <cstddef>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/time.h"
#include "sessionlog/internet_time.h"
#include "sessionlog/radio_frame.h"
#include "sessionlog/row_splitter.h"
#include "sessionlog/same_bytes.h"
#include "sessionlog/session_stream.h"
#include "sessionlog/shared_text.h"

namespace veltrow {

// The columns the session reader uses, found by name in the header, in any order.
class SessionColumns {
 public:
  // The first seven must be in the header.
  enum Column : int {
    kTime,
    kPosition,
    kRecord,
    kKeypad,
    kSignal,
    kWiFiSignal,
    kWiFiNoise,
    kDetail,
    kDevice,
    kSignalSource,
    kSignalObserved,
    kWiFiBand,
    kWiFiChannel,
    kWiFiBSSID,
    kNearby,
    kBattery,
    kConnection,
    kColumnCount
  };

  SessionColumns() { indexes_.fill(kNone); }

  // Field `index` of the header; 0 starts it afresh. The later of two equal names wins.
  void headerField(std::size_t index, std::string_view bytes);
  // Fields to keep of each row: up to the last column read. None when a required one is missing.
  std::optional<std::size_t> keep() const;

  std::string_view value(const RowSplitter::Row& row, Column column) const {
    return row.field(indexes_[column]);
  }

 private:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  std::array<std::size_t, kColumnCount> indexes_{};
};

// Builds frames and events from the rows of a session file and gives them to a consumer. A
// frame is the rows of one sample time; it is given when a row of another time begins the next,
// or when the part ends.
class SessionBuilder final : public RowSplitter::Sink {
 public:
  explicit SessionBuilder(SessionConsumer& out) : out_(&out) {}
  // A builder for a part of the file that `header` read the header of.
  SessionBuilder(const SessionBuilder& header, SessionConsumer& out)
      : columns_(header.columns_), out_(&out) {}

  void headerField(std::size_t index, std::string_view bytes) override {
    columns_.headerField(index, bytes);
  }
  std::optional<std::size_t> headerEnd() override { return columns_.keep(); }
  bool row(const RowSplitter::Row& row) override;

  // Gives the frame still open; the end of the rows, or of the part.
  void finish();
  const SessionColumns& columns() const { return columns_; }
  SessionTotals& totals() { return totals_; }
  // The totals of the part that follows this one's.
  void append(const SessionTotals& next);

 private:
  using Column = SessionColumns::Column;
  struct WiFiOrigin {
    bool valid = false;
    std::string band;
    std::string channel;
    std::string bssid;
    SharedText origin;
  };
  static constexpr std::size_t kNoRun = static_cast<std::size_t>(-1);
  // What the sample rows of one keypad share, found by the Keypad column's bytes (which decide
  // every text decoded from them), so that a row compares its texts with one entry: the series
  // name, the open run and the device and Connection bytes it goes on with, the origin of that
  // device and the source last seen, and the keypad's lowest battery.
  struct Keypad {
    std::string bytes;  // the Keypad column's bytes
    SharedText name;
    std::string device;
    std::string connection;
    std::size_t run = kNoRun;  // the open run in totals_.keypadRuns
    bool originKnown = false;  // `origin` is that of `device` and `source`
    std::string source;
    SharedText origin;
    int* lowestBattery = nullptr;  // its value in totals_.lowestBattery, once there is one
  };
  struct PadOrigin {
    std::string device;
    std::string source;
    SharedText origin;
  };
  static constexpr std::size_t kCacheSize = 32;

 public:
  // The rows of one sample share its time, and a value is often observed at the sample time:
  // the last text parsed is kept with its result. The time is handed out by address, none when
  // the text is no time: an optional returned through memory stalled the store forwarding.
  struct TimeCache {
    char text[25] = {};
    std::size_t length = 0;
    bool valid = false;
    TimePoint time;

    const TimePoint* parse(std::string_view bytes) {
      if (bytes.size() == length && length > 0) {
        if (sameBytes(bytes.data(), text, length)) return valid ? &time : nullptr;
        // The next sample's time, seconds on: its minutes and seconds are all that differ.
        if (valid && readInternetTimeOn(bytes, std::string_view(text, length), time)) {
          std::memcpy(text + kInternetTimeClock, bytes.data() + kInternetTimeClock,
                      kInternetTimeClockLength);
          return &time;
        }
      }
      return parseAfresh(bytes);
    }

   private:
    const TimePoint* parseAfresh(std::string_view bytes);
  };

 private:
  std::string_view value(Column column) const { return columns_.value(*row_, column); }
  std::string text(Column column) const;
  void completeFrame();
  void giveFrame();
  const SharedText& wifiOrigin();
  Keypad& keypad(std::string_view bytes);
  const SharedText& padOrigin(Keypad& pad);
  SharedText originOf(std::string_view device, std::string_view source);
  // A battery level kept from a row: 0 to 100, or kNoBattery.
  static constexpr int kNoBattery = -1;
  void addToRun(Keypad& pad, std::string_view device, TimePoint date, int battery);
  void lowerBattery(Keypad& pad, int battery);

  SessionColumns columns_;
  SessionConsumer* out_;
  SessionTotals totals_;
  const RowSplitter::Row* row_ = nullptr;
  RadioFrame frame_;
  bool open_ = false;  // frame_ holds a frame not yet given
  std::uint64_t frameAt_ = 0;  // the offset of the open frame's first row
  std::optional<int> pendingSignal_;  // Wi-Fi values of the open frame, see completeFrame
  std::optional<int> pendingNoise_;
  SharedText pendingOrigin_;
  // Each builder, which reads its part on a thread of its own, makes the names anew: counting
  // the references to one buffer from every thread, a frame at a time, stalled them all.
  const SharedText wifiSignalName_{kWiFiSignalSeries};
  const SharedText wifiNoiseName_{kWiFiNoiseSeries};
  TimeCache sampleTimes_;
  TimeCache observedTimes_;
  WiFiOrigin wifiCache_;
  std::vector<Keypad> keypads_;
  std::size_t keypadHint_ = 0;
  std::vector<PadOrigin> origins_;
};

// Joins the runs of one keypad that follow each other with the same device and Connection:
// those a part ended and the next one began, and those a file of many keypads split.
void joinRuns(std::vector<KeypadRun>& runs);

// Finds where a file may be split for the read in parts: the first row that begins a frame of
// its own, a sample row whose time differs from that of the sample row before it. Rows from
// there on build the same frames whatever came before them.
class FrameStartProbe final : public RowSplitter::Sink {
 public:
  FrameStartProbe(const SessionColumns& columns, std::size_t headerFields)
      : columns_(columns), headerFields_(headerFields) {}

  void headerField(std::size_t, std::string_view) override {}
  std::optional<std::size_t> headerEnd() override { return std::nullopt; }
  bool row(const RowSplitter::Row& row) override;

  // Rows seen before the split with as many fields as the header: every row the writer wrote,
  // and few when the window was read from inside quotes as if outside.
  std::size_t wellFormed() const { return wellFormed_; }

 private:
  const SessionColumns& columns_;
  std::size_t headerFields_;
  std::size_t wellFormed_ = 0;
  SessionBuilder::TimeCache times_;
  std::optional<TimePoint> date_;
};

}  // namespace veltrow
