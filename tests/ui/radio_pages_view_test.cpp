/*
 * Checks the texts and rows of the pages for nearby advertisers, known devices, the current Wi-Fi
 * link and the channel survey. Each test builds plain input records, passes them to one view
 * function and compares the returned strings, so no window or radio is involved. The cases
 * concentrate on what happens when a value is absent: a row may disappear, show a dash, or fall
 * back to another text. They also fix the row order and the ids a row hands on for inspection.
 */
#include "ui/logic/radio_pages_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace veltrow {
namespace {

using Fields = std::map<std::string, std::string>;

Advert advert(std::string id, std::string name, std::optional<int> strength) {
  Advert a;
  a.id = std::move(id);
  a.name = std::move(name);
  a.strength = strength;
  return a;
}

Accessory device(std::string id, std::string name, Link link, std::optional<int> strength) {
  Accessory a;
  a.id = std::move(id);
  a.name = std::move(name);
  a.link = link;
  a.strength = strength;
  return a;
}

TEST(NearbyView, EmptyTextsDependOnTheSession) {
  // Without adverts the count line is still shown; the second argument, whether a session runs,
  // picks the text for the empty list.
  EXPECT_EQ(nearbyView({}, false),
            (NearbyView{"0 seen in the last 15 seconds · Strongest first",
                        "Start monitoring to see nearby signals.",
                        {}}));
  EXPECT_EQ(nearbyView({}, true).empty, "Waiting for Bluetooth advertisements…");
}

TEST(NearbyView, RowsKeepTheEngineOrderAndInspectTheAdvertiser) {
  // This advertiser has neither name nor strength. Its title is then built from the advertising
  // company property, and its strength is shown as a dash.
  Advert company = advert("5B1A7C3E-9D20-4F11-8E6A-0B2C3D4E5F60", "", std::nullopt);
  company.properties["Advertising company"] = "Northwind";
  const std::vector<Advert> nearby{advert("E2C56DB5-DFFB-48D2-B060-D0F5A71096E0", "Judge tag", -48),
                                   company};
  const NearbyView view = nearbyView(nearby, true);
  EXPECT_EQ(view.count, "2 seen in the last 15 seconds · Strongest first");
  EXPECT_FALSE(view.empty);
  // The label ends in the last six characters of the id, which tells advertisers of the same name
  // apart. The inspect target carries the full id in its second field and the name without that
  // suffix; its first field stays empty because no paired address is known here.
  EXPECT_EQ(view.rows,
            (std::vector<NearbyRow>{
                {"Judge tag · 1096E0", "-48 dBm",
                 {"", "E2C56DB5-DFFB-48D2-B060-D0F5A71096E0", "Judge tag"}},
                {"Northwind advertisement · 4E5F60", "—",
                 {"", "5B1A7C3E-9D20-4F11-8E6A-0B2C3D4E5F60", "Northwind advertisement"}},
            }));
}

TEST(KnownView, NaturalOrderAndTheConnectionTextWithoutAStrength) {
  EXPECT_EQ(knownView({}, false).empty, "Start monitoring to see devices known to this computer.");
  EXPECT_EQ(knownView({}, true).empty, "No devices in this computer\u2019s latest Bluetooth report.");

  // As map keys, the address ending in "10" sorts before the one ending in "9". The view must turn
  // them round, since it compares digit runs as numbers.
  const DeviceMap devices = {
      {"0A:00:00:00:00:10", device("0A:00:00:00:00:10", "Pad", Link::connected, std::nullopt)},
      {"0A:00:00:00:00:9", device("0A:00:00:00:00:9", "Pad", Link::disconnected, -71)},
      {"0b:00", device("0b:00", "Mouse", Link::unknown, std::nullopt)},
  };
  const KnownView view = knownView(devices, true);
  EXPECT_FALSE(view.empty);
  // The value column prefers the strength and falls back to a word for the link state. In the
  // label, "connected" is added for the connected device alone. Here the inspect target fills the
  // first field, the address, and leaves the advertiser id empty.
  EXPECT_EQ(view.rows, (std::vector<KnownRow>{
                           {"0A:00:00:00:00:9 · Pad", "-71 dBm", {"0A:00:00:00:00:9", "", "Pad"}},
                           {"0A:00:00:00:00:10 · Pad · connected", "Connected",
                            {"0A:00:00:00:00:10", "", "Pad"}},
                           {"0b:00 · Mouse", "Unconfirmed", {"0b:00", "", "Mouse"}},
                       }));
}

TEST(WifiLinkFields, RowsLeftOutWhenAbsent) {
  // Channel is the one row that stays for an empty reading, with "Unavailable" as its value; the
  // other rows need their field to be set.
  EXPECT_EQ(wifiLinkFields(WiFiReading{}), (Fields{{"Channel", "Unavailable"}}));

  WiFiReading full;
  full.band = "2.4 GHz";
  full.channel = 6;
  full.signal = -52;
  full.noise = -91;
  full.width = 20;
  full.rate = 143.5;
  full.phy = "802.11ax";
  full.security = "WPA3 Personal";
  full.interfaceName = "wlan0";
  full.network = "";  // present though empty: kept
  full.bssid = "AA:BB:CC:00:11:22";
  full.country = "DE";
  // Two values are derived. The ratio is signal minus noise, -52 - (-91) = 39 dB, and the rate
  // 143.5 is rounded to 144.
  EXPECT_EQ(wifiLinkFields(full), (Fields{{"Access point (BSSID)", "AA:BB:CC:00:11:22"},
                                         {"Channel", "2.4 GHz · Ch 6"},
                                         {"Country code", "DE"},
                                         {"Interface", "wlan0"},
                                         {"Network name", ""},
                                         {"Noise", "-91 dBm"},
                                         {"PHY", "802.11ax"},
                                         {"Security", "WPA3 Personal"},
                                         {"Signal", "-52 dBm"},
                                         {"Signal-to-noise ratio", "39 dB"},
                                         {"Transmit rate", "144 Mbps"},
                                         {"Width", "20 MHz"}}));

  // Losing the noise removes two rows, because the ratio cannot be computed without it, while the
  // signal row stays.
  WiFiReading noNoise = full;
  noNoise.noise.reset();
  const Fields fields = wifiLinkFields(noNoise);
  EXPECT_TRUE(fields.contains("Signal"));
  EXPECT_FALSE(fields.contains("Noise"));
  EXPECT_FALSE(fields.contains("Signal-to-noise ratio"));
}

TEST(WifiLinkFields, TransmitRateRounding) {
  struct Case {
    double rate;
    std::optional<std::string> text;
  };
  // Halves round up here, so 2.5 gives 3 and not the even neighbour 2. Zero is a real value and
  // keeps its row. NaN, infinity and 1e300 have no usable whole number, so the row is left out.
  const Case cases[] = {
      {143.5, "144 Mbps"},
      {866.4, "866 Mbps"},
      {0.0, "0 Mbps"},
      {2.5, "3 Mbps"},
      {std::numeric_limits<double>::quiet_NaN(), std::nullopt},
      {std::numeric_limits<double>::infinity(), std::nullopt},
      {1e300, std::nullopt},
  };
  for (const Case& c : cases) {
    WiFiReading reading;
    reading.rate = c.rate;
    const Fields fields = wifiLinkFields(reading);
    const auto it = fields.find("Transmit rate");
    // A missing row is mapped to nullopt, which lets one comparison cover both the texts and the
    // absences.
    EXPECT_EQ(it == fields.end() ? std::nullopt : std::optional<std::string>(it->second), c.text)
        << c.rate;
  }
}

TEST(SurveyView, ButtonStatusAndRows) {
  struct Case {
    bool running, surveying;
    std::string button;
    bool enabled;
  };
  // The label follows the surveying flag alone, but the button is enabled only while a session
  // runs and no survey is under way. The last case, a survey without a session, therefore keeps
  // the busy label and stays disabled.
  const Case cases[] = {
      {false, false, "Survey Wi-Fi channels", false},
      {true, false, "Survey Wi-Fi channels", true},
      {true, true, "Surveying…", false},
      {false, true, "Surveying…", false},
  };
  for (const Case& c : cases) {
    // An empty status is replaced by the hint; a status that is set, as in the call after the
    // loop, is shown unchanged.
    const SurveyView view = surveyView(c.running, c.surveying, "", {});
    EXPECT_EQ(view.button, c.button);
    EXPECT_EQ(view.buttonEnabled, c.enabled) << c.running << c.surveying;
    EXPECT_EQ(view.status,
              "Take a survey at each position to compare which Wi-Fi channels are in use.");
    EXPECT_TRUE(view.rows.empty());
  }

  // Each entry holds channel, number of networks and strongest signal; an absent signal becomes a
  // dash.
  const SurveyView view =
      surveyView(true, false, "Surveyed at 14:03:27", {{1, 3, -48}, {11, 1, std::nullopt}});
  EXPECT_EQ(view.status, "Surveyed at 14:03:27");
  EXPECT_EQ(view.rows, (std::vector<SurveyRow>{{"Channel 1", "3", "-48 dBm"},
                                               {"Channel 11", "1", "—"}}));
}

// The sentences are written across source lines; each must read as one.
TEST(RadioPagesTexts, LongSentencesReadWhole) {
  // Adjacent literals are joined with nothing between them, so a space forgotten at a line break
  // would run two words together.
  EXPECT_EQ(kNearbyNote,
            "Advertising devices and Wi-Fi network counts give context. Measuring Bluetooth "
            "channel use or identifying a radio interferer requires a spectrum analyser.");
  EXPECT_EQ(kSurveyHint, "Take a survey at each position to compare which Wi-Fi channels are in use.");
  EXPECT_EQ(kNearbyWaiting, "Waiting for Bluetooth advertisements\u2026");
}

}  // namespace
}  // namespace veltrow
