/*
 * Turns the attributes of nl80211 messages into records, and the records into the platform's
 * channel, radio mode and security codes. The decoders index a copy of the message with libnl's
 * parser, check payload lengths before reading numbers, and give none when a required attribute is
 * missing. `linkValues` and `scanNetworks` then combine the records, walking a BSS's information
 * elements for its name and, for the link, its security. Nothing here does I/O or keeps state
 * between calls: whether an interface is up comes in as a flag or a callback.
 */
#include "platform/linux/nl80211/wifi_decoding.h"

#include <fmt/format.h>
#include <linux/nl80211.h>
#include <netlink/attr.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>

#include "model/utf8.h"

namespace veltrow {
namespace {

constexpr std::uint8_t kSsidElement = 0;
constexpr std::uint8_t kRsnElement = 48;
constexpr std::uint8_t kVendorElement = 221;
constexpr std::uint16_t kPrivacy = 0x0010;

// The parsed top-level attributes of one message; `nla_parse` needs them writable and aligned,
// so they are copied into storage of their own.
template <int Max>
class Attributes {
 public:
  // Rounds up to whole 32-bit words, so 5 bytes take (5 + 3) / 4 = 2 words. The word type gives
  // the alignment, and the parser gets the true byte count, so the padding is not read as an
  // attribute.
  explicit Attributes(const Bytes& bytes) : storage_((bytes.size() + 3) / 4, 0) {
    std::copy(bytes.begin(), bytes.end(), reinterpret_cast<std::uint8_t*>(storage_.data()));
    ok_ = nla_parse(table_.data(), Max, reinterpret_cast<nlattr*>(storage_.data()),
                    static_cast<int>(bytes.size()), nullptr) == 0;
  }
  bool ok() const { return ok_; }
  // Null for an absent attribute, a failed parse or a type above `Max`, so callers need to test
  // only the pointer.
  nlattr* operator[](int type) const { return ok_ && type <= Max ? table_[type] : nullptr; }

 private:
  // The pointers in `table_` lead into this storage, so the object must outlive each attribute
  // taken from it.
  std::vector<std::uint32_t> storage_;
  std::array<nlattr*, Max + 1> table_{};
  bool ok_ = false;
};

// A null `nested` gives false, so a lookup can be passed in unchecked.
template <int Max>
bool parseNested(std::array<nlattr*, Max + 1>& table, nlattr* nested) {
  return nested && nla_parse_nested(table.data(), Max, nested, nullptr) == 0;
}

// libnl's getters read the payload without checking its size, hence the length test first.
std::optional<std::uint32_t> u32(nlattr* a) {
  if (!a || nla_len(a) < 4) return std::nullopt;
  return nla_get_u32(a);
}
// The signed value travels in an unsigned byte: 0xC4 is 196 and becomes -60.
std::optional<int> s8(nlattr* a) {
  if (!a || nla_len(a) < 1) return std::nullopt;
  return static_cast<std::int8_t>(nla_get_u8(a));
}

Bytes bytesOf(nlattr* a) {
  if (!a) return {};
  const auto* data = static_cast<const std::uint8_t*>(nla_data(a));
  return Bytes(data, data + nla_len(a));
}

// Empty unless the address has exactly six bytes. Station and BSS addresses both pass through
// here, so `linkValues` can compare them as text.
std::string macText(nlattr* a) {
  const Bytes b = bytesOf(a);
  if (b.size() != 6) return {};
  return fmt::format("{:02x}:{:02x}:{:02x}:{:02x}:{:02x}:{:02x}", b[0], b[1], b[2], b[3], b[4],
                     b[5]);
}

std::optional<std::string> ssidText(const Bytes& raw) {
  if (raw.empty() || std::all_of(raw.begin(), raw.end(), [](std::uint8_t b) { return b == 0; })) {
    return std::nullopt;
  }
  return decodeUTF8(std::string_view(reinterpret_cast<const char*>(raw.data()), raw.size()));
}

// The information elements, id → body; the first of each id counts.
struct Element {
  std::uint8_t id;
  Bytes body;
};

// Each element is an id byte, a length byte and the body. For 00 03 61 62 63 30 the first element
// has id 0 and the body "abc", then `i` is 5 and the lone last byte ends the loop. Elements ahead
// of a truncated one are kept.
std::vector<Element> elementsOf(const Bytes& bytes) {
  std::vector<Element> out;
  std::size_t i = 0;
  while (i + 2 <= bytes.size()) {
    const std::uint8_t id = bytes[i];
    const std::size_t length = bytes[i + 1];
    if (i + 2 + length > bytes.size()) break;  // truncated: the rest cannot be trusted
    out.push_back(Element{id, Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(i + 2),
                                    bytes.begin() + static_cast<std::ptrdiff_t>(i + 2 + length))});
    i += 2 + length;
  }
  return out;
}

// A suite list as "OUI:type" numbers, from a (count, suites) block at `at`; advances `at`.
std::vector<std::uint32_t> suites(const Bytes& body, std::size_t& at) {
  std::vector<std::uint32_t> out;
  if (at + 2 > body.size()) return out;
  // The count is little-endian, so 02 00 is 2, while each suite below is packed with its first
  // byte highest: 00 0F AC 02 becomes 0x000FAC02.
  const std::size_t count = body[at] | (body[at + 1] << 8);
  at += 2;
  // The second condition holds when the count promises more suites than the body has: only whole
  // suites are read.
  for (std::size_t k = 0; k < count && at + 4 <= body.size(); ++k, at += 4) {
    out.push_back((static_cast<std::uint32_t>(body[at]) << 24) | (body[at + 1] << 16) |
                  (body[at + 2] << 8) | body[at + 3]);
  }
  return out;
}

// Suites under the 802.11 OUI 00-0F-AC; `rsnSuite(2)`, pre-shared key, is 0x000FAC02.
constexpr std::uint32_t rsnSuite(std::uint8_t type) {
  return 0x000FAC00u | type;
}
// The same packing under the OUI of the WPA vendor element. `wpaSuite(1)` serves twice in
// `securityCode`: as the 802.1X suite and as the OUI and type that open the element itself.
constexpr std::uint32_t wpaSuite(std::uint8_t type) {
  return 0x0050F200u | type;
}

// The key management suites of an RSN element (after its version and group cipher, and the
// pairwise ciphers). A missing list means 802.1X.
std::vector<std::uint32_t> rsnKeyManagement(const Bytes& body, std::size_t header) {
  std::size_t at = header;  // version (2) and group cipher (4)
  // A body too short for its fixed part gives an empty list, which `securityCode` reports as -1,
  // not as an open network.
  if (at > body.size()) return {};
  if (at == body.size()) return {rsnSuite(1)};
  // Called only to move `at` past the list. With one cipher `at` goes from 6 to 6 + 2 + 4 = 12,
  // where the key management count begins.
  suites(body, at);  // pairwise ciphers
  if (at >= body.size()) return {rsnSuite(1)};
  return suites(body, at);
}

bool anyOf(const std::vector<std::uint32_t>& list, std::initializer_list<std::uint32_t> wanted) {
  return std::any_of(list.begin(), list.end(), [&](std::uint32_t s) {
    return std::find(wanted.begin(), wanted.end(), s) != wanted.end();
  });
}

}  // namespace

// Being merely authenticated does not count as joined; a joined ad hoc network does.
bool Nl80211Bss::associated() const {
  return status &&
         (*status == NL80211_BSS_STATUS_ASSOCIATED || *status == NL80211_BSS_STATUS_IBSS_JOINED);
}

std::optional<Nl80211Interface> decodeInterface(const Bytes& attributes) {
  const Attributes<NL80211_ATTR_MAX> a(attributes);
  // The index is required because the later requests address the interface by it.
  const auto index = u32(a[NL80211_ATTR_IFINDEX]);
  if (!a.ok() || !index) return std::nullopt;
  Nl80211Interface out;
  out.index = *index;
  if (nlattr* name = a[NL80211_ATTR_IFNAME]) {
    // The attribute's length bounds the search for the terminator, so the name is read correctly
    // with or without one.
    out.name = std::string(
        static_cast<const char*>(nla_data(name)),
        strnlen(static_cast<const char*>(nla_data(name)), static_cast<std::size_t>(nla_len(name))));
  }
  // An interface without a type is kept as unspecified, and `chooseInterface` then passes over it.
  out.type = u32(a[NL80211_ATTR_IFTYPE]).value_or(NL80211_IFTYPE_UNSPECIFIED);
  out.frequency = u32(a[NL80211_ATTR_WIPHY_FREQ]);
  out.width = u32(a[NL80211_ATTR_CHANNEL_WIDTH]);
  if (nlattr* ssid = a[NL80211_ATTR_SSID]) out.ssid = ssidText(bytesOf(ssid));
  return out;
}

std::optional<Nl80211Station> decodeStation(const Bytes& attributes) {
  const Attributes<NL80211_ATTR_MAX> a(attributes);
  std::array<nlattr*, NL80211_STA_INFO_MAX + 1> info{};
  if (!a.ok() || !parseNested<NL80211_STA_INFO_MAX>(info, a[NL80211_ATTR_STA_INFO]))
    return std::nullopt;
  Nl80211Station out;
  out.mac = macText(a[NL80211_ATTR_MAC]);
  out.signal = s8(info[NL80211_STA_INFO_SIGNAL]);
  // The averaged signal stands in when there is no figure for the last frame.
  if (!out.signal) out.signal = s8(info[NL80211_STA_INFO_SIGNAL_AVG]);
  std::array<nlattr*, NL80211_RATE_INFO_MAX + 1> rate{};
  if (parseNested<NL80211_RATE_INFO_MAX>(rate, info[NL80211_STA_INFO_TX_BITRATE])) {
    // Rates count in units of 100 kbit/s, so 8667 is 866.7 Mbit/s. The 32-bit attribute goes first
    // because the 16-bit one ends at 6553.5 Mbit/s.
    std::optional<std::uint32_t> hundredKbits = u32(rate[NL80211_RATE_INFO_BITRATE32]);
    if (!hundredKbits && rate[NL80211_RATE_INFO_BITRATE] &&
        nla_len(rate[NL80211_RATE_INFO_BITRATE]) >= 2) {
      hundredKbits = nla_get_u16(rate[NL80211_RATE_INFO_BITRATE]);
    }
    // A rate of zero counts as unknown and leaves `txBitrate` unset.
    if (hundredKbits && *hundredKbits > 0) out.txBitrate = *hundredKbits / 10.0;
    // The generation follows from which MCS attribute is present, newest first. Without one the
    // rate is legacy, but only if there is a rate at all; otherwise the mode stays unset.
    if (rate[NL80211_RATE_INFO_EHT_MCS]) {
      out.txMode = RateMode::eht;
    } else if (rate[NL80211_RATE_INFO_HE_MCS]) {
      out.txMode = RateMode::he;
    } else if (rate[NL80211_RATE_INFO_VHT_MCS]) {
      out.txMode = RateMode::vht;
    } else if (rate[NL80211_RATE_INFO_MCS]) {
      out.txMode = RateMode::ht;
    } else if (out.txBitrate) {
      out.txMode = RateMode::legacy;
    }
  }
  return out;
}

std::optional<Nl80211Survey> decodeSurvey(const Bytes& attributes) {
  const Attributes<NL80211_ATTR_MAX> a(attributes);
  std::array<nlattr*, NL80211_SURVEY_INFO_MAX + 1> info{};
  if (!a.ok() || !parseNested<NL80211_SURVEY_INFO_MAX>(info, a[NL80211_ATTR_SURVEY_INFO])) {
    return std::nullopt;
  }
  const auto frequency = u32(info[NL80211_SURVEY_INFO_FREQUENCY]);
  if (!frequency) return std::nullopt;
  // In-use is a flag attribute: its presence is the value. A channel without a noise figure is
  // still kept.
  return Nl80211Survey{*frequency, s8(info[NL80211_SURVEY_INFO_NOISE]),
                       info[NL80211_SURVEY_INFO_IN_USE] != nullptr};
}

std::optional<Nl80211Bss> decodeBss(const Bytes& attributes) {
  const Attributes<NL80211_ATTR_MAX> a(attributes);
  std::array<nlattr*, NL80211_BSS_MAX + 1> bss{};
  if (!a.ok() || !parseNested<NL80211_BSS_MAX>(bss, a[NL80211_ATTR_BSS])) return std::nullopt;
  const auto frequency = u32(bss[NL80211_BSS_FREQUENCY]);
  if (!frequency) return std::nullopt;
  Nl80211Bss out;
  out.bssid = macText(bss[NL80211_BSS_BSSID]);
  out.frequency = *frequency;
  if (nlattr* signal = bss[NL80211_BSS_SIGNAL_MBM]; signal && nla_len(signal) >= 4) {
    // The value is signed but read as unsigned: 0xFFFFE890 becomes -6000, which is -60 dBm.
    out.signalMbm = static_cast<std::int32_t>(nla_get_u32(signal));
  }
  out.status = u32(bss[NL80211_BSS_STATUS]);
  if (nlattr* capability = bss[NL80211_BSS_CAPABILITY]; capability && nla_len(capability) >= 2) {
    out.capability = nla_get_u16(capability);
  }
  // The probe response's elements; a beacon's when only those were seen.
  nlattr* elements = bss[NL80211_BSS_INFORMATION_ELEMENTS];
  if (!elements) elements = bss[NL80211_BSS_BEACON_IES];
  out.elements = bytesOf(elements);
  return out;
}

std::optional<std::string> decodeCountry(const Bytes& attributes) {
  const Attributes<NL80211_ATTR_MAX> a(attributes);
  nlattr* alpha2 = a[NL80211_ATTR_REG_ALPHA2];
  // Only two letters are needed, so a terminator after them may be there or not; the string below
  // is built from exactly two characters.
  if (!alpha2 || nla_len(alpha2) < 2) return std::nullopt;
  const char* text = static_cast<const char*>(nla_data(alpha2));
  const auto letter = [](char c) { return c >= 'A' && c <= 'Z'; };
  if (!letter(text[0]) || !letter(text[1])) return std::nullopt;
  return std::string(text, 2);
}

long long widthCode(std::uint32_t width) {
  switch (width) {
    case NL80211_CHAN_WIDTH_20_NOHT:
    case NL80211_CHAN_WIDTH_20:
      return 1;
    case NL80211_CHAN_WIDTH_40:
      return 2;
    case NL80211_CHAN_WIDTH_80:
      return 3;
    case NL80211_CHAN_WIDTH_80P80:
    case NL80211_CHAN_WIDTH_160:
      return 4;
    // Widths without a code of their own, such as 5, 10 or 320 MHz, end here.
    default:
      return 0;
  }
}

// 2437 MHz gives (2437 - 2407) / 5 = channel 6, 5180 gives channel 36 and 5955 channel 1 of band
// 3. The remainder tests reject frequencies between channels, which would otherwise be rounded
// down to a neighbour. 2484 and 5935 need branches of their own because they do not fit their
// band's formula. A missing width gives width code 0 and does not affect the channel number.
std::optional<WifiChannelValues> channelOf(std::uint32_t frequency,
                                           std::optional<std::uint32_t> width) {
  WifiChannelValues channel;
  channel.width = width ? widthCode(*width) : 0;
  if (frequency >= 2412 && frequency <= 2472 && (frequency - 2407) % 5 == 0) {
    channel.band = 1;
    channel.number = (frequency - 2407) / 5;
  } else if (frequency == 2484) {
    channel.band = 1;
    channel.number = 14;
  } else if (frequency >= 5150 && frequency <= 5895 && frequency % 5 == 0) {
    channel.band = 2;
    channel.number = (frequency - 5000) / 5;
  } else if (frequency == 5935) {
    channel.band = 3;
    channel.number = 2;
  } else if (frequency >= 5955 && frequency <= 7115 && (frequency - 5950) % 5 == 0) {
    channel.band = 3;
    channel.number = (frequency - 5950) / 5;
  } else {
    return std::nullopt;
  }
  return channel;
}

// The band matters only for legacy rates. `linkValues` passes 0 when the channel is unknown, and a
// legacy rate then gives 1.
long long phyMode(std::optional<RateMode> mode, long long band) {
  if (!mode) return 0;
  switch (*mode) {
    case RateMode::eht:
      return 7;
    case RateMode::he:
      return 6;
    case RateMode::vht:
      return 5;
    case RateMode::ht:
      return 4;
    case RateMode::legacy:
      return band == 1 ? 3 : 1;
  }
  return 0;
}

// Works in two steps: the loop collects what the elements offer, then the tests below rank it. The
// result therefore does not depend on whether the RSN or the WPA element comes first.
long long securityCode(const Bytes& bytes, std::uint16_t capability) {
  std::optional<std::vector<std::uint32_t>> rsn;
  std::optional<std::vector<std::uint32_t>> wpa;
  bool oweTransition = false;
  for (const Element& element : elementsOf(bytes)) {
    const Bytes& body = element.body;
    if (element.id == kRsnElement && !rsn) {
      rsn = rsnKeyManagement(body, 6);
    } else if (element.id == kVendorElement && body.size() >= 4) {
      // OUI and type as one number, in the same packing as the suites.
      const std::uint32_t vendor =
          (static_cast<std::uint32_t>(body[0]) << 24) | (body[1] << 16) | (body[2] << 8) | body[3];
      if (vendor == wpaSuite(1) && !wpa) {
        // The layout of an RSN body moved back by the four bytes of OUI and type, so the pairwise
        // list starts at 10 instead of 6. As there, a body that ends before the key management
        // list means 802.1X.
        std::size_t at = 4 + 2 + 4;  // vendor type, version, group cipher
        if (at <= body.size()) {
          suites(body, at);
          wpa = at < body.size() ? suites(body, at) : std::vector<std::uint32_t>{wpaSuite(1)};
        }
      } else if (vendor == 0x506F9A1Cu) {
        // Only noted here: it decides the code at the end, when neither an RSN nor a WPA element
        // was found.
        oweTransition = true;
      }
    }
  }
  const bool wpaPsk = wpa && anyOf(*wpa, {wpaSuite(2)});
  const bool wpaEap = wpa && anyOf(*wpa, {wpaSuite(1)});
  if (rsn) {
    const bool sae = anyOf(*rsn, {rsnSuite(8), rsnSuite(9), rsnSuite(24), rsnSuite(25)});
    const bool psk = anyOf(*rsn, {rsnSuite(2), rsnSuite(4), rsnSuite(6)});
    const bool suiteB = anyOf(*rsn, {rsnSuite(11), rsnSuite(12), rsnSuite(13)});
    const bool eap = anyOf(*rsn, {rsnSuite(1), rsnSuite(3), rsnSuite(5)});
    if (anyOf(*rsn, {rsnSuite(18)})) return 14;
    // The order of these tests matters, since a BSS may offer several suites. Suites {2, 8} set
    // both `psk` and `sae` and give 13; tested after `sae` alone, they would give 11. Suite 2 by
    // itself gives 4, or 3 when the WPA element offers a pre-shared key as well.
    if (sae && psk) return 13;
    if (sae) return 11;
    if (suiteB) return 12;
    if (psk) return wpaPsk ? 3 : 4;
    if (eap) return wpaEap ? 8 : 9;
    // An RSN element always decides the code, so one with only unknown suites does not fall
    // through to WPA, WEP or open.
    return -1;
  }
  if (wpa) {
    if (wpaPsk) return 2;
    if (wpaEap) return 7;
    return -1;
  }
  if (oweTransition) return 15;
  return (capability & kPrivacy) ? 1 : 0;
}

std::optional<std::string> ssidOf(const Bytes& bytes) {
  for (const Element& element : elementsOf(bytes)) {
    // The first SSID element settles it: if it is hidden, later ones are not looked at.
    if (element.id == kSsidElement) return ssidText(element.body);
  }
  return std::nullopt;
}

WifiLinkValues linkValues(const Nl80211Interface& interface, bool up,
                          const std::vector<Nl80211Station>& stations,
                          const std::vector<Nl80211Survey>& survey,
                          const std::vector<Nl80211Bss>& scan,
                          const std::optional<std::string>& country) {
  WifiLinkValues link;
  link.powerOn = up;
  link.interfaceName = interface.name;
  link.countryCode = country;
  // An interface that is down reports just its name, the country and the power state; the lists
  // are ignored.
  if (!up) return link;

  // The first BSS marked as joined. It stays null when the scan cache holds none, and the steps
  // below then make do with the interface and the station.
  const Nl80211Bss* joined = nullptr;
  for (const Nl80211Bss& bss : scan) {
    if (bss.associated()) {
      joined = &bss;
      break;
    }
  }
  // The interface's own frequency wins, and the joined BSS fills in when the interface reports
  // none. The width comes from the interface either way.
  const std::optional<std::uint32_t> frequency =
      interface.frequency
          ? interface.frequency
          : (joined ? std::optional<std::uint32_t>(joined->frequency) : std::nullopt);
  if (frequency) link.channel = channelOf(*frequency, interface.width);

  // The first station is the default; one whose address equals the joined BSSID replaces it.
  const Nl80211Station* station = stations.empty() ? nullptr : &stations.front();
  if (joined) {
    for (const Nl80211Station& s : stations) {
      if (s.mac == joined->bssid) station = &s;
    }
  }
  if (station) {
    // 0 means no signal here, and the scan fallback below relies on that. The station step must
    // therefore come before the one for the joined BSS.
    link.rssi = station->signal.value_or(0);
    link.transmitRate = station->txBitrate.value_or(0);
    link.phyMode = phyMode(station->txMode, link.channel ? link.channel->band : 0);
    if (!station->mac.empty()) link.bssid = station->mac;
  }
  if (joined) {
    if (!link.bssid && !joined->bssid.empty()) link.bssid = joined->bssid;
    // Hundredths of dBm are rounded to the nearest whole: -6049 gives -60 and -6050 gives -61. The
    // scan's figure is used only when the station gave none.
    if (link.rssi == 0 && joined->signalMbm) {
      link.rssi = static_cast<long long>(std::lround(*joined->signalMbm / 100.0));
    }
    link.security = securityCode(joined->elements, joined->capability);
  }
  link.ssid = interface.ssid ? interface.ssid : (joined ? ssidOf(joined->elements) : std::nullopt);

  const Nl80211Survey* current = nullptr;
  for (const Nl80211Survey& entry : survey) {
    if (entry.inUse) {
      current = &entry;
      break;
    }
  }
  // When no entry is marked in use, the one for the link's frequency serves instead. Without
  // either, the noise keeps its default.
  if (!current && frequency) {
    for (const Nl80211Survey& entry : survey) {
      if (entry.frequency == *frequency) current = &entry;
    }
  }
  if (current && current->noise) link.noise = *current->noise;
  return link;
}

std::vector<WifiNetworkValues> scanNetworks(const std::vector<Nl80211Bss>& scan) {
  std::vector<WifiNetworkValues> networks;
  for (const Nl80211Bss& bss : scan) {
    // The name is only a test here and is not stored; the result holds channel and signal. A
    // network on a frequency `channelOf` does not know is kept, without a channel.
    if (!ssidOf(bss.elements)) continue;
    WifiNetworkValues network;
    network.channel = channelOf(bss.frequency);
    if (bss.signalMbm) network.rssi = static_cast<long long>(std::lround(*bss.signalMbm / 100.0));
    networks.push_back(network);
  }
  return networks;
}

std::optional<Nl80211Interface> chooseInterface(
    const std::vector<Nl80211Interface>& interfaces,
    const std::function<bool(const Nl80211Interface&)>& up) {
  // Remembers the first station interface that is down, so that a switched-off adapter can be
  // reported as such instead of as no interface. It is used only after the loop has found none
  // that is up.
  const Nl80211Interface* first = nullptr;
  for (const Nl80211Interface& interface : interfaces) {
    // A nameless interface is skipped too: the caller's `up` looks the state up by name.
    if (interface.type != NL80211_IFTYPE_STATION || interface.name.empty()) continue;
    if (up(interface)) return interface;
    if (!first) first = &interface;
  }
  if (first) return *first;
  return std::nullopt;
}

}  // namespace veltrow
