#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "model/words.h"

namespace veltrow {

// The system calls of a raw HCI socket, one for one, so that the link-signal logic can be driven
// by a script. Each answers as the kernel does, with -errno where the call gives -1 and errno.
class HciSocketCalls {
 public:
  virtual ~HciSocketCalls() = default;
  // socket(AF_BLUETOOTH, SOCK_RAW | SOCK_CLOEXEC | SOCK_NONBLOCK, BTPROTO_HCI): a descriptor.
  virtual int open() = 0;
  // bind() to the controller hciN on the raw channel.
  virtual int bind(int fd, std::uint16_t controller) = 0;
  // setsockopt(SOL_HCI, HCI_FILTER) with the kernel's struct hci_ufilter as bytes.
  virtual int setFilter(int fd, const void* filter, std::size_t size) = 0;
  virtual int ioctl(int fd, unsigned long request, void* argument) = 0;
  virtual long write(int fd, const void* data, std::size_t size) = 0;
  // poll() for input: > 0 readable, 0 nothing within `timeoutMs`; POLLERR/POLLHUP as -EPIPE.
  virtual int poll(int fd, int timeoutMs) = 0;
  virtual long read(int fd, void* data, std::size_t size) = 0;
  virtual void close(int fd) = 0;
};

// The calls of this machine's kernel.
HciSocketCalls& systemHciSocketCalls();

// The kernel's HCI interface as this reader uses it (the kernel's UAPI, written out here so
// that no Bluetooth development package is needed).
namespace hci {
inline constexpr unsigned long kGetConnList = 0x800448D4;  // _IOR('H', 212, int)
inline constexpr unsigned long kGetConnInfo = 0x800448D5;  // _IOR('H', 213, int)
inline constexpr std::uint8_t kAclLink = 0x01;
inline constexpr std::uint8_t kLeLink = 0x80;
inline constexpr std::uint8_t kCommandPacket = 0x01;
inline constexpr std::uint8_t kEventPacket = 0x04;
inline constexpr std::uint8_t kCommandComplete = 0x0E;
inline constexpr std::uint8_t kCommandStatus = 0x0F;
inline constexpr std::uint16_t kReadRssi = (0x05 << 10) | 0x0005;  // OGF status, OCF Read RSSI

// struct hci_conn_info: 16 bytes.
struct ConnInfo {
  std::uint16_t handle;
  std::uint8_t bdaddr[6];  // least significant byte first
  std::uint8_t type;
  std::uint8_t out;
  std::uint16_t state;
  std::uint32_t linkMode;
};
static_assert(sizeof(ConnInfo) == 16);

// struct hci_conn_list_req with room for `kListRoom` connections.
inline constexpr std::size_t kListRoom = 32;
struct ConnListRequest {
  std::uint16_t devId;
  std::uint16_t connNum;
  ConnInfo connInfo[kListRoom];
};
static_assert(offsetof(ConnListRequest, connInfo) == 4);

// struct hci_ufilter; the kernel takes it whole, padding included.
struct Filter {
  std::uint32_t typeMask;
  std::uint32_t eventMask[2];
  std::uint16_t opcode;
};
static_assert(sizeof(Filter) == 16);
}  // namespace hci

// What one link read gave.
struct HciLinkRead {
  enum class Kind {
    lowEnergy,  // `value` is the link's received signal, dBm
    classic,    // a BR/EDR link: the controller answers relative to its golden range, not dBm,
                // so nothing is read
    failed,     // nothing read: `failure` says why
  };
  Kind kind = Kind::failed;
  int value = 0;
  std::string failure;

  bool operator==(const HciLinkRead&) const = default;
};

// Reads the signal of open links through the kernel's raw HCI sockets, without privileges: the
// link's handle from HCIGETCONNLIST, then HCI Read RSSI on that handle (a command the kernel's
// security filter lets any user send). One socket per controller, opened at its first use and
// kept; a socket that fails is closed and the next read opens a new one. A controller that lets
// a read run out of time fails its reads at once for twice the limit, so a silent controller
// costs a sample one limit, not one per keypad. Where the kernel has no Bluetooth no socket is
// ever made and `unavailable` says so.
//
// `read` and `prepare` block for at most `limit` and run on the serial queue of the probes,
// one at a time; `unavailable` may be asked from any thread.
class HciLinkSignal {
 public:
  static constexpr std::chrono::milliseconds kDefaultLimit{500};

  explicit HciLinkSignal(HciSocketCalls& calls, std::chrono::milliseconds limit = kDefaultLimit);
  ~HciLinkSignal();
  HciLinkSignal(const HciLinkSignal&) = delete;
  HciLinkSignal& operator=(const HciLinkSignal&) = delete;

  // The signal of the link between controller hciN and the device at `address`
  // ("AA:BB:CC:DD:EE:FF"). An LE link wins over a classic one to the same device.
  HciLinkRead read(std::uint16_t controller, const std::string& address);
  // Finds out, once, whether this kernel offers raw HCI sockets at all: a socket is made and
  // closed again at once. Until then `unavailable` knows nothing.
  void probe();
  // Opens the controller's socket when it has none; why links cannot be read there, or none.
  std::optional<std::string> prepare(std::uint16_t controller);
  // The devices that controller hciN holds only classic links to: their signal is never read.
  std::set<std::string> classicLinks(std::uint16_t controller);
  // Why no link can be read on this system at all, once that is known; none otherwise.
  std::optional<std::string> unavailable() const;

 private:
  // The controller's socket, or -errno.
  int socketFor(std::uint16_t controller);
  // socket(), remembering a refusal that lasts as long as the program.
  int openSocket();
  int listLinks(int fd, std::uint16_t controller, std::vector<hci::ConnInfo>& out);
  std::string openFailure(std::uint16_t controller, int negativeErrno) const;
  void drop(std::uint16_t controller);
  HciLinkRead await(int fd, std::uint16_t controller, std::uint16_t handle);

  HciSocketCalls& calls_;
  std::chrono::milliseconds limit_;
  std::map<std::uint16_t, int> sockets_;
  // Controllers that let a read run out of time, left alone until then (twice the limit).
  std::map<std::uint16_t, std::chrono::steady_clock::time_point> silentUntil_;
  mutable std::mutex mutex_;           // guards `unavailable_`
  std::optional<std::string> unavailable_;
  bool probed_ = false;
};

// The controller index of a BlueZ adapter object ("/org/bluez/hci0" → 0); none for another path.
std::optional<std::uint16_t> controllerIndex(std::string_view adapterPath);

// Texts of the link reads.
// Shown in the window's footer, in the user's language.
inline constexpr std::string_view kNoKernelBluetooth = QT_TRANSLATE_NOOP(
    "Words", "This computer's kernel has no Bluetooth, so no link signal can be read.");
inline constexpr std::string_view kRawSocketsDenied = QT_TRANSLATE_NOOP(
    "Words", "Raw Bluetooth sockets are not permitted here, so no link signal can be read.");
inline constexpr std::string_view kNoOpenLink = "The device has no open link on this controller.";
inline constexpr std::string_view kClassicLinkSignal =
    "A classic Bluetooth link's signal is not given in dBm, so it is not shown.";
inline constexpr std::string_view kControllerSilent = "The controller did not answer in time.";

}  // namespace veltrow
