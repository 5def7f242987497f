#include "sessionlog/session_builder.h"

#include <algorithm>
#include <limits>
#include <map>

#include "model/utf8.h"
#include "model/valid_rssi.h"
#include "sessionlog/internet_time.h"
#include "sessionlog/plain_integer.h"
#include "sessionlog/same_bytes.h"
#include "sessionlog/session_csv.h"

namespace veltrow {
namespace {

// Looked up by name in the header, from the writer's list of columns.
constexpr std::array<std::string_view, SessionColumns::kColumnCount> kColumnNames = [] {
  using SessionCSV::Column;
  using SessionCSV::columnName;
  return std::array<std::string_view, SessionColumns::kColumnCount>{
      columnName(Column::time),         columnName(Column::position),
      columnName(Column::record),       columnName(Column::keypad),
      columnName(Column::signal),       columnName(Column::wifiSignal),
      columnName(Column::wifiNoise),    columnName(Column::detail),
      columnName(Column::device),       columnName(Column::signalSource),
      columnName(Column::signalObserved), columnName(Column::wifiBand),
      columnName(Column::wifiChannel),  columnName(Column::wifiBSSID),
      columnName(Column::nearby),       columnName(Column::battery),
      columnName(Column::connection)};
}();
constexpr int kRequiredColumns = SessionColumns::kWiFiNoise + 1;

// A plain integer within int's range into `value`, as readPlainInteger reads it.
inline bool plainInt(std::string_view text, int& value) {
  long long wide = 0;
  if (!readPlainInteger(text, wide) || wide < std::numeric_limits<int>::min() ||
      wide > std::numeric_limits<int>::max()) {
    return false;
  }
  value = static_cast<int>(wide);
  return true;
}

// The same stored into `to`, none when there is none: written in place, as a returned optional
// would go through memory.
inline void setPlainInt(std::optional<int>& to, std::string_view text) {
  int value = 0;
  if (plainInt(text, value)) {
    to = value;
  } else {
    to.reset();
  }
}

// `bytes` as text: itself when it is valid UTF-8, otherwise its repaired copy in `holder`.
std::string_view asText(std::string_view bytes, std::string& holder) {
  if (isValidUTF8(bytes)) return bytes;
  holder = decodeUTF8(bytes);
  return holder;
}

bool isFrameRecord(std::string_view kind) {
  return kind == "Sample" || kind == "Environment sample";
}

}  // namespace

void SessionColumns::headerField(std::size_t index, std::string_view bytes) {
  if (index == 0) indexes_.fill(kNone);
  const std::string name = decodeUTF8(bytes);
  for (std::size_t c = 0; c < kColumnNames.size(); ++c) {
    if (name == kColumnNames[c]) indexes_[c] = index;
  }
}

std::optional<std::size_t> SessionColumns::keep() const {
  for (int c = 0; c < kRequiredColumns; ++c) {
    if (indexes_[static_cast<std::size_t>(c)] == kNone) return std::nullopt;
  }
  std::size_t last = 0;
  for (const std::size_t index : indexes_) {
    if (index != kNone) last = std::max(last, index);
  }
  return last + 1;
}

const TimePoint* SessionBuilder::TimeCache::parseAfresh(std::string_view bytes) {
  const std::optional<TimePoint> parsed = parseInternetTime(bytes);
  valid = parsed.has_value();
  if (valid) time = *parsed;
  length = bytes.size() <= sizeof text ? bytes.size() : 0;
  if (length > 0) std::memcpy(text, bytes.data(), length);
  return valid ? &time : nullptr;
}

std::string SessionBuilder::text(Column column) const {
  return decodeUTF8(value(column));
}

bool SessionBuilder::row(const RowSplitter::Row& row) {
  row_ = &row;
  const std::string_view timeText = value(Column::kTime);
  const TimePoint* date = sampleTimes_.parse(timeText);
  if (!date) return true;
  const std::string_view kind = value(Column::kRecord);
  const bool sample = kind == "Sample";
  if (!sample && kind != "Environment sample") {
    Incident event(*date, text(Column::kRecord), text(Column::kDetail), text(Column::kPosition));
    if (event.info().disconnect) ++totals_.disconnects;
    out_->event(std::move(event));
    return true;
  }
  if (!open_ || frame_.date != *date) {
    // All rows of one sample share its time; the first of them gives the Wi-Fi values. The
    // frame is built as RadioFrame(date, position, wifi) builds it, without the detour
    // through a whole WiFiReading.
    completeFrame();
    const std::size_t previousTraces = open_ ? frame_.traces.size() : 0;
    giveFrame();
    frame_.date = *date;
    frameAt_ = row.offset();
    // Bytes equal to the position kept are valid UTF-8, so their text is that position: frames
    // keep one position for long stretches.
    const std::string_view position = value(Column::kPosition);
    if (!same(frame_.position, position)) {
      std::string holder;
      frame_.position.assign(asText(position, holder));
    }
    setPlainInt(frame_.nearby, value(Column::kNearby));
    frame_.traces.clear();
    frame_.traces.reserve(std::max<std::size_t>(previousTraces, 2));
    open_ = true;
    setPlainInt(pendingSignal_, value(Column::kWiFiSignal));
    setPlainInt(pendingNoise_, value(Column::kWiFiNoise));
    if (pendingSignal_ || pendingNoise_) pendingOrigin_ = wifiOrigin();
  }
  if (!sample) return true;
  const std::string_view keypadBytes = value(Column::kKeypad);
  const std::string_view device = value(Column::kDevice);
  out_->keypadRow(keypadBytes, device);
  Keypad& pad = keypad(keypadBytes);
  int battery = 0;
  if (!plainInt(value(Column::kBattery), battery) || battery < 0 || battery > 100) {
    battery = kNoBattery;
  }
  addToRun(pad, device, *date, battery);
  if (battery != kNoBattery) lowerBattery(pad, battery);
  int signal = 0;
  if (!plainInt(value(Column::kSignal), signal)) return true;
  const auto strength = validRSSI(std::optional<int>(signal));
  if (!strength) return true;
  const std::string_view observedText = value(Column::kSignalObserved);
  const TimePoint* observed =
      same(observedText, timeText) ? date : observedTimes_.parse(observedText);
  if (!observed) return true;
  frame_.traces.insert_or_assign(pad.name, *observed, *strength, padOrigin(pad));
  return true;
}

void SessionBuilder::finish() {
  giveFrame();
  joinRuns(totals_.keypadRuns);
  // Their runs are joined, and the totals may be taken.
  keypads_.clear();
}

// The entry of the keypad named by `bytes`. Rows come in slot order sample after sample, so the
// keypad after the one looked at last is usually the one wanted. This, `addToRun` and
// `padOrigin` are forced inline into `row`, their one caller: as calls they cost about as much
// as the comparisons they make.
[[gnu::always_inline]] inline SessionBuilder::Keypad& SessionBuilder::keypad(
    std::string_view bytes) {
  const std::size_t known = keypads_.size();
  std::size_t at = keypadHint_ < known ? keypadHint_ : 0;
  std::size_t k = 0;
  for (; k < known; ++k) {
    if (same(keypads_[at].bytes, bytes)) break;
    if (++at == known) at = 0;
  }
  if (k == known) {
    // A file with ever new names must not grow the table without bound; a keypad dropped from
    // it starts a run afresh, which `joinRuns` joins to its last.
    if (known == kCacheSize) keypads_.erase(keypads_.begin());
    keypads_.push_back(Keypad{std::string(bytes), SharedText(text(Column::kKeypad))});
    at = keypads_.size() - 1;
  }
  keypadHint_ = at + 1;
  return keypads_[at];
}

// Counts a keypad sample row into its keypad's open run, or starts the next run.
[[gnu::always_inline]] inline void SessionBuilder::addToRun(Keypad& pad, std::string_view device,
                                                            TimePoint date, int battery) {
  const std::string_view connection = value(Column::kConnection);
  auto& runs = totals_.keypadRuns;
  const bool sameDevice = same(pad.device, device);
  if (pad.run != kNoRun && sameDevice && same(pad.connection, connection)) {
    KeypadRun& run = runs[pad.run];
    run.last = std::max(run.last, date);
    ++run.samples;
    if (battery != kNoBattery) run.battery = battery;
    return;
  }
  if (!sameDevice) {
    pad.device.assign(device);
    pad.originKnown = false;
  }
  pad.connection.assign(connection);
  std::string holder;
  KeypadRun& fresh = runs.emplace_back();
  fresh.keypad = pad.name.view();
  fresh.device = asText(device, holder);
  fresh.connection = asText(connection, holder);
  fresh.first = date;
  fresh.last = date;
  fresh.samples = 1;
  if (battery != kNoBattery) fresh.battery = battery;
  pad.run = runs.size() - 1;
}

// Kept by slot title, the text the keypad's bytes decode to: the entry is found once per keypad.
void SessionBuilder::lowerBattery(Keypad& pad, int battery) {
  if (pad.lowestBattery == nullptr) {
    pad.lowestBattery =
        &totals_.lowestBattery.try_emplace(std::string(pad.name.view()), battery).first->second;
  }
  *pad.lowestBattery = std::min(*pad.lowestBattery, battery);
}

void joinRuns(std::vector<KeypadRun>& runs) {
  std::map<std::string, std::size_t, std::less<>> last;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    KeypadRun& run = runs[i];
    const auto it = last.find(run.keypad);
    if (it != last.end()) {
      KeypadRun& before = runs[it->second];
      if (before.device == run.device && before.connection == run.connection) {
        before.last = std::max(before.last, run.last);
        before.samples += run.samples;
        if (run.battery) before.battery = run.battery;
        continue;
      }
    }
    if (kept != i) runs[kept] = std::move(run);
    last[runs[kept].keypad] = kept;
    ++kept;
  }
  runs.resize(kept);
}

void SessionBuilder::giveFrame() {
  if (!open_) return;
  completeFrame();
  open_ = false;
  ++totals_.frames;
  out_->frameAt(frameAt_);
  out_->frame(frame_);
}

void SessionBuilder::append(const SessionTotals& next) {
  totals_.frames += next.frames;
  totals_.disconnects += next.disconnects;
  // Joined with the runs before them when the reader finishes.
  totals_.keypadRuns.insert(totals_.keypadRuns.end(), next.keypadRuns.begin(),
                            next.keypadRuns.end());
  for (const auto& [keypad, level] : next.lowestBattery) {
    const auto [it, added] = totals_.lowestBattery.try_emplace(keypad, level);
    if (!added && level < it->second) it->second = level;
  }
}

// Adds the Wi-Fi traces of the open frame. They wait until its keypad rows are in: their
// names sort after the slot titles ("Wi-Fi noise" before "Wi-Fi signal"), so every trace is
// appended rather than inserted. A keypad value stored under one of their names wins, as it
// would have replaced them.
void SessionBuilder::completeFrame() {
  if (!pendingSignal_ && !pendingNoise_) return;
  if (pendingNoise_) {
    frame_.traces.emplace(wifiNoiseName_, frame_.date, *pendingNoise_, pendingOrigin_);
  }
  if (pendingSignal_) {
    frame_.traces.emplace(wifiSignalName_, frame_.date, *pendingSignal_, pendingOrigin_);
  }
  pendingSignal_.reset();
  pendingNoise_.reset();
}

// The origin texts of a file repeat from frame to frame: each distinct one is made once and
// shared. The caches are keyed by the raw bytes, which decide the decoded text.
const SharedText& SessionBuilder::wifiOrigin() {
  const std::string_view band = value(Column::kWiFiBand);
  const std::string_view channel = value(Column::kWiFiChannel);
  const std::string_view bssid = value(Column::kWiFiBSSID);
  if (!wifiCache_.valid || !same(wifiCache_.band, band) || !same(wifiCache_.channel, channel) ||
      !same(wifiCache_.bssid, bssid)) {
    std::string bandHolder;
    std::string bssidHolder;
    std::optional<int> channelNumber;
    setPlainInt(channelNumber, channel);
    wifiCache_.origin =
        RadioFrame::wifiOrigin(asText(band, bandHolder), channelNumber, asText(bssid, bssidHolder));
    wifiCache_.band.assign(band);
    wifiCache_.channel.assign(channel);
    wifiCache_.bssid.assign(bssid);
    wifiCache_.valid = true;
  }
  return wifiCache_.origin;
}

// The origin of a keypad row: a slot keeps its device and source for long stretches.
[[gnu::always_inline]] inline const SharedText& SessionBuilder::padOrigin(Keypad& pad) {
  const std::string_view source = value(Column::kSignalSource);
  if (!pad.originKnown || !same(pad.source, source)) {
    pad.origin = originOf(pad.device, source);
    pad.source.assign(source);
    pad.originKnown = true;
  }
  return pad.origin;
}

SharedText SessionBuilder::originOf(std::string_view device, std::string_view source) {
  for (const PadOrigin& known : origins_) {
    if (same(known.device, device) && same(known.source, source)) return known.origin;
  }
  if (origins_.size() == kCacheSize) origins_.erase(origins_.begin());
  std::string deviceHolder;
  std::string sourceHolder;
  origins_.push_back(PadOrigin{
      std::string(device), std::string(source),
      RadioFrame::padOrigin(asText(device, deviceHolder), asText(source, sourceHolder))});
  return origins_.back().origin;
}

bool FrameStartProbe::row(const RowSplitter::Row& row) {
  if (row.fields() == headerFields_) ++wellFormed_;
  const TimePoint* date = times_.parse(columns_.value(row, SessionColumns::kTime));
  if (!date) return true;
  if (!isFrameRecord(columns_.value(row, SessionColumns::kRecord))) return true;
  if (date_ && *date_ != *date) return false;
  date_ = *date;
  return true;
}

}  // namespace veltrow
