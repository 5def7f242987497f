/*
 * Checks how a RadioFrame gathers the signal values of one moment into traces keyed by series
 * name. The constructor fills in the Wi-Fi traces from a reading, and addPad then adds or replaces
 * one keypad's trace. Each trace carries a time, a value and an origin string that tells where the
 * value came from.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "model/slot.h"
#include "model/wifi_reading.h"
#include "sessionlog/radio_frame.h"

namespace veltrow {
namespace {

using namespace std::chrono_literals;

const TimePoint kNow = TimePoint{} + 1'710'408'413s;

// The keypad series are the slot titles the writer names them by.
TEST(RadioFrame, KeypadSeriesAreTheSlotTitles) {
  // Slot ids start at 1 and the array at 0, so id 6 is compared with entry 5.
  for (int id = 1; id <= 6; ++id) {
    EXPECT_EQ(Slot(id).title(), kKeypadSeries[static_cast<std::size_t>(id - 1)]) << id;
  }
}

TEST(RadioFrame, WiFiTracesCarryBandChannelAndBSSIDAsOrigin) {
  WiFiReading wifi;
  wifi.band = "2.4 GHz";
  wifi.channel = 6;
  wifi.signal = -55;
  wifi.noise = -90;
  wifi.bssid = "a0:b1:c2:d3:e4:f5";
  const RadioFrame frame(kNow, "Hall A", wifi);
  EXPECT_EQ(frame.date, kNow);
  EXPECT_EQ(frame.position, "Hall A");
  EXPECT_EQ(frame.nearby, std::nullopt);
  EXPECT_EQ(frame.traces, (TraceMap{{"Wi-Fi signal", {kNow, -55, "2.4 GHz/6/a0:b1:c2:d3:e4:f5"}},
                                    {"Wi-Fi noise", {kNow, -90, "2.4 GHz/6/a0:b1:c2:d3:e4:f5"}}}));
}

TEST(RadioFrame, MissingWiFiValuesLeaveTracesOutAndOriginPartsEmpty) {
  WiFiReading signalOnly;
  signalOnly.band = "5 GHz";
  signalOnly.signal = -61;
  // The separators stay when a part is missing, so each part keeps its place: a lone channel 11
  // gives "/11/" and cannot pass for a band.
  EXPECT_EQ(RadioFrame(kNow, "", signalOnly).traces,
            (TraceMap{{"Wi-Fi signal", {kNow, -61, "5 GHz//"}}}));

  WiFiReading noiseOnly;
  noiseOnly.noise = -92;
  noiseOnly.channel = 11;
  EXPECT_EQ(RadioFrame(kNow, "", noiseOnly).traces,
            (TraceMap{{"Wi-Fi noise", {kNow, -92, "/11/"}}}));

  EXPECT_TRUE(RadioFrame(kNow, "", WiFiReading{}).traces.empty());
}

TEST(RadioFrame, AddPadKeepsTheObservationTimeAndReplacesEarlierValues) {
  RadioFrame frame(kNow, "", WiFiReading{});
  // The trace keeps the time of the observation, two seconds before the frame's own date.
  frame.addPad("Keypad 1", "AA:BB \u00B7 Pad", "Mac report", kNow - 2s, -70);
  EXPECT_EQ(frame.traces.at("Keypad 1"),
            (TraceReading{kNow - 2s, -70, "AA:BB \u00B7 Pad/Mac report"}));
  frame.addPad("Keypad 1", "AA:BB \u00B7 Pad", "Advertisement", kNow - 1s, -64);
  EXPECT_EQ(frame.traces.size(), 1u);
  EXPECT_EQ(frame.traces.at("Keypad 1"),
            (TraceReading{kNow - 1s, -64, "AA:BB \u00B7 Pad/Advertisement"}));
}

TEST(RadioFrame, AddPadWithoutStrengthOrTimeChangesNothing) {
  RadioFrame frame(kNow, "", WiFiReading{});
  frame.addPad("Keypad 1", "AA:BB \u00B7 Pad", "Mac report", kNow, -70);
  // Comparing with a full copy also shows that the last call, for a keypad not seen before, adds
  // no empty entry.
  const RadioFrame before = frame;
  frame.addPad("Keypad 1", "AA:BB \u00B7 Pad", "Mac report", std::nullopt, -40);
  frame.addPad("Keypad 1", "AA:BB \u00B7 Pad", "Mac report", kNow, std::nullopt);
  frame.addPad("Keypad 2", "CC:DD \u00B7 Pad", "Mac report", std::nullopt, -50);
  EXPECT_EQ(frame, before);
}

}  // namespace
}  // namespace veltrow
