/*
 * Queries the kernel's Wi-Fi state over generic netlink and hands the raw attributes to the
 * decoders. A request sends one message, receives until a callback marks the exchange done, and
 * returns one byte vector per answer, which `decodeAll` turns into records. Both `link` and `scan`
 * open a session, choose an interface through it and then address that interface by index. Calls
 * share nothing but the options, which they only read.
 */
#include "platform/linux/nl80211/nl80211_wifi.h"

#include <linux/nl80211.h>
#include <net/if.h>
#include <netlink/genl/ctrl.h>
#include <netlink/genl/genl.h>
#include <netlink/netlink.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/linux/nl80211/wifi_decoding.h"

namespace veltrow {
namespace {

constexpr int kReceiveTimeoutSeconds = 3;

// One generic netlink socket with the nl80211 family resolved.
class Session {
 public:
  // When allocation or connecting fails, `family_` stays -1, so `ok` is false and `request` sends
  // nothing.
  Session() : socket_(nl_socket_alloc()) {
    if (!socket_ || genl_connect(socket_) != 0) return;
    // Bounds each single receive, not a whole dump. Without it the loop in `request` would block
    // for as long as the kernel stays silent.
    timeval timeout{kReceiveTimeoutSeconds, 0};
    ::setsockopt(nl_socket_get_fd(socket_), SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    // A failed lookup leaves a negative code here, which `ok` takes as no nl80211.
    family_ = genl_ctrl_resolve(socket_, "nl80211");
    // A dump ends with its DONE message and a request with its answer; an acknowledgement
    // after either would be left behind for the next request on this socket.
    nl_socket_disable_auto_ack(socket_);
  }
  ~Session() {
    if (socket_) nl_socket_free(socket_);
  }
  // The destructor frees the socket, so a copy would free it twice.
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  bool ok() const { return socket_ && family_ >= 0; }
  int error() const { return error_; }

  // The attributes of every answer to `command`; none when the request failed.
  std::optional<std::vector<Bytes>> request(std::uint8_t command,
                                            std::optional<std::uint32_t> ifindex, bool dump) {
    if (!ok()) return std::nullopt;
    nl_msg* message = nlmsg_alloc();
    if (!message) return std::nullopt;
    // The message belongs to this method until it is freed, so each early return below has to
    // release it.
    if (!genlmsg_put(message, NL_AUTO_PORT, NL_AUTO_SEQ, family_, 0, dump ? NLM_F_DUMP : 0, command,
                     0) ||
        (ifindex && nla_put_u32(message, NL80211_ATTR_IFINDEX, *ifindex) != 0)) {
      nlmsg_free(message);
      return std::nullopt;
    }
    Answers answers;
    answers.dump = dump;
    nl_cb* callbacks = nl_cb_alloc(NL_CB_DEFAULT);
    if (!callbacks) {
      nlmsg_free(message);
      return std::nullopt;
    }
    nl_cb_set(callbacks, NL_CB_VALID, NL_CB_CUSTOM, &Session::valid, &answers);
    nl_cb_set(callbacks, NL_CB_FINISH, NL_CB_CUSTOM, &Session::finished, &answers);
    nl_cb_err(callbacks, NL_CB_CUSTOM, &Session::failed, &answers);
    // A negative result from sending skips the receive loop. One `nl_recvmsgs` call may bring just
    // part of a dump, so the loop repeats until a callback sets `done` or receiving fails, a
    // timeout included.
    int rc = nl_send_auto(socket_, message);
    nlmsg_free(message);
    while (rc >= 0 && !answers.done) rc = nl_recvmsgs(socket_, callbacks);
    nl_cb_put(callbacks);
    // An error the kernel reported takes precedence over libnl's return code. Answers collected
    // before a failure are dropped, so a caller does not get half a dump.
    if (rc < 0 || answers.error < 0) {
      error_ = answers.error < 0 ? answers.error : rc;
      return std::nullopt;
    }
    return std::move(answers.messages);
  }

 private:
  struct Answers {
    std::vector<Bytes> messages;
    int error = 0;
    bool dump = false;
    bool done = false;
  };

  // Copies the attributes, since the message buffer is libnl's and does not outlast the exchange.
  // In a dump more messages follow, so only `finished` or `failed` ends it; a plain request is
  // done with its first answer.
  static int valid(nl_msg* message, void* context) {
    auto* answers = static_cast<Answers*>(context);
    auto* header = static_cast<genlmsghdr*>(nlmsg_data(nlmsg_hdr(message)));
    const auto* data = reinterpret_cast<const std::uint8_t*>(genlmsg_attrdata(header, 0));
    const int length = genlmsg_attrlen(header, 0);
    if (length > 0) answers->messages.emplace_back(data, data + length);
    if (answers->dump) return NL_OK;
    answers->done = true;
    return NL_STOP;
  }
  static int finished(nl_msg*, void* context) {
    static_cast<Answers*>(context)->done = true;
    return NL_STOP;
  }
  static int failed(sockaddr_nl*, nlmsgerr* error, void* context) {
    auto* answers = static_cast<Answers*>(context);
    answers->error = error->error;
    answers->done = true;
    return NL_STOP;
  }

  nl_sock* socket_;
  int family_ = -1;
  int error_ = 0;
};

// A failed request and an empty one both give an empty list; a caller that must tell them apart
// checks `answers` first, as `scan` does.
template <typename Record, typename Decode>
std::vector<Record> decodeAll(const std::optional<std::vector<Bytes>>& answers, Decode decode) {
  std::vector<Record> records;
  if (!answers) return records;
  for (const Bytes& attributes : *answers) {
    if (auto record = decode(attributes)) records.push_back(std::move(*record));
  }
  return records;
}

bool interfaceUp(const std::string& name) {
  // The socket carries no traffic; it is only a handle for the interface ioctl.
  const int s = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (s < 0) return false;
  ifreq request{};
  // The zeroed request and the limit of IFNAMSIZ - 1 keep the name terminated.
  std::strncpy(request.ifr_name, name.c_str(), IFNAMSIZ - 1);
  const bool up = ::ioctl(s, SIOCGIFFLAGS, &request) == 0 && (request.ifr_flags & IFF_UP) != 0;
  ::close(s);
  return up;
}

// A configured name narrows the list before the choice, so when it matches nothing no other
// interface is reported instead.
std::optional<Nl80211Interface> findInterface(Session& session, const Nl80211Options& options) {
  std::vector<Nl80211Interface> interfaces = decodeAll<Nl80211Interface>(
      session.request(NL80211_CMD_GET_INTERFACE, std::nullopt, true), decodeInterface);
  if (options.interfaceName) {
    std::erase_if(interfaces,
                  [&](const Nl80211Interface& i) { return i.name != *options.interfaceName; });
  }
  return chooseInterface(interfaces, [](const Nl80211Interface& i) { return interfaceUp(i.name); });
}

}  // namespace

bool Nl80211Wifi::available() {
  return Session().ok();
}

std::optional<WifiLinkValues> Nl80211Wifi::link() {
  Session session;
  if (!session.ok()) return std::nullopt;
  const auto interface = findInterface(session, options_);
  if (!interface) return std::nullopt;
  // `chooseInterface` may fall back to an interface that is down, so its state is read here.
  const bool up = interfaceUp(interface->name);
  if (!up) return linkValues(*interface, false, {}, {}, {}, std::nullopt);
  // A failed dump becomes an empty list here, so the link is still reported with the values that
  // could be read.
  const auto stations = decodeAll<Nl80211Station>(
      session.request(NL80211_CMD_GET_STATION, interface->index, true), decodeStation);
  const auto survey = decodeAll<Nl80211Survey>(
      session.request(NL80211_CMD_GET_SURVEY, interface->index, true), decodeSurvey);
  const auto scan = decodeAll<Nl80211Bss>(
      session.request(NL80211_CMD_GET_SCAN, interface->index, true), decodeBss);
  std::optional<std::string> country;
  if (const auto regulatory = session.request(NL80211_CMD_GET_REG, std::nullopt, false);
      regulatory && !regulatory->empty()) {
    country = decodeCountry(regulatory->front());
  }
  return linkValues(*interface, true, stations, survey, scan, country);
}

WifiScanResult Nl80211Wifi::scan() {
  Session session;
  if (!session.ok()) return WifiError{kNl80211ErrorDomain, ENODEV, kNoWifiInterface};
  const auto interface = findInterface(session, options_);
  if (!interface) return WifiError{kNl80211ErrorDomain, ENODEV, kNoWifiInterface};
  const auto answers = session.request(NL80211_CMD_GET_SCAN, interface->index, true);
  // Unlike in `link`, a failed dump is an error here; as an empty list it would look like no
  // networks in range.
  if (!answers) return WifiError{kNl80211ErrorDomain, session.error(), kScanUnreadable};
  return scanNetworks(decodeAll<Nl80211Bss>(answers, decodeBss));
}

}  // namespace veltrow
