/*
 * Checks how the signal strength of a Bluetooth link is read over raw HCI sockets, with a scripted
 * kernel in place of the real one. A read looks up the open link by address, sends a command with
 * the link's handle, and waits a limited time for the matching answer. Sockets are kept per
 * controller, and a recent silence or a kernel without Bluetooth is remembered between reads. The
 * tests therefore depend on the order of reads and on the pauses between them. The scripted kernel
 * records opens, binds, writes and closes, so tests can also prove that something was not sent.
 */
#include "platform/linux/bluez/hci_link_signal.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <thread>
#include <vector>

#include "platform/linux/support/scripted_hci.h"

namespace veltrow {
namespace {

using testing::link;
using testing::Packet;
using testing::readRssiComplete;
using testing::ScriptedHci;
using Kind = HciLinkRead::Kind;

constexpr const char* kPad = "C4:7C:8D:6A:11:01";
constexpr const char* kOther = "C4:7C:8D:6A:11:02";
// Kept short because silent reads really wait this long. Tests that need the silence forgotten
// sleep for twice the limit, 80 ms.
constexpr std::chrono::milliseconds kLimit{40};

HciLinkRead dBm(int value) {
  return HciLinkRead{Kind::lowEnergy, value, {}};
}
// The value is 0 in a failed read, so comparing whole results also checks that no leftover number
// travels with the reason.
HciLinkRead failure(std::string_view why) {
  return HciLinkRead{Kind::failed, 0, std::string(why)};
}

// kernel_ is declared before signal_ because signal_ holds on to it and closes its sockets through
// it when destroyed.
class HciLinkSignalTest : public ::testing::Test {
 protected:
  // Both links sit on the same controller and the other keypad comes first, so code that took the
  // first link instead of matching the address would send handle 0x0041.
  HciLinkSignalTest() { kernel_.links = {link(kOther, 0x0041, hci::kLeLink), link(kPad, 0x0040, hci::kLeLink)}; }

  // The controller answers every command with these events.
  void answerWith(std::vector<Packet> events) {
    kernel_.answer = [events](const Packet&) { return events; };
  }

  ScriptedHci kernel_;
  HciLinkSignal signal_{kernel_, kLimit};
};

TEST_F(HciLinkSignalTest, ReadsAnLeLinkThroughItsHandle) {
  answerWith({readRssiComplete(0x0040, 0, -58)});
  EXPECT_EQ(signal_.read(1, kPad), dBm(-58));

  EXPECT_EQ(kernel_.bound, std::vector<std::uint16_t>{1});
  EXPECT_EQ(kernel_.listedControllers, std::vector<std::uint16_t>{1});
  // HCI command packet, opcode 0x1405 little-endian, two bytes of handle.
  ASSERT_EQ(kernel_.written.size(), 1u);
  EXPECT_EQ(kernel_.written[0], (Packet{0x01, 0x05, 0x14, 0x02, 0x40, 0x00}));
  // The whole struct hci_ufilter: events only, Command Complete and Command Status.
  ASSERT_EQ(kernel_.filters.size(), 1u);
  // The first byte 0x10 is bit 4, the packet type for events (0x04). The event mask follows from
  // byte 4 on, low byte first: 00 C0 is 0xC000, bits 14 and 15, which are events 0x0E and 0x0F.
  // The opcode field stays zero, so answers to other commands still pass and the reader must sort
  // them out.
  EXPECT_EQ(kernel_.filters[0], (Packet{0x10, 0, 0, 0, 0x00, 0xC0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  // Every wait is bounded by what is left of the limit.
  for (int timeout : kernel_.pollTimeouts) {
    EXPECT_GE(timeout, 0);
    EXPECT_LE(timeout, kLimit.count());
  }
}

// The events are queued in the order given, all in reply to one command, so a foreign packet
// listed first is seen before the real answer.
struct AnswerCase {
  const char* name;
  std::vector<Packet> events;
  HciLinkRead expected;
};

class HciAnswerTest : public HciLinkSignalTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(HciAnswerTest, TakesOnlyItsOwnAnswer) {
  answerWith(GetParam().events);
  EXPECT_EQ(signal_.read(0, kPad), GetParam().expected);
}

// The right answer, -71, differs from the -20 in the foreign answers, so taking the wrong packet
// shows up in the value.
const Packet kOwn = readRssiComplete(0x0040, 0, -71);

// TruncatedFirst and CutShort differ in what their length byte claims. The first announces 7 bytes
// and carries 3, so it is malformed and skipped. The second announces 6 and carries 6, naming this
// command and this handle, but the signal byte is absent; it is the reader's own answer and ends
// the read with a failure.
INSTANTIATE_TEST_SUITE_P(
    Answers, HciAnswerTest,
    ::testing::Values(
        AnswerCase{"Signed", {readRssiComplete(0x0040, 0, -1)}, dBm(-1)},
        // The reader's range check is the core's: 127 ("not available") is passed on as read.
        AnswerCase{"NotAvailableIsPassedOn", {readRssiComplete(0x0040, 0, 127)}, dBm(127)},
        AnswerCase{"Refused",
                   {readRssiComplete(0x0040, 0x02, 0)},
                   failure("The controller refused the signal read (status 0x02).")},
        AnswerCase{"OtherCommandFirst",
                   {readRssiComplete(0x0040, 0, -20, 0x0C14), kOwn},
                   dBm(-71)},
        AnswerCase{"OtherLinkFirst", {readRssiComplete(0x0041, 0, -20), kOwn}, dBm(-71)},
        AnswerCase{"OtherEventFirst", {Packet{0x04, 0x13, 0x05, 1, 0x40, 0, 1, 0}, kOwn}, dBm(-71)},
        AnswerCase{"NoEventPacketFirst", {Packet{0x02, 0x40, 0x20, 0, 0}, kOwn}, dBm(-71)},
        AnswerCase{"TruncatedFirst", {Packet{0x04, 0x0E, 0x07, 1, 0x05, 0x14}, kOwn}, dBm(-71)},
        AnswerCase{"CommandStatusRefusal",
                   {Packet{0x04, 0x0F, 0x04, 0x01, 1, 0x05, 0x14}},
                   failure("The controller refused the signal read (status 0x01).")},
        AnswerCase{"CommandStatusOfAnotherCommand",
                   {Packet{0x04, 0x0F, 0x04, 0x0C, 1, 0x05, 0x04}, kOwn},
                   dBm(-71)},
        AnswerCase{"CutShort",
                   {Packet{0x04, 0x0E, 0x06, 1, 0x05, 0x14, 0, 0x40, 0x00}},
                   failure("The controller's answer was cut short.")},
        AnswerCase{"Silent", {}, failure(kControllerSilent)},
        AnswerCase{"OnlyOthers", {readRssiComplete(0x0041, 0, -20)}, failure(kControllerSilent)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HciLinkSignalTest, AClassicLinkIsNeverReadAndAnLeLinkWins) {
  // The scripted controller would answer for this handle, so the classic result and the empty
  // write list prove that the question was not sent.
  kernel_.links = {link(kPad, 0x000B, hci::kAclLink)};
  answerWith({readRssiComplete(0x000B, 0, 0)});
  EXPECT_EQ(signal_.read(0, kPad), (HciLinkRead{Kind::classic, 0, {}}));
  EXPECT_TRUE(kernel_.written.empty());
  EXPECT_EQ(signal_.classicLinks(0), std::set<std::string>{kPad});

  // With both kinds of link open for one address the LE handle 0x0040 is used, and the address no
  // longer counts as classic.
  kernel_.links = {link(kPad, 0x000B, hci::kAclLink), link(kPad, 0x0040, hci::kLeLink)};
  answerWith({readRssiComplete(0x0040, 0, -50)});
  EXPECT_EQ(signal_.read(0, kPad), dBm(-50));
  EXPECT_TRUE(signal_.classicLinks(0).empty());
}

TEST_F(HciLinkSignalTest, ADeviceWithoutALinkIsNotAsked) {
  // A good answer stands ready, so any command sent by mistake would yield -71 instead of the
  // failure. A malformed address ends the same way as an unknown one.
  answerWith({kOwn});
  EXPECT_EQ(signal_.read(0, "C4:7C:8D:6A:11:09"), failure(kNoOpenLink));
  EXPECT_EQ(signal_.read(0, "not an address"), failure(kNoOpenLink));
  EXPECT_TRUE(kernel_.written.empty());
}

TEST_F(HciLinkSignalTest, AReconnectedLinkIsReadThroughItsNewHandleAndALateAnswerIsDropped) {
  // The first read runs out of time; its answer arrives after all.
  EXPECT_EQ(signal_.read(0, kPad), failure(kControllerSilent));
  kernel_.inbox.push_back(readRssiComplete(0x0040, 0, -30));
  // After a silence the controller is not asked again until the limit has passed, so without this
  // wait the next read would fail without sending anything.
  std::this_thread::sleep_for(2 * kLimit);
  // The link went and came back with another handle.
  kernel_.links = {link(kPad, 0x0044, hci::kLeLink)};
  answerWith({readRssiComplete(0x0044, 0, -66)});
  EXPECT_EQ(signal_.read(0, kPad), dBm(-66));
  ASSERT_EQ(kernel_.written.size(), 2u);
  EXPECT_EQ(kernel_.written[1], (Packet{0x01, 0x05, 0x14, 0x02, 0x44, 0x00}));
  // An answer waiting from before the command was sent is never taken for its answer.
  kernel_.inbox.push_back(readRssiComplete(0x0044, 0, -10));
  // The waiting packet has the right command and the right handle, so only its arrival before the
  // command gives it away. With no new answer scripted, the read must end in silence and not in
  // -10.
  answerWith({});
  EXPECT_EQ(signal_.read(0, kPad), failure(kControllerSilent));
}

TEST_F(HciLinkSignalTest, OneSocketPerControllerOpenedOnceAndAFailureCostsOneRead) {
  answerWith({readRssiComplete(0x0040, 0, -40)});
  EXPECT_EQ(signal_.read(0, kPad), dBm(-40));
  answerWith({});
  EXPECT_EQ(signal_.read(0, kPad), failure(kControllerSilent));
  std::this_thread::sleep_for(2 * kLimit);
  answerWith({readRssiComplete(0x0040, 0, -41)});
  EXPECT_EQ(signal_.read(0, kPad), dBm(-41));
  EXPECT_EQ(signal_.read(1, kPad), dBm(-41));
  // Four reads on two controllers cost two sockets. The silent read in between did not cost its
  // socket, since silence is no socket error.
  EXPECT_EQ(kernel_.opens, 2);
  EXPECT_EQ(kernel_.bound, (std::vector<std::uint16_t>{0, 1}));

  // The controller went away under the socket: that read fails, the next opens a new socket.
  kernel_.readError = -ENODEV;
  EXPECT_EQ(signal_.read(0, kPad).kind, Kind::failed);
  // The scripted descriptors count up from 7, so this is the first socket, the one opened for
  // controller 0; controller 1 keeps its own.
  EXPECT_EQ(kernel_.closed, std::vector<int>{7});
  EXPECT_EQ(signal_.read(0, kPad), dBm(-41));
  EXPECT_EQ(kernel_.opens, 3);

  // Listing the links can fail as well. The system's error text goes into the reason, and the read
  // after it succeeds again with no other reset.
  kernel_.listResult = -ENODEV;
  EXPECT_EQ(signal_.read(0, kPad),
            failure("The open links could not be listed (No such device)."));
  kernel_.listResult = 0;
  EXPECT_EQ(signal_.read(0, kPad), dBm(-41));
}

TEST_F(HciLinkSignalTest, ASilentControllerCostsOneLimitPerSampleNotOnePerKeypad) {
  EXPECT_EQ(signal_.read(0, kPad), failure(kControllerSilent));
  ASSERT_EQ(kernel_.written.size(), 1u);
  // An answer for the other keypad is now available, so its failure below can only come from the
  // remembered silence and not from a second wait.
  answerWith({readRssiComplete(0x0041, 0, -45)});
  // Its other keypad, in the same sample: not asked.
  EXPECT_EQ(signal_.read(0, kOther), failure(kControllerSilent));
  EXPECT_EQ(kernel_.written.size(), 1u);
  // Another controller is asked as usual.
  EXPECT_EQ(signal_.read(1, kOther), dBm(-45));
  // The next sample asks it again.
  std::this_thread::sleep_for(2 * kLimit);
  EXPECT_EQ(signal_.read(0, kOther), dBm(-45));
}

TEST_F(HciLinkSignalTest, AControllerThatCannotBeBoundLeavesNoSocket) {
  kernel_.bindResult = -ENODEV;
  EXPECT_EQ(signal_.read(3, kPad),
            failure("The link signal cannot be read: the controller hci3 cannot be opened (No such "
                    "device)."));
  EXPECT_EQ(kernel_.closed, std::vector<int>{7});
  // One controller failing to open says nothing about the kernel as a whole, so no general reason
  // is recorded and other controllers may still be tried.
  EXPECT_EQ(signal_.unavailable(), std::nullopt);
  kernel_.bindResult = 0;
  // The filter is set after a successful bind. Its failure must close the new socket too, which is
  // why 8 joins the closed list.
  kernel_.filterResult = -EINVAL;
  EXPECT_EQ(signal_.prepare(3),
            "The link signal cannot be read: the controller hci3 cannot be opened (Invalid "
            "argument).");
  EXPECT_EQ(kernel_.closed, (std::vector<int>{7, 8}));
}

TEST_F(HciLinkSignalTest, AKernelWithoutBluetoothIsAskedOnce) {
  kernel_.openResult = -EAFNOSUPPORT;
  EXPECT_EQ(signal_.read(0, kPad), failure(kNoKernelBluetooth));
  EXPECT_EQ(signal_.prepare(1), std::string(kNoKernelBluetooth));
  EXPECT_EQ(signal_.unavailable(), std::string(kNoKernelBluetooth));
  EXPECT_TRUE(signal_.classicLinks(0).empty());
  // Read, prepare and classicLinks together made a single attempt; the later calls answered from
  // the remembered reason.
  EXPECT_EQ(kernel_.opens, 1);
  EXPECT_TRUE(kernel_.bound.empty());
}

TEST_F(HciLinkSignalTest, AProbeLearnsOnceWhetherTheKernelHasBluetooth) {
  signal_.probe();
  signal_.probe();
  EXPECT_EQ(kernel_.opens, 1);
  // The probe's socket is opened just to see whether the kernel allows it, then closed again
  // without being bound to a controller.
  EXPECT_EQ(kernel_.closed, std::vector<int>{7});
  EXPECT_TRUE(kernel_.bound.empty());
  EXPECT_EQ(signal_.unavailable(), std::nullopt);

  ScriptedHci without;
  without.openResult = -EAFNOSUPPORT;
  HciLinkSignal signal(without, kLimit);
  signal.probe();
  EXPECT_EQ(signal.unavailable(), std::string(kNoKernelBluetooth));
  EXPECT_EQ(signal.read(0, kPad), failure(kNoKernelBluetooth));
  EXPECT_EQ(without.opens, 1);

  ScriptedHci denied;
  // A refusal for lack of rights is kept apart from absent kernel support, so the user is given
  // the reason that applies.
  denied.openResult = -EPERM;
  HciLinkSignal refused(denied, kLimit);
  refused.probe();
  EXPECT_EQ(refused.unavailable(), std::string(kRawSocketsDenied));
}

TEST_F(HciLinkSignalTest, ClosesItsSocketsWhenDestroyed) {
  {
    // The inner scope ends the object's life before the counts are checked. Preparing controller 2
    // twice opens one socket, hence two opens and two closes.
    HciLinkSignal signal(kernel_, kLimit);
    ASSERT_EQ(signal.prepare(0), std::nullopt);
    ASSERT_EQ(signal.prepare(2), std::nullopt);
    ASSERT_EQ(signal.prepare(2), std::nullopt);
  }
  EXPECT_EQ(kernel_.opens, 2);
  EXPECT_EQ(kernel_.closed, (std::vector<int>{7, 8}));
}

// This machine's kernel, for real.
TEST(HciLinkSignalSystemTest, AKernelWithoutBluetoothGivesAReasonAndNoSocket) {
  const int probe = ::socket(31 /* AF_BLUETOOTH */, SOCK_RAW | SOCK_CLOEXEC, 1 /* BTPROTO_HCI */);
  if (probe >= 0) {
    ::close(probe);
    GTEST_SKIP() << "this kernel has Bluetooth";
  }
  // errno still belongs to the failed socket call above. Any other error, such as a permission
  // refusal, would call for a different reason than the one expected below.
  ASSERT_EQ(errno, EAFNOSUPPORT);
  HciLinkSignal signal(systemHciSocketCalls());
  // Constructing the object asks the kernel nothing, so no reason is known until the first read.
  EXPECT_EQ(signal.unavailable(), std::nullopt);
  EXPECT_EQ(signal.read(0, kPad), failure(kNoKernelBluetooth));
  EXPECT_EQ(signal.unavailable(), std::string(kNoKernelBluetooth));
  EXPECT_EQ(signal.prepare(0), std::string(kNoKernelBluetooth));
}

// The whole path has to match: a device path below an adapter is rejected, as are a name without a
// number and another service's prefix. 99999 is refused because controller numbers are 16 bits
// wide, at most 65535.
TEST(ControllerIndexTest, ReadsTheAdapterPath) {
  EXPECT_EQ(controllerIndex("/org/bluez/hci0"), 0);
  EXPECT_EQ(controllerIndex("/org/bluez/hci12"), 12);
  EXPECT_EQ(controllerIndex("/org/bluez/hci"), std::nullopt);
  EXPECT_EQ(controllerIndex("/org/bluez/hci0/dev_C4_7C_8D_6A_11_01"), std::nullopt);
  EXPECT_EQ(controllerIndex("/org/bluez/hci99999"), std::nullopt);
  EXPECT_EQ(controllerIndex("/org/other/hci0"), std::nullopt);
}

}  // namespace
}  // namespace veltrow
