/*
 * Builds nl80211 payloads in memory and follows them from bytes to the reading a user sees. The
 * decode functions turn each payload into a struct, linkValues and scanNetworks combine these into
 * numeric codes, and Radio turns the codes into labels and channel summaries. Information elements
 * such as the SSID and RSN are built separately and placed inside a BSS message. Only the last
 * test goes through Nl80211Wifi itself, with an interface name meant to match nothing.
 */
#include "platform/linux/nl80211/wifi_decoding.h"

#include <gtest/gtest.h>

#include <linux/nl80211.h>
#include <netlink/attr.h>
#include <netlink/msg.h>

#include <string>

#include "platform/linux/nl80211/nl80211_wifi.h"
#include "radio/wifi.h"

namespace veltrow {
namespace {

// The attributes of one nl80211 message, built with libnl as the kernel would send them.
class AttributeSet {
 public:
  // The object owns its libnl message from here to the destructor; copying is deleted because two
  // owners would free it twice.
  AttributeSet() : message_(nlmsg_alloc()) {}
  ~AttributeSet() { nlmsg_free(message_); }
  AttributeSet(const AttributeSet&) = delete;
  AttributeSet& operator=(const AttributeSet&) = delete;

  // Each adder returns the set itself, so calls chain, and attributes are laid out in the order of
  // the calls.
  AttributeSet& u8(int type, std::uint8_t v) { return check(nla_put_u8(message_, type, v)); }
  AttributeSet& u16(int type, std::uint16_t v) { return check(nla_put_u16(message_, type, v)); }
  AttributeSet& u32(int type, std::uint32_t v) { return check(nla_put_u32(message_, type, v)); }
  AttributeSet& flag(int type) { return check(nla_put_flag(message_, type)); }
  // nla_put_string adds a terminating NUL and stops at the first one in the text, so raw bytes
  // such as an SSID go through data() instead.
  AttributeSet& text(int type, const std::string& v) {
    return check(nla_put_string(message_, type, v.c_str()));
  }
  AttributeSet& data(int type, const Bytes& v) {
    return check(nla_put(message_, type, static_cast<int>(v.size()), v.data()));
  }
  // Nests form a stack and end() closes the innermost. The length of a nest is written only when
  // it closes, so each begin() needs its end() before bytes() is called.
  AttributeSet& begin(int type) {
    nests_.push_back(nla_nest_start(message_, type));
    return *this;
  }
  AttributeSet& end() {
    nla_nest_end(message_, nests_.back());
    nests_.pop_back();
    return *this;
  }
  // Copies only what follows the netlink header, so the result outlives the set and starts
  // directly with the first attribute.
  Bytes bytes() const {
    nlmsghdr* header = nlmsg_hdr(message_);
    const auto* start = static_cast<const std::uint8_t*>(nlmsg_data(header));
    return Bytes(start, start + nlmsg_datalen(header));
  }

 private:
  AttributeSet& check(int rc) {
    // EXPECT and not ASSERT, since ASSERT can't be used in a function that returns a value. libnl
    // returns a negative code when, for example, the message has no room left.
    EXPECT_EQ(rc, 0);
    return *this;
  }
  nl_msg* message_;
  std::vector<nlattr*> nests_;
};

const Bytes kAccessPoint{0xa4, 0x2b, 0x8c, 0x10, 0x22, 0x3e};

// An information element is an id, a length and the body. The length is one byte, so a body must
// not exceed 255 bytes.
Bytes element(std::uint8_t id, const Bytes& body) {
  Bytes out{id, static_cast<std::uint8_t>(body.size())};
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

Bytes ssid(const std::string& name) {
  return element(0, Bytes(name.begin(), name.end()));
}

// An RSN element with CCMP and the given key management suite types of 00-0F-AC.
Bytes rsn(std::initializer_list<std::uint8_t> akms) {
  // In order: version 1, the group cipher, a count of one and the pairwise cipher, then the number
  // of key management suites. Counts are two bytes, low byte first, so rsn({8, 2}) writes 02 00
  // followed by two four-byte suites.
  Bytes body{0x01,
             0x00,
             0x00,
             0x0f,
             0xac,
             0x04,
             0x01,
             0x00,
             0x00,
             0x0f,
             0xac,
             0x04,
             static_cast<std::uint8_t>(akms.size()),
             0x00};
  for (std::uint8_t akm : akms) body.insert(body.end(), {0x00, 0x0f, 0xac, akm});
  // Two bytes of RSN capabilities close the body, which makes it 20 bytes long for a single suite.
  body.insert(body.end(), {0x00, 0x00});
  return element(48, body);
}

Bytes wpa(std::uint8_t akm) {
  // WPA has no element id of its own: it uses the vendor id 221 and is told apart by the leading
  // 00-50-F2 and type 1. The one suite that varies is the key management type at the very end.
  return element(221, {0x00, 0x50, 0xf2, 0x01, 0x01, 0x00, 0x00, 0x50, 0xf2, 0x02, 0x01,
                       0x00, 0x00, 0x50, 0xf2, 0x02, 0x01, 0x00, 0x00, 0x50, 0xf2, akm});
}

Bytes concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

Bytes interfaceMessage(std::uint32_t frequency, std::uint32_t width,
                       const std::string& name = "wlp2s0") {
  AttributeSet a;
  a.u32(NL80211_ATTR_IFINDEX, 3)
      .text(NL80211_ATTR_IFNAME, name)
      .u32(NL80211_ATTR_IFTYPE, NL80211_IFTYPE_STATION);
  a.u32(NL80211_ATTR_WIPHY_FREQ, frequency).u32(NL80211_ATTR_CHANNEL_WIDTH, width);
  // The SSID goes in as raw bytes without a terminating NUL.
  a.data(NL80211_ATTR_SSID, Bytes{'J', 'u', 'd', 'g', 'e', 's'});
  return a.bytes();
}

Bytes stationMessage(std::int8_t signal, std::uint32_t bitrate, int modeAttribute) {
  AttributeSet a;
  a.u32(NL80211_ATTR_IFINDEX, 3).data(NL80211_ATTR_MAC, kAccessPoint);
  // The signal is a signed dBm value in an unsigned byte: -52 is sent as 204, and the decoder has
  // to turn it back.
  a.begin(NL80211_ATTR_STA_INFO).u8(NL80211_STA_INFO_SIGNAL, static_cast<std::uint8_t>(signal));
  // The rate is in units of 100 kbit/s, so 1444 means 144.4 Mbit/s.
  a.begin(NL80211_STA_INFO_TX_BITRATE).u32(NL80211_RATE_INFO_BITRATE32, bitrate);
  // The attribute's type tells the Wi-Fi generation, for example MCS or VHT_MCS; a negative
  // argument leaves it out.
  if (modeAttribute >= 0) a.u8(modeAttribute, 7);
  // Closes the rate nest first and then the station nest around it.
  a.end().end();
  return a.bytes();
}

Bytes surveyMessage(std::uint32_t frequency, std::optional<std::int8_t> noise, bool inUse) {
  AttributeSet a;
  a.u32(NL80211_ATTR_IFINDEX, 3)
      .begin(NL80211_ATTR_SURVEY_INFO)
      .u32(NL80211_SURVEY_INFO_FREQUENCY, frequency);
  // A driver that measures no noise leaves the attribute out, which differs from sending zero.
  if (noise) a.u8(NL80211_SURVEY_INFO_NOISE, static_cast<std::uint8_t>(*noise));
  // A flag has no payload: its presence alone marks the channel in use.
  if (inUse) a.flag(NL80211_SURVEY_INFO_IN_USE);
  a.end();
  return a.bytes();
}

Bytes bssMessage(const Bytes& bssid, std::uint32_t frequency, std::int32_t signalMbm,
                 const Bytes& elements, bool associated = false,
                 std::uint16_t capability = 0x0431) {
  AttributeSet a;
  a.u32(NL80211_ATTR_IFINDEX, 3).begin(NL80211_ATTR_BSS);
  a.data(NL80211_BSS_BSSID, bssid).u32(NL80211_BSS_FREQUENCY, frequency);
  // Scan signals are in hundredths of a dBm, so -6100 is -61 dBm; the negative number travels as
  // its 32-bit two's complement.
  a.u32(NL80211_BSS_SIGNAL_MBM, static_cast<std::uint32_t>(signalMbm));
  // The default capability, 0x0431, includes the privacy bit 0x0010.
  a.u16(NL80211_BSS_CAPABILITY, capability).data(NL80211_BSS_INFORMATION_ELEMENTS, elements);
  if (associated) a.u32(NL80211_BSS_STATUS, NL80211_BSS_STATUS_ASSOCIATED);
  a.end();
  return a.bytes();
}

Bytes countryMessage(const std::string& alpha2) {
  AttributeSet a;
  a.text(NL80211_ATTR_REG_ALPHA2, alpha2);
  return a.bytes();
}

TEST(Nl80211Decoding, ReadsAnInterface) {
  const auto interface = decodeInterface(interfaceMessage(2437, NL80211_CHAN_WIDTH_20));
  ASSERT_TRUE(interface);
  EXPECT_EQ(*interface, (Nl80211Interface{.index = 3,
                                          .name = "wlp2s0",
                                          .type = NL80211_IFTYPE_STATION,
                                          .frequency = 2437,
                                          .width = NL80211_CHAN_WIDTH_20,
                                          .ssid = "Judges"}));
  // This message has a name but neither an index nor a type, and that is not enough for an
  // interface.
  AttributeSet nameless;
  nameless.text(NL80211_ATTR_IFNAME, "wlp2s0");
  EXPECT_FALSE(decodeInterface(nameless.bytes()));
  // Two bytes are shorter than the four-byte attribute header.
  EXPECT_FALSE(decodeInterface(Bytes{0x01, 0x02}));
  EXPECT_FALSE(decodeInterface({}));
}

TEST(Nl80211Decoding, A24GHzLinkWithNoise) {
  const auto interface = *decodeInterface(interfaceMessage(2437, NL80211_CHAN_WIDTH_20));
  const std::vector<Nl80211Station> stations{
      *decodeStation(stationMessage(-52, 1444, NL80211_RATE_INFO_MCS))};
  // Only the survey entry in use supplies the noise: the link gets -91 and not the -95 of the
  // other channel.
  const std::vector<Nl80211Survey> survey{*decodeSurvey(surveyMessage(2412, -95, false)),
                                          *decodeSurvey(surveyMessage(2437, -91, true))};
  // The associated entry supplies the BSSID and the security. Its own signal of -53 gives way to
  // the station's -52, the value expected below.
  const std::vector<Nl80211Bss> scan{
      *decodeBss(
          bssMessage({0x10, 0, 0, 0, 0, 1}, 2412, -6100, concat({ssid("Neighbour"), rsn({2})}))),
      *decodeBss(bssMessage(kAccessPoint, 2437, -5300, concat({ssid("Judges"), rsn({2})}), true)),
  };
  const WifiLinkValues link =
      linkValues(interface, true, stations, survey, scan, decodeCountry(countryMessage("DE")));
  // Channel 6 comes from (2437 - 2407) / 5. The two codes after it are the band, 1 for 2.4 GHz,
  // and the width, 1 for 20 MHz.
  EXPECT_EQ(link, (WifiLinkValues{.powerOn = true,
                                  .channel = WifiChannelValues{6, 1, 1},
                                  .rssi = -52,
                                  .noise = -91,
                                  .transmitRate = 144.4,
                                  .phyMode = 4,
                                  .security = 4,
                                  .interfaceName = "wlp2s0",
                                  .ssid = "Judges",
                                  .bssid = "a4:2b:8c:10:22:3e",
                                  .countryCode = "DE"}));
  const WiFiReading reading = Radio::wifiReading(link);
  EXPECT_EQ(reading.label(), "2.4 GHz \u00B7 Ch 6");
  EXPECT_EQ(reading.noise, -91);
  // The signal minus the noise: -52 - (-91) = 39.
  EXPECT_EQ(reading.snr(), 39);
  EXPECT_EQ(reading.phy, "802.11n");
  EXPECT_EQ(reading.security, "WPA2 Personal");
  EXPECT_EQ(reading.width, 20);
}

TEST(Nl80211Decoding, A5GHzLinkWithoutNoise) {
  const auto interface = *decodeInterface(interfaceMessage(5180, NL80211_CHAN_WIDTH_80));
  const std::vector<Nl80211Station> stations{
      *decodeStation(stationMessage(-61, 8667, NL80211_RATE_INFO_VHT_MCS))};
  const std::vector<Nl80211Survey> survey{*decodeSurvey(surveyMessage(5180, std::nullopt, true))};
  const std::vector<Nl80211Bss> scan{*decodeBss(
      bssMessage(kAccessPoint, 5180, -6000, concat({ssid("Judges"), rsn({8, 2})}), true))};
  // Country "00" is the world-wide default and names no country, so the reading has none. The
  // survey entry is in use but carries no noise, so that stays empty as well.
  const WiFiReading reading = Radio::wifiReading(
      linkValues(interface, true, stations, survey, scan, decodeCountry(countryMessage("00"))));
  EXPECT_EQ(reading.label(), "5 GHz \u00B7 Ch 36");
  EXPECT_EQ(reading.signal, -61);
  EXPECT_EQ(reading.noise, std::nullopt);
  EXPECT_EQ(reading.width, 80);
  EXPECT_EQ(reading.rate, 866.7);
  EXPECT_EQ(reading.phy, "802.11ac");
  EXPECT_EQ(reading.security, "WPA3 transition");
  EXPECT_EQ(reading.country, std::nullopt);
  EXPECT_EQ(reading.bssid, "a4:2b:8c:10:22:3e");
}

TEST(Nl80211Decoding, AnInterfaceThatIsDownIsWifiOff) {
  const auto interface = *decodeInterface(interfaceMessage(2437, NL80211_CHAN_WIDTH_20));
  // The interface still carries a frequency, but the power flag being false decides the label.
  const WiFiReading reading =
      Radio::wifiReading(linkValues(interface, false, {}, {}, {}, std::nullopt));
  EXPECT_EQ(reading.label(), "Wi-Fi off");
  // An interface that is up but reports no frequency is on without a channel, which has to read
  // differently from off.
  AttributeSet idle;
  idle.u32(NL80211_ATTR_IFINDEX, 3)
      .text(NL80211_ATTR_IFNAME, "wlp2s0")
      .u32(NL80211_ATTR_IFTYPE, NL80211_IFTYPE_STATION);
  EXPECT_EQ(
      Radio::wifiReading(linkValues(*decodeInterface(idle.bytes()), true, {}, {}, {}, std::nullopt))
          .label(),
      "No channel reported");
}

TEST(Nl80211Decoding, ScanResultsOnSeveralChannelsMakeTheSurvey) {
  std::vector<Nl80211Bss> scan;
  for (const Bytes& message :
       {bssMessage({2, 0, 0, 0, 0, 1}, 2412, -6100, ssid("Cafe")),
        bssMessage({2, 0, 0, 0, 0, 2}, 2437, -4800, concat({ssid("Judges"), rsn({2})}), true),
        bssMessage({2, 0, 0, 0, 0, 3}, 2437, -7049, ssid("Guest")),
        bssMessage({2, 0, 0, 0, 0, 4}, 2462, -5500, ssid("")),               // hidden
        bssMessage({2, 0, 0, 0, 0, 5}, 2462, -5600, element(0, {0, 0, 0})),  // hidden
        bssMessage({2, 0, 0, 0, 0, 6}, 5180, -4000, ssid("Fast")),
        bssMessage({2, 0, 0, 0, 0, 7}, 2484, -8000, ssid("Far"))}) {
    scan.push_back(*decodeBss(message));
  }
  const std::vector<WifiNetworkValues> networks = scanNetworks(scan);
  // Seven results less the two hidden ones, in the order of the scan.
  ASSERT_EQ(networks.size(), 5u);
  // Guest's -70.49 dBm becomes -70. The width code is 0 here, unlike in the link.
  EXPECT_EQ(networks[2], (WifiNetworkValues{WifiChannelValues{6, 1, 0}, -70}));
  EXPECT_EQ(networks[3], (WifiNetworkValues{WifiChannelValues{36, 2, 0}, -40}));
  // Each entry is a channel, its number of networks and the strongest signal: channel 6 has -48
  // and -70, so 2 and -48. Channel 36 is left out as 5 GHz, and channel 11 held only hidden
  // networks.
  EXPECT_EQ(Radio::summarizeChannels(networks),
            (std::vector<WiFiChannelSummary>{{1, 1, -61}, {6, 2, -48}, {14, 1, -80}}));
}

TEST(Nl80211Decoding, TellsTheSecurityFromTheElements) {
  // The codes are those Radio turns into labels. An RSN and a WPA element together give a mixed
  // code: 4 for RSN alone, 2 for WPA alone, 3 for both. An unknown suite gives -1, no security
  // element gives 0, and a vendor element counts by its leading bytes, not by id 221 alone.
  const std::pair<Bytes, long long> cases[] = {
      {concat({ssid("a"), rsn({2})}), 4},
      {concat({ssid("a"), rsn({6})}), 4},
      {concat({ssid("a"), rsn({8})}), 11},
      {concat({ssid("a"), rsn({2, 8})}), 13},
      {concat({ssid("a"), rsn({1})}), 9},
      {concat({ssid("a"), rsn({12})}), 12},
      {concat({ssid("a"), rsn({18})}), 14},
      {concat({ssid("a"), rsn({2}), wpa(2)}), 3},
      {concat({ssid("a"), rsn({1}), wpa(1)}), 8},
      {concat({ssid("a"), wpa(2)}), 2},
      {concat({ssid("a"), wpa(1)}), 7},
      {concat({ssid("a"), rsn({99})}), -1},
      {concat({ssid("a"), element(221, {0x50, 0x6f, 0x9a, 0x1c, 0x00})}), 15},
      // An RSN element that stops after its group cipher means 802.1X.
      {concat({ssid("a"), element(48, {0x01, 0x00, 0x00, 0x0f, 0xac, 0x04})}), 9},
      {ssid("a"), 0},
  };
  // The capability is 0 here, so the elements alone decide.
  for (const auto& [elements, code] : cases) EXPECT_EQ(securityCode(elements, 0), code);
  EXPECT_EQ(securityCode(ssid("a"), 0x0010), 1);  // privacy without RSN or WPA: WEP
  // A truncated element ends the list; what came before still counts.
  Bytes truncated = concat({ssid("Judges"), rsn({8})});
  // This element announces 40 bytes but only one follows.
  truncated.insert(truncated.end(), {48, 40, 0x01});
  EXPECT_EQ(securityCode(truncated, 0), 11);
  EXPECT_EQ(ssidOf(truncated), "Judges");
  // Valid UTF-8 is kept as it is; in the next check the stray 0xFF becomes a replacement
  // character.
  EXPECT_EQ(ssidOf(concat({ssid("Caf\xC3\xA9"), rsn({2})})), "Caf\u00E9");
  EXPECT_EQ(ssidOf(ssid("A\xFF")), "A\uFFFD");
}

TEST(Nl80211Decoding, MapsFrequenciesToChannelsAndBands) {
  // 2484 and 5935 don't follow the spacing of their bands: by five-megahertz steps 2484 would not
  // be a channel number at all. 2413 lies between channels and 58320 outside the three bands, so
  // neither has a channel.
  const std::pair<std::uint32_t, std::optional<WifiChannelValues>> cases[] = {
      {2412, WifiChannelValues{1, 1, 0}},
      {2472, WifiChannelValues{13, 1, 0}},
      {2484, WifiChannelValues{14, 1, 0}},
      {5180, WifiChannelValues{36, 2, 0}},
      {5825, WifiChannelValues{165, 2, 0}},
      {5935, WifiChannelValues{2, 3, 0}},
      {5955, WifiChannelValues{1, 3, 0}},
      {7115, WifiChannelValues{233, 3, 0}},
      {2413, std::nullopt},
      {58320, std::nullopt},
      {0, std::nullopt},
  };
  for (const auto& [frequency, channel] : cases)
    EXPECT_EQ(channelOf(frequency), channel) << frequency;
  // Without a width argument the code is 0, as in the table above; 40 MHz gives 2.
  EXPECT_EQ(channelOf(2437, NL80211_CHAN_WIDTH_40)->width, 2);
  EXPECT_EQ(widthCode(NL80211_CHAN_WIDTH_20_NOHT), 1);
  EXPECT_EQ(widthCode(NL80211_CHAN_WIDTH_160), 4);
  EXPECT_EQ(widthCode(NL80211_CHAN_WIDTH_80P80), 4);
  // 320 MHz has no code of its own and falls back to 0, while 160 and 80+80 share 4.
  EXPECT_EQ(widthCode(NL80211_CHAN_WIDTH_320), 0);
  EXPECT_EQ(phyMode(RateMode::he, 3), 6);
  EXPECT_EQ(phyMode(RateMode::eht, 2), 7);
  // A legacy rate doesn't tell the generation by itself, so the band decides: 3 on 2.4 GHz and 1
  // on 5 GHz. With no rate mode the code is 0.
  EXPECT_EQ(phyMode(RateMode::legacy, 1), 3);
  EXPECT_EQ(phyMode(RateMode::legacy, 2), 1);
  EXPECT_EQ(phyMode(std::nullopt, 1), 0);
}

TEST(Nl80211Decoding, ChoosesAStationInterfaceThatIsUp) {
  const Nl80211Interface ap{.index = 2, .name = "ap0", .type = NL80211_IFTYPE_AP};
  const Nl80211Interface first{.index = 3, .name = "wlan0", .type = NL80211_IFTYPE_STATION};
  const Nl80211Interface second{.index = 4, .name = "wlan1", .type = NL80211_IFTYPE_STATION};
  // Makes a test for "is up" that is true for one name only; the inner lambda keeps its own copy
  // of the name, since the parameter is gone once this returns.
  const auto upIs = [](std::string name) {
    return [name](const Nl80211Interface& i) { return i.name == name; };
  };
  EXPECT_EQ(chooseInterface({ap, first, second}, upIs("wlan1")), second);
  // With no station interface up, the first one in the list is the fallback.
  EXPECT_EQ(chooseInterface({ap, first, second}, upIs("none")), first);
  // An access point is not chosen even when it is the only interface and is up.
  EXPECT_EQ(chooseInterface({ap}, upIs("ap0")), std::nullopt);
  EXPECT_EQ(chooseInterface({}, upIs("wlan0")), std::nullopt);
}

// On any machine: an interface that does not exist gives the empty reading and the survey's
// own failure.
TEST(Nl80211Wifi, NoWirelessInterfaceGivesTheEmptyReading) {
  Nl80211Wifi wifi(Nl80211Options{.interfaceName = "veltrow-none0"});
  EXPECT_EQ(wifi.link(), std::nullopt);
  RadioSeams seams;
  seams.wifi = &wifi;
  // A link without a value has to become exactly the default reading, not one with some fields
  // set.
  EXPECT_EQ(Radio::wifi(seams), WiFiReading{});
  EXPECT_EQ(Radio::wifi(seams).label(), "Unavailable");
  // std::get throws if the scan returned networks instead of an error, which also fails the test.
  EXPECT_EQ(std::get<WifiError>(wifi.scan()),
            (WifiError{"nl80211", ENODEV, "No Wi-Fi interface was found."}));
  // Radio::survey puts advice for the operator in place of the technical description above.
  EXPECT_EQ(std::get<WifiError>(Radio::survey(seams)).description,
            "Turn Wi-Fi on to survey nearby channels.");
}

}  // namespace
}  // namespace veltrow
