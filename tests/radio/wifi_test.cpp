/*
 * Feeds raw Wi-Fi values to Radio and checks the readings, channel summaries and survey messages
 * made from them. A reading goes through the seams to a fake service and on to the mapping, which
 * the mapping tests call directly with a good link changed in one place. A survey needs a powered
 * interface, then scans and groups the networks by channel. Its result, a list or an error, is
 * what surveyOutcome turns into status and detail texts. Codes and measurements outside the known
 * values become an absent field or a fixed text, not a raw number.
 */
#include "radio/wifi.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/fake_wifi.h"

namespace veltrow {
namespace {

using ::testing::ElementsAre;

// Everything but the status keeps its default, so comparing with this also proves that no other
// field was filled.
WiFiReading statusReading(std::string status) {
  WiFiReading reading;
  reading.status = std::move(status);
  return reading;
}

class WifiReadingTest : public ::testing::Test {
 protected:
  // Asks the fake again at each call, so a link set between two reads takes effect.
  WiFiReading read() { return Radio::wifi(seams); }

  FakeWifi fake;
  RadioSeams seams{.wifi = &fake};
};

TEST_F(WifiReadingTest, PoweredLinkGivesEveryField) {
  WiFiReading expected;
  expected.band = "2.4 GHz";
  expected.channel = 6;
  expected.signal = -55;
  expected.noise = -92;
  expected.interfaceName = "en0";
  expected.network = "Judging Hall";
  expected.bssid = "a4:2b:8c:10:22:3e";
  expected.width = 20;
  expected.rate = 144.0;
  expected.phy = "802.11n";
  expected.security = "WPA2 Personal";
  expected.country = "DE";
  EXPECT_EQ(read(), expected);
  EXPECT_EQ(read().status, "Unavailable");  // the record's default, unused with a channel
}

TEST_F(WifiReadingTest, LinksThatCannotBeRead) {
  struct Case {
    const char* name;
    std::optional<WifiLinkValues> link;
    WiFiReading expected;
  };
  // Each broken link starts as a good one and differs in one value, so the expected status can
  // only come from that value.
  WifiLinkValues off = FakeWifi::poweredLink();
  off.powerOn = false;
  WifiLinkValues noChannel = FakeWifi::poweredLink();
  noChannel.channel.reset();
  // A channel has to be above zero and fit an int. 1LL << 40 is about 1.1 trillion, far past a
  // 32-bit int, and is reported as no channel.
  const std::vector<Case> cases = {
      {"no interface", std::nullopt, WiFiReading{}},
      {"switched off", off, statusReading("Wi-Fi off")},
      {"no channel", noChannel, statusReading("No channel reported")},
      {"channel 0", FakeWifi::poweredLink(0), statusReading("No channel reported")},
      {"channel -1", FakeWifi::poweredLink(-1), statusReading("No channel reported")},
      {"channel beyond an int", FakeWifi::poweredLink(1LL << 40),
       statusReading("No channel reported")},
      {"channel 1", FakeWifi::poweredLink(1),
       [] {
         WiFiReading r;
         r.band = "2.4 GHz";
         r.channel = 1;
         return r;
       }()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fake.setLink(c.link);
    const WiFiReading reading = read();
    // A readable link also fills the signal, names and other fields, which the case does not list,
    // so only band and channel are compared. An unreadable link is compared whole, so no value of
    // the good link may slip through.
    if (c.expected.channel) {
      EXPECT_EQ(reading.band, c.expected.band);
      EXPECT_EQ(reading.channel, c.expected.channel);
    } else {
      EXPECT_EQ(reading, c.expected);
    }
  }
}

TEST(WifiReadingSeamTest, NoWifiServiceIsTheEmptyReading) {
  // Without a service the result equals the one for a service that has no interface.
  EXPECT_EQ(Radio::wifi(RadioSeams{}), WiFiReading{});
  EXPECT_EQ(Radio::wifi(RadioSeams{}).status, "Unavailable");
}

TEST(WifiMappingTest, SignalAndNoiseValidity) {
  struct Case {
    long long dBm;
    std::optional<int> expected;
  };
  // Valid values run from -127 to -1. Zero counts as no measurement, and 20, which is accepted for
  // a keypad signal, is rejected here. The input is a long long, so even -1,000,000 has to be
  // turned away and not narrowed.
  const std::vector<Case> cases = {
      {0, std::nullopt}, {-1, -1},           {-127, -127}, {-128, std::nullopt},
      {1, std::nullopt}, {20, std::nullopt}, {-60, -60},   {-1'000'000, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dBm);
    WifiLinkValues link = FakeWifi::poweredLink();
    // One number goes into both fields, so signal and noise are held to the same rule.
    link.rssi = c.dBm;
    link.noise = c.dBm;
    const WiFiReading reading = Radio::wifiReading(link);
    EXPECT_EQ(reading.signal, c.expected);
    EXPECT_EQ(reading.noise, c.expected);
  }
}

TEST(WifiMappingTest, Bands) {
  // An unknown band code still gives a text, unlike an unknown width, mode or security code, which
  // leaves its field absent.
  const std::vector<std::pair<long long, std::string>> cases = {
      {1, "2.4 GHz"},      {2, "5 GHz"},        {3, "6 GHz"},
      {0, "Unknown band"}, {4, "Unknown band"}, {-1, "Unknown band"},
  };
  for (const auto& [code, text] : cases) {
    SCOPED_TRACE(code);
    WifiLinkValues link = FakeWifi::poweredLink();
    link.channel->band = code;
    EXPECT_EQ(Radio::wifiReading(link).band, text);
  }
}

TEST(WifiMappingTest, Widths) {
  // Each known code doubles the width of the one before: 1 is 20, so 3 is 80 and 4 is 160. Code 0
  // and those outside the table have no width.
  const std::vector<std::pair<long long, std::optional<int>>> cases = {
      {0, std::nullopt}, {1, 20}, {2, 40}, {3, 80}, {4, 160}, {5, std::nullopt}, {-1, std::nullopt},
  };
  for (const auto& [code, width] : cases) {
    SCOPED_TRACE(code);
    WifiLinkValues link = FakeWifi::poweredLink();
    link.channel->width = code;
    EXPECT_EQ(Radio::wifiReading(link).width, width);
  }
}

TEST(WifiMappingTest, RadioModes) {
  // Codes 1 to 7 are known; 0, 8 and -1 test the edges on both sides.
  const std::vector<std::pair<long long, std::optional<std::string>>> cases = {
      {0, std::nullopt}, {1, "802.11a"},  {2, "802.11b"},  {3, "802.11g"},    {4, "802.11n"},
      {5, "802.11ac"},   {6, "802.11ax"}, {7, "802.11be"}, {8, std::nullopt}, {-1, std::nullopt},
  };
  for (const auto& [code, text] : cases) {
    SCOPED_TRACE(code);
    WifiLinkValues link = FakeWifi::poweredLink();
    link.phyMode = code;
    EXPECT_EQ(Radio::wifiReading(link).phy, text);
  }
}

TEST(WifiMappingTest, Security) {
  // Here 0 is a real answer, "Open", so it must not be treated as missing the way the width and
  // mode tables treat it. The known codes end at 15, and -1 and 16 lie just outside.
  const std::vector<std::pair<long long, std::optional<std::string>>> cases = {
      {-1, std::nullopt},
      {0, "Open"},
      {1, "WEP"},
      {2, "WPA Personal"},
      {3, "WPA Personal mixed"},
      {4, "WPA2 Personal"},
      {5, "Personal"},
      {6, "Dynamic WEP"},
      {7, "WPA Enterprise"},
      {8, "WPA Enterprise mixed"},
      {9, "WPA2 Enterprise"},
      {10, "Enterprise"},
      {11, "WPA3 Personal"},
      {12, "WPA3 Enterprise"},
      {13, "WPA3 transition"},
      {14, "Enhanced Open"},
      {15, "Enhanced Open transition"},
      {16, std::nullopt},
      {std::numeric_limits<long long>::max(), std::nullopt},  // the platform's "unknown"
  };
  for (const auto& [code, text] : cases) {
    SCOPED_TRACE(code);
    WifiLinkValues link = FakeWifi::poweredLink();
    link.security = code;
    EXPECT_EQ(Radio::wifiReading(link).security, text);
  }
}

TEST(WifiMappingTest, TransmitRate) {
  // A rate has to be finite and above zero. NaN must not get through, since it does not equal
  // itself and two identical readings would then compare as different.
  const std::vector<std::pair<double, std::optional<double>>> cases = {
      {0.0, std::nullopt},
      {-6.5, std::nullopt},
      {std::numeric_limits<double>::infinity(), std::nullopt},
      {std::nan(""), std::nullopt},
      {0.5, 0.5},
      {866.7, 866.7},
  };
  for (const auto& [rate, expected] : cases) {
    SCOPED_TRACE(rate);
    WifiLinkValues link = FakeWifi::poweredLink();
    link.transmitRate = rate;
    EXPECT_EQ(Radio::wifiReading(link).rate, expected);
  }
}

TEST(WifiMappingTest, AbsentTextsStayAbsent) {
  WifiLinkValues link = FakeWifi::poweredLink();
  link.interfaceName.reset();
  link.ssid.reset();
  link.bssid.reset();
  link.countryCode.reset();
  const WiFiReading reading = Radio::wifiReading(link);
  EXPECT_EQ(reading.interfaceName, std::nullopt);
  EXPECT_EQ(reading.network, std::nullopt);
  EXPECT_EQ(reading.bssid, std::nullopt);
  EXPECT_EQ(reading.country, std::nullopt);
  // Missing texts do not make the link unreadable: the channel is still reported.
  EXPECT_EQ(reading.channel, 6);
}

// --- survey -------------------------------------------------------------------------------------

const WifiError kTurnOn{"Veltrow", 1, "Turn Wi-Fi on to survey nearby channels."};

TEST(WifiSurveyTest, FailsWithoutAPoweredInterface) {
  FakeWifi fake;
  const RadioSeams seams{.wifi = &fake};

  // No service, no interface and a switched-off interface all end in the same error, so the caller
  // needs one message for the three.
  EXPECT_EQ(Radio::survey(RadioSeams{}), Radio::SurveyResult(kTurnOn));
  fake.setLink(std::nullopt);
  EXPECT_EQ(Radio::survey(seams), Radio::SurveyResult(kTurnOn));
  WifiLinkValues off = FakeWifi::poweredLink();
  off.powerOn = false;
  fake.setLink(off);
  EXPECT_EQ(Radio::survey(seams), Radio::SurveyResult(kTurnOn));
  // The power check comes before the scan, so neither of the calls that reached the fake started
  // one.
  EXPECT_EQ(fake.scans(), 0);
}

TEST(WifiSurveyTest, ScanErrorIsPassedOn) {
  FakeWifi fake;
  const WifiError busy{"com.apple.coreWLAN.error", -3931, "The operation couldn’t be completed."};
  fake.failScan(busy);
  // The error of the scan comes back unchanged in domain, code and text.
  EXPECT_EQ(Radio::survey(RadioSeams{.wifi = &fake}), Radio::SurveyResult(busy));
  EXPECT_EQ(fake.scans(), 1);
}

TEST(WifiSurveyTest, SummarisesTheTwoPointFourGigahertzChannels) {
  FakeWifi fake;
  // The networks are given out of order, while the summaries must come out sorted by channel. The
  // band code decides what counts: channels 5 and 3 are left out because their codes are 3 and 0,
  // and a network without a channel is skipped.
  fake.setNetworks({
      FakeWifi::network(11, 1, -80),
      FakeWifi::network(6, 1, -70),
      FakeWifi::network(36, 2, -40),  // 5 GHz
      FakeWifi::network(6, 1, -50),
      FakeWifi::network(1, 1, 0),  // no measurement
      FakeWifi::network(6, 1, 0),
      FakeWifi::network(5, 3, -45),  // 6 GHz
      FakeWifi::network(3, 0, -45),  // unknown band
      WifiNetworkValues{std::nullopt, -30},
      FakeWifi::network(1, 1, -128),
      FakeWifi::network(11, 1, -127),
      FakeWifi::network(13, 1, 5),
  });
  const auto result = Radio::survey(RadioSeams{.wifi = &fake});
  // Stops the test if an error came back, because std::get would throw on the next line.
  ASSERT_TRUE(std::holds_alternative<std::vector<WiFiChannelSummary>>(result));
  // A network is counted even when its signal is not valid. Channel 6 has -70, -50 and 0, which
  // makes three networks with -50 the strongest. Channel 1 has only 0 and -128, so it counts two
  // and has no strongest value; channel 13 has only 5 and ends the same way.
  EXPECT_THAT(std::get<std::vector<WiFiChannelSummary>>(result),
              ElementsAre(WiFiChannelSummary{1, 2, std::nullopt}, WiFiChannelSummary{6, 3, -50},
                          WiFiChannelSummary{11, 2, -80}, WiFiChannelSummary{13, 1, std::nullopt}));
}

TEST(WifiSurveyTest, OnlyOtherBandsGiveAnEmptyList) {
  // An empty list is a valid result and not an error; surveyOutcome has its own text for it.
  EXPECT_TRUE(
      Radio::summarizeChannels({FakeWifi::network(36, 2, -40), FakeWifi::network(149, 2, -60)})
          .empty());
  EXPECT_TRUE(Radio::summarizeChannels({}).empty());
}

// --- what the engine publishes ------------------------------------------------------------------

class SurveyOutcomeTest : public ::testing::Test {
 protected:
  // 14:05:09.75 UTC.
  TimePoint now = TimePoint{std::chrono::seconds{1'800'000'000 - 1'800'000'000 % 86400}} +
                  std::chrono::hours{14} + std::chrono::minutes{5} + std::chrono::seconds{9} +
                  std::chrono::milliseconds{750};
  // Uses no offset, so the expected times are UTC and do not depend on the time zone of the
  // machine.
  FixedOffsetTimeFormatter formatter;
};

TEST_F(SurveyOutcomeTest, SuccessAtAPosition) {
  const std::vector<WiFiChannelSummary> channels{{1, 2, -61}, {6, 1, -48}};
  const auto outcome = Radio::surveyOutcome(channels, "Table 4", now, formatter);
  // The parts are joined by a middle dot, and the 0.75 second is dropped, not rounded up to
  // 14:05:10.
  EXPECT_EQ(outcome.status, "Table 4 \u00B7 14:05:09");
  EXPECT_EQ(outcome.channels, channels);
  EXPECT_EQ(outcome.kind, IncidentKind::surveyCompleted);
  // The detail repeats the status and then adds one part per channel, separated by slashes.
  EXPECT_EQ(outcome.detail,
            "Table 4 \u00B7 14:05:09 \u00B7 Ch 1: 2 network(s), strongest -61 dBm / Ch 6: 1 "
            "network(s), strongest -48 dBm");
}

TEST_F(SurveyOutcomeTest, ChannelWithoutValidSignal) {
  const auto outcome = Radio::surveyOutcome(std::vector<WiFiChannelSummary>{{11, 3, std::nullopt}},
                                            "", now, formatter);
  // An empty position takes its separator with it, so the text starts with the time.
  EXPECT_EQ(outcome.status, "14:05:09");
  EXPECT_EQ(outcome.detail, "14:05:09 \u00B7 Ch 11: 3 network(s), strongest unavailable");
}

TEST_F(SurveyOutcomeTest, NoNetworks) {
  struct Case {
    std::string position;
    std::string status;
  };
  const std::vector<Case> cases = {
      {"", "No 2.4 GHz networks reported \u00B7 14:05:09"},
      {"Stage left", "No 2.4 GHz networks reported \u00B7 Stage left \u00B7 14:05:09"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.position);
    const auto outcome =
        Radio::surveyOutcome(std::vector<WiFiChannelSummary>{}, c.position, now, formatter);
    // Finding nothing still counts as a completed survey. With no channels to list, status and
    // detail are the same text.
    EXPECT_EQ(outcome, (Radio::SurveyOutcome{c.status, {}, IncidentKind::surveyCompleted, c.status}));
  }
}

TEST_F(SurveyOutcomeTest, Failure) {
  const auto outcome = Radio::surveyOutcome(kTurnOn, "Table 4", now, formatter);
  // A failure shows the error's message alone, without the position or the time that were passed
  // in.
  EXPECT_EQ(outcome, (Radio::SurveyOutcome{"Turn Wi-Fi on to survey nearby channels.",
                                           {},
                                           IncidentKind::surveyUnavailable,
                                           "Turn Wi-Fi on to survey nearby channels."}));
}

TEST_F(SurveyOutcomeTest, FixedTexts) {
  EXPECT_EQ(Radio::kSurveyScanning, "Scanning nearby Wi-Fi channels\u2026");
  EXPECT_EQ(Radio::kSurveyStartedDetail, "Scanning the 2.4 GHz band.");
}

TEST(TimeFormatterTest, HoursMinutesSecondsAtAFixedOffset) {
  using namespace std::chrono;
  // A day has 86400 seconds, so taking off the remainder, 28800, leaves 1,799,971,200, a whole
  // number of days since 1970 and thus midnight UTC.
  const TimePoint midnight{seconds{1'800'000'000 - 1'800'000'000 % 86400}};
  struct Case {
    const char* name;
    TimePoint time;
    minutes offset;
    std::string expected;
  };
  // The offset may move the time into the next or previous day, and the hours wrap: 23:30 plus 60
  // minutes is 00:30, and 00:15 minus 90 is 22:45. Half a second before 1970 must round down to
  // 23:59:59; cutting towards zero would give 00:00:00.
  const std::vector<Case> cases = {
      {"midnight", midnight, minutes{0}, "00:00:00"},
      {"fraction is dropped", midnight + seconds{59} + milliseconds{999}, minutes{0}, "00:00:59"},
      {"last second of the day", midnight - seconds{1}, minutes{0}, "23:59:59"},
      {"ahead of UTC", midnight + hours{23} + minutes{30}, minutes{60}, "00:30:00"},
      {"behind UTC", midnight + minutes{15}, minutes{-90}, "22:45:00"},
      {"before 1970", TimePoint{milliseconds{-500}}, minutes{0}, "23:59:59"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FixedOffsetTimeFormatter(c.offset).timeOfDay(c.time), c.expected);
  }
}

}  // namespace
}  // namespace veltrow
