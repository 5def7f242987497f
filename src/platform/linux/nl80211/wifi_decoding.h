#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/bytes.h"
#include "seams/wifi_interface.h"

namespace veltrow {

// Decoding of nl80211 answers, apart from the netlink I/O: each `decode…` takes the attributes
// of one message (the bytes after its generic netlink header, a run of netlink attributes) and
// gives none when the attributes the record needs are missing or malformed. The rules that
// turn them into the platform's codes live here too; the core maps the codes to texts.

// NL80211_CMD_GET_INTERFACE
struct Nl80211Interface {
  std::uint32_t index = 0;
  std::string name;                        // "wlp2s0"
  std::uint32_t type = 0;                  // NL80211_IFTYPE_*
  std::optional<std::uint32_t> frequency;  // MHz of the channel in use
  std::optional<std::uint32_t> width;      // NL80211_CHAN_WIDTH_*
  std::optional<std::string> ssid;         // of the network joined

  bool operator==(const Nl80211Interface&) const = default;
};
std::optional<Nl80211Interface> decodeInterface(const Bytes& attributes);

// The radio generation of a transmit rate.
enum class RateMode { legacy, ht, vht, he, eht };

// NL80211_CMD_GET_STATION: in station mode, the access point.
struct Nl80211Station {
  std::string mac;                  // "a4:2b:8c:10:22:3e"
  std::optional<int> signal;        // dBm
  std::optional<double> txBitrate;  // Mbit/s
  std::optional<RateMode> txMode;   // known when the transmit rate is

  bool operator==(const Nl80211Station&) const = default;
};
std::optional<Nl80211Station> decodeStation(const Bytes& attributes);

// NL80211_CMD_GET_SURVEY: one channel.
struct Nl80211Survey {
  std::uint32_t frequency = 0;  // MHz
  std::optional<int> noise;     // dBm
  bool inUse = false;

  bool operator==(const Nl80211Survey&) const = default;
};
std::optional<Nl80211Survey> decodeSurvey(const Bytes& attributes);

// NL80211_CMD_GET_SCAN: one cached BSS.
struct Nl80211Bss {
  std::string bssid;
  std::uint32_t frequency = 0;          // MHz
  std::optional<int> signalMbm;         // 1/100 dBm
  std::optional<std::uint32_t> status;  // NL80211_BSS_STATUS_*; present for the BSS joined
  std::uint16_t capability = 0;         // the capability field; bit 4 is privacy
  Bytes elements;                       // the information elements

  bool associated() const;
  bool operator==(const Nl80211Bss&) const = default;
};
std::optional<Nl80211Bss> decodeBss(const Bytes& attributes);

// NL80211_CMD_GET_REG: the country, "DE"; none for the world domain "00" and anything that is
// not two letters.
std::optional<std::string> decodeCountry(const Bytes& attributes);

// A frequency as the platform's channel: 2412–2472 MHz is channel (f − 2407) / 5 and 2484 MHz
// channel 14 on 2.4 GHz (band 1); 5150–5895 MHz is (f − 5000) / 5 on 5 GHz (band 2); 5955–7115
// MHz is (f − 5950) / 5 and 5935 MHz channel 2 on 6 GHz (band 3). `width` is an
// NL80211_CHAN_WIDTH_* value. None for other frequencies.
std::optional<WifiChannelValues> channelOf(std::uint32_t frequency,
                                           std::optional<std::uint32_t> width = std::nullopt);
// NL80211_CHAN_WIDTH_* as the platform's width code: 20 MHz 1, 40 MHz 2, 80 MHz 3, 160 and
// 80+80 MHz 4, others 0 (unknown).
long long widthCode(std::uint32_t width);
// The platform's radio mode: 802.11be 7, ax 6, ac 5, n 4; a legacy rate is 802.11a (1) on
// 5 and 6 GHz and 802.11g (3) on 2.4 GHz. 0 without a rate.
long long phyMode(std::optional<RateMode> mode, long long band);

// The platform's security code from a BSS's information elements: the RSN element's key
// management (SAE → WPA3 Personal 11, PSK with SAE → WPA3 transition 13, PSK → WPA2 Personal 4,
// with a WPA element too → WPA Personal mixed 3, 802.1X → WPA2 Enterprise 9 or with WPA
// Enterprise mixed 8, Suite B → WPA3 Enterprise 12, OWE → Enhanced Open 14), a WPA element
// alone (WPA Personal 2, WPA Enterprise 7), an open BSS with the OWE transition element →
// Enhanced Open transition 15, the privacy bit alone → WEP 1, nothing → Open 0. −1 when the
// key management is of no known kind.
long long securityCode(const Bytes& elements, std::uint16_t capability);
// The SSID element; none when absent, empty or all zero bytes (a hidden network). Invalid
// UTF-8 is repaired with U+FFFD.
std::optional<std::string> ssidOf(const Bytes& elements);

// The current link: the interface's channel, the station's signal and rate (the access point
// is the station of a managed interface), the noise of the channel in use from the survey, and
// the SSID, BSSID and security of the BSS joined. `up` is the interface's IFF_UP.
WifiLinkValues linkValues(const Nl80211Interface& interface, bool up,
                          const std::vector<Nl80211Station>& stations,
                          const std::vector<Nl80211Survey>& survey,
                          const std::vector<Nl80211Bss>& scan,
                          const std::optional<std::string>& country);

// The networks of a scan, hidden ones left out, signal in whole dBm.
std::vector<WifiNetworkValues> scanNetworks(const std::vector<Nl80211Bss>& scan);

// The interface to report: the first station interface that is up, else the first station
// interface; none without one. `up` tells an interface's state by its index.
std::optional<Nl80211Interface> chooseInterface(
    const std::vector<Nl80211Interface>& interfaces,
    const std::function<bool(const Nl80211Interface&)>& up);

}  // namespace veltrow
