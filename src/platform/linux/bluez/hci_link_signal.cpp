/*
 * Reads the signal of an open Low Energy link by sending the Read RSSI command to the controller
 * over a raw HCI socket and waiting for the matching answer. A read finds the link's current
 * handle in the kernel's list, empties the socket of old answers, writes the command and waits up
 * to `limit_`. One socket per controller stays open in `sockets_` between reads, until an error
 * shows it is lost or the object is destroyed. System calls report failure as a negative errno,
 * which the code passes along until it becomes a text. `mutex_` guards only `unavailable_`, so
 * calls that touch the sockets or the silence times must not overlap.
 */
#include "platform/linux/bluez/hci_link_signal.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <vector>
#include <fmt/format.h>


namespace veltrow {
namespace {

constexpr int kBluetoothFamily = 31;  // AF_BLUETOOTH
constexpr int kHciProtocol = 1;       // BTPROTO_HCI
constexpr int kHciSocketLevel = 0;    // SOL_HCI
constexpr int kHciFilterOption = 2;   // HCI_FILTER
constexpr unsigned short kRawChannel = 0;  // HCI_CHANNEL_RAW

// struct sockaddr_hci.
struct HciAddress {
  // Order and widths must match the kernel's structure, since bind hands over these bytes as they
  // lie.
  sa_family_t family;
  unsigned short device;
  unsigned short channel;
};

// Turns the -1 and errno of each system call into one negative return value, taken before another
// call can overwrite errno.
class SystemCalls final : public HciSocketCalls {
 public:
  int open() override {
    // Non-blocking, so a read after a poll that proved wrong returns -EAGAIN instead of hanging
    // beyond the time limit.
    const int fd = ::socket(kBluetoothFamily, SOCK_RAW | SOCK_CLOEXEC | SOCK_NONBLOCK, kHciProtocol);
    return fd < 0 ? -errno : fd;
  }
  int bind(int fd, std::uint16_t controller) override {
    const HciAddress address{kBluetoothFamily, controller, kRawChannel};
    return ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) < 0 ? -errno
                                                                                       : 0;
  }
  int setFilter(int fd, const void* filter, std::size_t size) override {
    return ::setsockopt(fd, kHciSocketLevel, kHciFilterOption, filter,
                        static_cast<socklen_t>(size)) < 0
               ? -errno
               : 0;
  }
  int ioctl(int fd, unsigned long request, void* argument) override {
    return ::ioctl(fd, request, argument) < 0 ? -errno : 0;
  }
  long write(int fd, const void* data, std::size_t size) override {
    const ssize_t n = ::write(fd, data, size);
    return n < 0 ? -errno : n;
  }
  int poll(int fd, int timeoutMs) override {
    pollfd entry{fd, POLLIN, 0};
    const int n = ::poll(&entry, 1, timeoutMs);
    if (n < 0) return -errno;
    // A socket that reports an error or hang-up without data would wake every poll at once. As
    // -EPIPE it counts as lost and gets closed.
    if (n > 0 && (entry.revents & POLLIN) == 0) return -EPIPE;
    return n;
  }
  long read(int fd, void* data, std::size_t size) override {
    const ssize_t n = ::read(fd, data, size);
    return n < 0 ? -errno : n;
  }
  void close(int fd) override { ::close(fd); }
};

std::string systemError(int negativeErrno) {
  return std::strerror(-negativeErrno);
}

HciLinkRead failed(std::string why) {
  return HciLinkRead{HciLinkRead::Kind::failed, 0, std::move(why)};
}

// "AA:BB:CC:DD:EE:FF" as the kernel's bdaddr_t (least significant byte first).
std::optional<std::array<std::uint8_t, 6>> deviceAddress(const std::string& text) {
  if (text.size() != 17) return std::nullopt;
  std::array<std::uint8_t, 6> bytes{};
  for (std::size_t i = 0; i < 6; ++i) {
    // Pair i starts at i * 3, so its colon stands just before it: at 2, 5, 8, 11 and 14.
    if (i > 0 && text[i * 3 - 1] != ':') return std::nullopt;
    const char* first = text.data() + i * 3;
    std::uint8_t byte = 0;
    const auto [end, error] = std::from_chars(first, first + 2, byte, 16);
    if (error != std::errc{} || end != first + 2) return std::nullopt;
    // The text starts with the most significant byte, so it is filled from the back:
    // "C4:7C:8D:6A:11:01" becomes 01 11 6A 8D 7C C4.
    bytes[5 - i] = byte;
  }
  return bytes;
}

std::uint16_t little16(const std::uint8_t* bytes) {
  return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
}

// Errors after which the socket is of no more use: the controller went, or was reset.
bool socketLost(int negativeErrno) {
  // Callers drop the socket on these errors, so that the next read opens a new one. Others, such
  // as EINTR or EAGAIN, leave it usable.
  switch (-negativeErrno) {
    case ENODEV:
    case ENETDOWN:
    case EPIPE:
    case EBADF:
    case EBADFD:
    case ENOTCONN:
    case EIO: return true;
    default: return false;
  }
}

}  // namespace

HciSocketCalls& systemHciSocketCalls() {
  static SystemCalls calls;
  return calls;
}

std::optional<std::uint16_t> controllerIndex(std::string_view adapterPath) {
  constexpr std::string_view kPrefix = "/org/bluez/hci";
  if (!adapterPath.starts_with(kPrefix)) return std::nullopt;
  const std::string_view digits = adapterPath.substr(kPrefix.size());
  std::uint16_t index = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
  // The whole rest must be a number that fits 16 bits: "/org/bluez/hci0" gives 0, while a device
  // path below it, a bare "hci" or "hci70000" gives none.
  if (digits.empty() || error != std::errc{} || end != digits.data() + digits.size())
    return std::nullopt;
  return index;
}

// Opens nothing yet. `calls` must outlive this object, whose destructor still closes sockets
// through it.
HciLinkSignal::HciLinkSignal(HciSocketCalls& calls, std::chrono::milliseconds limit)
    : calls_(calls), limit_(limit) {}

HciLinkSignal::~HciLinkSignal() {
  for (const auto& [controller, fd] : sockets_) calls_.close(fd);
}

std::optional<std::string> HciLinkSignal::unavailable() const {
  std::lock_guard lock(mutex_);
  return unavailable_;
}

int HciLinkSignal::openSocket() {
  // This code is returned even when the stored cause was a denied permission; openFailure prefers
  // the stored text, so the message stays right.
  if (unavailable()) return -EAFNOSUPPORT;
  const int fd = calls_.open();
  probed_ = true;
  // Neither changes while the program runs: no socket is tried again.
  if (fd == -EAFNOSUPPORT || fd == -EPERM || fd == -EACCES) {
    // Locked only here, since unavailable() above takes the same mutex itself. Other errors, such
    // as too many open files, are not stored and the next call tries again.
    std::lock_guard lock(mutex_);
    unavailable_ = std::string(fd == -EAFNOSUPPORT ? kNoKernelBluetooth : kRawSocketsDenied);
  }
  return fd;
}

// Finds out whether raw sockets work at all, without naming a controller. Any earlier attempt to
// open one has already settled that, so it is not repeated.
void HciLinkSignal::probe() {
  if (probed_) return;
  if (const int fd = openSocket(); fd >= 0) calls_.close(fd);
}

// Gives the controller's socket, or a negative errno. A new one is stored only after both bind and
// filter succeeded, so whatever is found in `sockets_` is ready for use.
int HciLinkSignal::socketFor(std::uint16_t controller) {
  if (auto it = sockets_.find(controller); it != sockets_.end()) return it->second;
  const int fd = openSocket();
  if (fd < 0) return fd;
  // Only the answers to commands: Command Complete and Command Status events.
  hci::Filter filter{};
  // One bit per code: with HCI's event codes 0x0E and 0x0F the event mask is 0xC000. Answers to
  // other commands pass as well, which is why await checks the opcode.
  filter.typeMask = 1u << hci::kEventPacket;
  filter.eventMask[0] = (1u << hci::kCommandComplete) | (1u << hci::kCommandStatus);
  int result = calls_.bind(fd, controller);
  if (result == 0) result = calls_.setFilter(fd, &filter, sizeof filter);
  if (result < 0) {
    calls_.close(fd);
    return result;
  }
  sockets_.emplace(controller, fd);
  return fd;
}

// Closes the descriptor, so a caller still holding it must return without using it again. Does
// nothing when the controller has no socket.
void HciLinkSignal::drop(std::uint16_t controller) {
  if (auto it = sockets_.find(controller); it != sockets_.end()) {
    calls_.close(it->second);
    sockets_.erase(it);
  }
}

std::string HciLinkSignal::openFailure(std::uint16_t controller, int negativeErrno) const {
  if (auto why = unavailable()) return *why;
  return fmt::format("The link signal cannot be read: the controller hci{} cannot be opened ({}).",
                     controller, systemError(negativeErrno));
}

// Opens the socket ahead of the first read and keeps it; the result is the reason for failure, or
// none.
std::optional<std::string> HciLinkSignal::prepare(std::uint16_t controller) {
  const int fd = socketFor(controller);
  if (fd >= 0) return std::nullopt;
  return openFailure(controller, fd);
}

HciLinkRead HciLinkSignal::read(std::uint16_t controller, const std::string& address) {
  const auto wanted = deviceAddress(address);
  // A text that is no address cannot match a link, so it is answered before any socket is opened.
  if (!wanted) return failed(std::string(kNoOpenLink));
  const int fd = socketFor(controller);
  if (fd < 0) return failed(openFailure(controller, fd));

  // The handle is looked up for every read: a link that went and came back has a new one.
  std::vector<hci::ConnInfo> links;
  if (const int result = listLinks(fd, controller, links); result < 0) {
    return failed(fmt::format("The open links could not be listed ({}).", systemError(result)));
  }
  const hci::ConnInfo* link = nullptr;
  for (const hci::ConnInfo& entry : links) {
    if (std::memcmp(entry.bdaddr, wanted->data(), 6) != 0) continue;
    // A device can hold both kinds of link at once. The Low Energy one ends the search, while a
    // classic one is kept only as a fallback, whatever their order in the list.
    if (entry.type == hci::kLeLink) {
      link = &entry;
      break;
    }
    if (entry.type == hci::kAclLink && !link) link = &entry;
  }
  if (!link) return failed(std::string(kNoOpenLink));
  if (link->type != hci::kLeLink) return HciLinkRead{HciLinkRead::Kind::classic, 0, {}};
  // A controller that just let a read run out of time is not asked again within the same
  // sample: its other keypads then cost nothing more than the first did.
  if (auto quiet = silentUntil_.find(controller); quiet != silentUntil_.end()) {
    if (std::chrono::steady_clock::now() < quiet->second) return failed(std::string(kControllerSilent));
    silentUntil_.erase(quiet);
  }

  // An answer left over from a read that ran out of time must not pass for this one.
  std::uint8_t buffer[260];
  for (;;) {
    // A timeout of 0 takes what is already there without waiting. The loop ends when nothing is
    // left or on an error that does not cost the socket.
    const int ready = calls_.poll(fd, 0);
    const long n = ready > 0 ? calls_.read(fd, buffer, sizeof buffer) : ready;
    if (n > 0) continue;
    if (n < 0 && socketLost(static_cast<int>(n))) {
      drop(controller);
      return failed(fmt::format("The controller's answer could not be read ({}).",
                                systemError(static_cast<int>(n))));
    }
    break;
  }

  const std::uint16_t handle = link->handle;
  // Packet type, opcode with the low byte first, parameter length 2, then the handle, low byte
  // first: handle 0x0040 is sent as 01 05 14 02 40 00.
  const std::uint8_t command[] = {hci::kCommandPacket,
                                  static_cast<std::uint8_t>(hci::kReadRssi & 0xFF),
                                  static_cast<std::uint8_t>(hci::kReadRssi >> 8),
                                  2,
                                  static_cast<std::uint8_t>(handle & 0xFF),
                                  static_cast<std::uint8_t>(handle >> 8)};
  const long written = calls_.write(fd, command, sizeof command);
  if (written < 0) {
    if (socketLost(static_cast<int>(written))) drop(controller);
    return failed(fmt::format("The signal read could not be sent ({}).",
                              systemError(static_cast<int>(written))));
  }
  // One write is one HCI packet, so the remainder could not be sent by a second write.
  if (written != static_cast<long>(sizeof command)) {
    return failed("The signal read could not be sent whole.");
  }
  HciLinkRead answer = await(fd, controller, handle);
  // Only a timeout starts the quiet time; a refusal came from a controller that does answer. With
  // a limit of 300 ms, reads in the 600 ms after the timeout fail at once.
  if (answer.kind == HciLinkRead::Kind::failed && answer.failure == kControllerSilent) {
    silentUntil_[controller] = std::chrono::steady_clock::now() + 2 * limit_;
  }
  return answer;
}

int HciLinkSignal::listLinks(int fd, std::uint16_t controller, std::vector<hci::ConnInfo>& out) {
  hci::ConnListRequest list{};
  list.devId = controller;
  // Going in, this is the room for entries; coming back, it is the number filled in. The min below
  // keeps the copy within that room.
  list.connNum = hci::kListRoom;
  if (const int result = calls_.ioctl(fd, hci::kGetConnList, &list); result < 0) {
    if (socketLost(result)) drop(controller);
    return result;
  }
  const std::size_t count = std::min<std::size_t>(list.connNum, hci::kListRoom);
  out.assign(list.connInfo, list.connInfo + count);
  return 0;
}

// Opens the controller's socket if need be. A failure gives an empty set, the same as having no
// classic links.
std::set<std::string> HciLinkSignal::classicLinks(std::uint16_t controller) {
  std::set<std::string> classic;
  const int fd = socketFor(controller);
  std::vector<hci::ConnInfo> links;
  if (fd < 0 || listLinks(fd, controller, links) < 0) return classic;
  std::set<std::string> lowEnergy;
  for (const hci::ConnInfo& entry : links) {
    // The kernel stores the least significant byte first, so the bytes are written in reverse, in
    // the upper-case form of the normalized device addresses.
    const std::string address =
        fmt::format("{:02X}:{:02X}:{:02X}:{:02X}:{:02X}:{:02X}", entry.bdaddr[5], entry.bdaddr[4],
                    entry.bdaddr[3], entry.bdaddr[2], entry.bdaddr[1], entry.bdaddr[0]);
    if (entry.type == hci::kLeLink) lowEnergy.insert(address);
    if (entry.type == hci::kAclLink) classic.insert(address);
  }
  // An address with both links counts as Low Energy, just as read() prefers that link. This waits
  // until the whole list is seen, since either link may come first.
  for (const std::string& address : lowEnergy) classic.erase(address);
  return classic;
}

HciLinkRead HciLinkSignal::await(int fd, std::uint16_t controller, std::uint16_t handle) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + limit_;
  // The largest event, 3 header bytes and 255 parameter bytes, makes 258 and fits whole.
  std::uint8_t packet[260];
  for (;;) {
    // Worked out anew on each pass, so unrelated events cannot stretch the wait beyond the limit.
    // Less than a millisecond rounds down to 0 and ends it.
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return failed(std::string(kControllerSilent));
    const int ready = calls_.poll(fd, static_cast<int>(left));
    if (ready == 0) return failed(std::string(kControllerSilent));
    if (ready == -EINTR) continue;
    // Any poll error but an interruption costs the socket, whereas a failed read below drops it
    // only for the errors in socketLost.
    if (ready < 0) {
      drop(controller);
      return failed(fmt::format("The controller's answer could not be read ({}).",
                                systemError(ready)));
    }
    const long n = calls_.read(fd, packet, sizeof packet);
    if (n == -EAGAIN || n == -EINTR) continue;
    if (n < 0) {
      if (socketLost(static_cast<int>(n))) drop(controller);
      return failed(fmt::format("The controller's answer could not be read ({}).",
                                systemError(static_cast<int>(n))));
    }
    // Every packet is one event; anything shorter than its own length is no answer.
    if (n < 3 || packet[0] != hci::kEventPacket || n < 3 + packet[2]) continue;
    const std::uint8_t event = packet[1];
    const std::uint8_t* params = packet + 3;
    const std::size_t length = packet[2];
    // Status 0 means the command was accepted and its result is still to come, so the wait goes
    // on.
    if (event == hci::kCommandStatus) {
      // Status, command credits, opcode: a controller refusing the command outright.
      if (length < 4 || little16(params + 2) != hci::kReadRssi || params[0] == 0) continue;
      return failed(fmt::format("The controller refused the signal read (status 0x{:02X}).",
                                params[0]));
    }
    if (event != hci::kCommandComplete) continue;
    // Command credits, opcode, then status, handle and the signal.
    if (length < 4 || little16(params + 1) != hci::kReadRssi) continue;
    // The parameters are credits at 0, opcode at 1 and 2, status at 3, handle at 4 and 5, signal
    // at 6. The handle is compared before the status is judged, so another link's refusal is not
    // taken for this one's; the mask keeps its 12 significant bits.
    const std::uint8_t status = params[3];
    // Another reader's link (another program reads too: every raw socket sees every answer).
    if (length >= 6 && (little16(params + 4) & 0x0FFF) != (handle & 0x0FFF)) continue;
    if (status != 0) {
      return failed(fmt::format("The controller refused the signal read (status 0x{:02X}).",
                                status));
    }
    // Tested after the status, because a refusal may end before the signal byte.
    if (length < 7) return failed("The controller's answer was cut short.");
    // The byte is signed: 0xC4 is 196 unsigned and becomes -60 dBm.
    return HciLinkRead{HciLinkRead::Kind::lowEnergy, static_cast<std::int8_t>(params[6]), {}};
  }
}

}  // namespace veltrow
