/*
 * Drives IdentityReader through whole reads against a fake radio and a hand-cranked runtime, so
 * answers and time move when a test calls drain() or advance(). A read runs from start() through
 * connecting, service discovery and characteristic discovery to the value reads, then ends with
 * one status, be it success, failure, timeout or cancellation. However it ends, the link and the
 * delegates must be let go, and the central is freed once the runtime has drained. The fixture's
 * change callback records what a listener would have seen.
 */
#include "identify/identity_reader.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "seams/manual_runtime.h"
#include "support/fake_central.h"
#include "model/platform_texts.h"

namespace veltrow {
namespace {

using Fields = std::map<std::string, std::string>;

// Both literals must parse, since the results are dereferenced unchecked. The fixture registers
// kTarget; a test that needs kOther on the radio has to add it.
const Uuid kTarget = *Uuid::parse("5B1A7C3E-9D20-4F11-8E6A-0B2C3D4E5F60");
const Uuid kOther = *Uuid::parse("A0B1C2D3-E4F5-4677-8899-AABBCCDDEEFF");

Bytes bytesOf(std::string_view text) {
  return Bytes(text.begin(), text.end());
}

// Fixes the service to 180A and the properties to readable, which is why the fixture writes out
// its notify-only characteristic in full.
BleCharacteristic readable(BleUuid uuid, std::optional<Bytes> value) {
  return BleCharacteristic{std::move(uuid), "180A", kCharacteristicReadable, std::move(value)};
}

class IdentityReaderTest : public ::testing::Test {
 protected:
  // Offers five wanted, readable characteristics among entries the reader must pass over: another
  // service, an unrelated characteristic (2A19) and a wanted one that cannot be read (2A26).
  IdentityReaderTest() {
    FakeDevice& d = radio.addDevice(kTarget, "Keypad");
    d.services = {
        BleService{"1800", {readable("2A00", bytesOf("Keypad"))}},
        BleService{
            "180A",
            {readable("2A24", bytesOf("K-200")), readable("2A29", bytesOf("Northwind")),
             readable("2A19", Bytes{0x64}),
             BleCharacteristic{"2A26", "180A", 0x10, bytesOf("1.0")},  // notify only
             readable("2A25", bytesOf("SN42  ")), readable("2A23", Bytes{1, 2, 3, 4, 5, 6, 7, 8}),
             readable("2A50", Bytes{0x02, 0xAC, 0x05, 0x6C, 0x02, 0x10, 0x01})}},
    };
  }

  FakeDevice& device() { return *radio.device(kTarget); }
  // The central made last, so it is valid after start() and stops being the reader's own once a
  // test makes another.
  FakeCentral& central() { return *radio.lastCentral(); }
  // Relies on 180A being the second service. The value is moved into the match, so a UUID may
  // occur just once there; an unknown UUID changes nothing.
  void setValue(const BleUuid& uuid, std::optional<Bytes> value) {
    for (auto& c : device().services[1].characteristics) {
      if (c.uuid == uuid) c.value = std::move(value);
    }
  }

  // Declaration order matters: members are destroyed in reverse, so the reader goes first, while
  // the runtime, the radio and the records its callback writes to still exist.
  ManualRuntime runtime;
  FakeCentralFactory radio{runtime};
  std::vector<std::string> statuses;  // each status as it was published, repeats folded
  // Counts callbacks even when the status is unchanged, so a test can show that a call notified
  // nobody.
  int changes = 0;
  IdentityReader reader{runtime, radio, [this] {
                          ++changes;
                          if (statuses.empty() || statuses.back() != reader.status()) {
                            statuses.push_back(reader.status());
                          }
                        }};
};

// Five reads give seven fields, because the PnP value supplies three. No firmware revision
// appears, as 2A26 is not readable.
const Fields kEverything{
    {"Model", "K-200"},
    {"Manufacturer", "Northwind"},
    {"Serial number", "SN42"},
    {"System ID", "08:07:06:05:04:03:02:01"},
    {"Vendor ID", "USB-IF 0x05AC"},
    {"Product ID", "0x026C"},
    {"Product version", "0x0110"},
};

TEST_F(IdentityReaderTest, ReadsEveryReadableIdentificationFieldAndClosesTheLink) {
  reader.start(kTarget);
  // Nothing has been drained yet, so start() itself must set the status and make the central.
  EXPECT_TRUE(reader.reading());
  EXPECT_EQ(reader.status(), "Connecting to the selected device\u2026");
  EXPECT_EQ(radio.centralsMade(), 1u);

  runtime.drain();
  EXPECT_FALSE(reader.reading());
  EXPECT_EQ(reader.fields(), kEverything);
  EXPECT_EQ(statuses, (std::vector<std::string>{"Connecting to the selected device\u2026",
                                                "Reading device information\u2026",
                                                "Device information read."}));
  const auto peripheral = central().peripheral(kTarget);
  // Discovery is limited to the one service, so 1800 is not asked for.
  EXPECT_EQ(peripheral->serviceDiscoveries(),
            (std::vector<std::optional<std::vector<BleUuid>>>{std::vector<BleUuid>{"180A"}}));
  EXPECT_EQ(peripheral->characteristicDiscoveries(), std::vector<BleUuid>{"180A"});
  // Readable wanted characteristics, in the service's order.
  EXPECT_EQ(peripheral->valueReads(),
            (std::vector<BleUuid>{"2A24", "2A29", "2A25", "2A23", "2A50"}));
  EXPECT_EQ(central().cancels(), std::vector<Uuid>{kTarget});
  // With both delegates cleared, late reports from the radio have no way back to the reader.
  EXPECT_EQ(central().delegate(), nullptr);
  EXPECT_EQ(peripheral->delegate(), nullptr);
  EXPECT_FALSE(reader.target());
  // Freeing the central is left to the runtime, so live centrals are counted after another drain.
  runtime.drain();
  EXPECT_EQ(radio.liveCentrals(), 0u);
}

struct FailureCase {
  const char* name;
  // Either function may be null, which skips that step.
  std::function<void(FakeDevice&, FakeCentralFactory&)> before;  // before start
  std::function<void(FakeCentralFactory&)> during;               // once the reads are asked
  std::string status;
};

void PrintTo(const FailureCase& c, std::ostream* os) {
  *os << c.name;
}

// The fixture already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second Test base.
class IdentityReaderFailure : public IdentityReaderTest,
                              public ::testing::WithParamInterface<FailureCase> {};

TEST_P(IdentityReaderFailure, EndsWithItsStatusAndReleasesTheCentral) {
  if (GetParam().before) GetParam().before(device(), radio);
  reader.start(kTarget);
  runtime.drain();
  // By now the first drain has taken the read as far as it can go, so the link is cut while values
  // are outstanding.
  if (GetParam().during) {
    GetParam().during(radio);
    runtime.drain();
  }
  EXPECT_FALSE(reader.reading());
  EXPECT_EQ(reader.status(), GetParam().status);
  EXPECT_EQ(central().delegate(), nullptr);
  EXPECT_EQ(central().peripheral(kTarget)->delegate(), nullptr);
  runtime.drain();
  EXPECT_EQ(radio.liveCentrals(), 0u);
}

// Leaves a read waiting after its values are requested, until the limit, a cancel or a lost link
// ends it. The list must name the readable wanted characteristics of the fixture, or some fields
// would still arrive.
void silentReads(FakeDevice& d) {
  for (const char* uuid : {"2A24", "2A29", "2A25", "2A23", "2A50"}) d.reads[uuid].silent = true;
}

// An error's own text takes precedence over the reader's fixed sentence, hence the pairs with and
// without an error. The three unusable radio states share one status; unknown and resetting are
// waited out instead, as a later test shows. Cases that lose the link silence the reads first,
// because otherwise the read would finish before the disconnection.
INSTANTIATE_TEST_SUITE_P(
    Failures, IdentityReaderFailure,
    ::testing::Values(
        FailureCase{"BluetoothOff",
                    [](FakeDevice&, FakeCentralFactory& r) { r.setState(BleState::poweredOff); },
                    nullptr,
                    std::string(veltrow::kPlatformTexts.bluetoothUnavailable)},
        FailureCase{"Unauthorized",
                    [](FakeDevice&, FakeCentralFactory& r) { r.setState(BleState::unauthorized); },
                    nullptr,
                    std::string(veltrow::kPlatformTexts.bluetoothUnavailable)},
        FailureCase{"Unsupported",
                    [](FakeDevice&, FakeCentralFactory& r) { r.setState(BleState::unsupported); },
                    nullptr,
                    std::string(veltrow::kPlatformTexts.bluetoothUnavailable)},
        FailureCase{"UnknownIdentifier",
                    [](FakeDevice& d, FakeCentralFactory&) { d.known = false; }, nullptr,
                    "Wake the device and select it again when it appears nearby."},
        FailureCase{
            "RefusedWithoutError",
            [](FakeDevice& d, FakeCentralFactory&) { d.connect = FakeDevice::Connect::fail; },
            nullptr, "The device did not accept the connection."},
        FailureCase{"RefusedWithError",
                    [](FakeDevice& d, FakeCentralFactory&) {
                      d.connect = FakeDevice::Connect::fail;
                      d.connectError = "Peer removed pairing information.";
                    },
                    nullptr, "Peer removed pairing information."},
        FailureCase{"NoDeviceInformationService",
                    [](FakeDevice& d, FakeCentralFactory&) { d.services.pop_back(); }, nullptr,
                    "This device does not offer the Bluetooth Device Information service."},
        FailureCase{
            "ServiceDiscoveryError",
            [](FakeDevice& d, FakeCentralFactory&) { d.servicesError = "Discovery failed."; },
            nullptr, "Discovery failed."},
        FailureCase{"CharacteristicDiscoveryError",
                    [](FakeDevice& d, FakeCentralFactory&) {
                      d.characteristicsError = "Attribute lookup failed.";
                    },
                    nullptr, "Attribute lookup failed."},
        FailureCase{"OnlyUnreadableCharacteristics",
                    [](FakeDevice& d, FakeCentralFactory&) {
                      // Removes the readable bit throughout: the wanted characteristics are still
                      // discovered, but there is nothing to request, so the read ends without
                      // waiting for the limit.
                      for (auto& c : d.services[1].characteristics) c.properties = 0x10;
                    },
                    nullptr, "The device has no readable identification fields."},
        FailureCase{"LinkLostWithoutError",
                    [](FakeDevice& d, FakeCentralFactory&) { silentReads(d); },
                    [](FakeCentralFactory& r) { r.disconnect(kTarget); },
                    "The device disconnected before the read finished."},
        FailureCase{"LinkLostWithError", [](FakeDevice& d, FakeCentralFactory&) { silentReads(d); },
                    [](FakeCentralFactory& r) { r.disconnect(kTarget, "Connection timed out."); },
                    "Connection timed out."}),
    [](const auto& info) { return std::string(info.param.name); });

// The value replaces the fixture's own, with nullopt meaning no data; an error, when set, makes
// the read itself fail.
struct IncompleteCase {
  const char* name;
  BleUuid characteristic;
  std::optional<Bytes> value;
  BleError error;
};

void PrintTo(const IncompleteCase& c, std::ostream* os) {
  *os << c.name;
}

class IdentityReaderIncomplete : public IdentityReaderTest,
                                 public ::testing::WithParamInterface<IncompleteCase> {};

TEST_P(IdentityReaderIncomplete, KeepsTheOtherFieldsAndSaysSomeWereUnavailable) {
  setValue(GetParam().characteristic, GetParam().value);
  if (GetParam().error) device().reads[GetParam().characteristic].error = GetParam().error;
  reader.start(kTarget);
  runtime.drain();
  EXPECT_FALSE(reader.reading());
  EXPECT_EQ(reader.status(), "Some identification fields were unavailable.");
  // No case touches the model, so it must survive whichever other value is lost.
  EXPECT_EQ(reader.fields().at("Model"), "K-200");
  // Of seven fields, losing the PnP value costs three and leaves 4; losing another value costs one
  // and leaves 6.
  EXPECT_EQ(reader.fields().size(), GetParam().characteristic == "2A50" ? 4u : 6u);
}

// ReadError keeps a well-formed value, so the missing field can be put down to the error alone.
INSTANTIATE_TEST_SUITE_P(
    Values, IdentityReaderIncomplete,
    ::testing::Values(
        IncompleteCase{"SerialOnlySpaces", "2A25", bytesOf("   "), std::nullopt},
        IncompleteCase{"SerialNotUtf8", "2A25", Bytes{0xFF, 0xFE}, std::nullopt},
        IncompleteCase{"SystemIDSevenBytes", "2A23", Bytes{1, 2, 3, 4, 5, 6, 7}, std::nullopt},
        IncompleteCase{"PnpIDSixBytes", "2A50", Bytes{2, 0xAC, 5, 0x6C, 2, 0x10}, std::nullopt},
        IncompleteCase{"NoValue", "2A29", std::nullopt, std::nullopt},
        IncompleteCase{"ReadError", "2A29", bytesOf("Northwind"), "Reading is not permitted."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(IdentityReaderTest, TheLimitEndsAReadAfterTwoOfFiveValuesAndKeepsThem) {
  // The silent three come after 2A24 and 2A29 in the service, so exactly two values arrive.
  device().reads["2A25"].silent = true;
  device().reads["2A23"].silent = true;
  device().reads["2A50"].silent = true;
  reader.start(kTarget);
  runtime.drain();
  EXPECT_EQ(reader.status(), "Reading device information\u2026");
  // Fields are visible while the read is still running, not just at its end.
  EXPECT_EQ(reader.fields(), (Fields{{"Model", "K-200"}, {"Manufacturer", "Northwind"}}));

  // 14.9 s is still within the limit; the next 0.1 s reaches 15 s, counted from start().
  runtime.advance(14.9);
  EXPECT_TRUE(reader.reading());
  runtime.advance(0.1);
  EXPECT_FALSE(reader.reading());
  EXPECT_EQ(reader.status(),
            "The device took too long to respond. Any details received are shown below.");
  EXPECT_EQ(reader.fields(), (Fields{{"Model", "K-200"}, {"Manufacturer", "Northwind"}}));
  EXPECT_EQ(central().cancels(), std::vector<Uuid>{kTarget});
}

TEST_F(IdentityReaderTest, TheLimitCountsFromStartEvenWhileConnecting) {
  // The connection attempt gets no answer, so the limit has to be running before there is a link,
  // and the pending attempt must be cancelled too.
  device().connect = FakeDevice::Connect::silent;
  reader.start(kTarget);
  runtime.advance(15);
  EXPECT_EQ(reader.status(),
            "The device took too long to respond. Any details received are shown below.");
  EXPECT_TRUE(reader.fields().empty());
  EXPECT_EQ(central().cancels(), std::vector<Uuid>{kTarget});
}

TEST_F(IdentityReaderTest, AnEarlierReadsLimitNeverEndsALaterRead) {
  silentReads(device());
  reader.start(kTarget);
  runtime.advance(5);
  reader.cancel();
  runtime.advance(5);
  reader.start(kTarget);  // at 10 s; the first read's limit would fall at 15 s
  // Now at 16 s, past the first read's limit: a timer that outlived its cancelled read would have
  // ended this one.
  runtime.advance(6);
  EXPECT_TRUE(reader.reading());
  EXPECT_EQ(reader.status(), "Reading device information\u2026");
  runtime.advance(9);  // 25 s: the second read's own limit
  EXPECT_EQ(reader.status(),
            "The device took too long to respond. Any details received are shown below.");
  // Each of the two reads made a central of its own.
  EXPECT_EQ(radio.centralsMade(), 2u);
}

TEST_F(IdentityReaderTest, StartWhileReadingChangesNothing) {
  silentReads(device());
  reader.start(kTarget);
  runtime.drain();
  const int before = changes;
  // A second start is dropped, neither queued nor switched to, even though it names a different
  // device.
  reader.start(kOther);
  EXPECT_EQ(reader.target(), kTarget);
  EXPECT_EQ(radio.centralsMade(), 1u);
  EXPECT_EQ(reader.status(), "Reading device information\u2026");
  EXPECT_EQ(changes, before);
}

TEST_F(IdentityReaderTest, CancelWhenIdleDoesNothing) {
  reader.cancel();
  EXPECT_EQ(reader.status(), "");
  EXPECT_EQ(changes, 0);

  reader.start(kTarget);
  runtime.drain();
  const int before = changes;
  // The finished read counts as idle, so its status must not be overwritten with "Read cancelled."
  reader.cancel();
  EXPECT_EQ(reader.status(), "Device information read.");
  EXPECT_EQ(changes, before);
}

TEST_F(IdentityReaderTest, CancelDuringAReadReleasesTheConnectionAndIgnoresLateAnswers) {
  device().reads["2A25"].silent = true;
  reader.start(kTarget);
  runtime.drain();
  // Both are taken before the cancel, so the test can inspect them after the reader has let go.
  FakeCentral& used = central();
  const auto peripheral = used.peripheral(kTarget);

  reader.cancel();
  // Checked without draining: cancel() has to finish its work before it returns.
  EXPECT_FALSE(reader.reading());
  EXPECT_EQ(reader.status(), "Read cancelled.");
  EXPECT_EQ(used.cancels(), std::vector<Uuid>{kTarget});
  EXPECT_EQ(used.delegate(), nullptr);
  EXPECT_EQ(peripheral->delegate(), nullptr);
  const Fields kept = reader.fields();
  // Seven fields less the silent serial number. Accepting the late answer below would add the
  // seventh.
  EXPECT_EQ(kept.size(), 6u);

  // An answer that was already on its way reaches nobody; one delivered by hand is ignored.
  reader.peripheralDidUpdateValue(*peripheral, readable("2A25", bytesOf("SN42")), std::nullopt);
  ASSERT_NE(used.owner(), nullptr);  // released once the runtime drains
  reader.centralDidDisconnect(*used.owner(), peripheral, std::nullopt);
  EXPECT_EQ(reader.status(), "Read cancelled.");
  EXPECT_EQ(reader.fields(), kept);
  // Runs past the 15 s limit, which must not replace the cancelled status with the timeout one.
  runtime.advance(20);
  EXPECT_EQ(reader.status(), "Read cancelled.");
}

TEST_F(IdentityReaderTest, ANewReadStartsFromEmptyFields) {
  reader.start(kTarget);
  runtime.drain();
  ASSERT_EQ(reader.fields(), kEverything);
  device().services.pop_back();
  reader.start(kTarget);
  // Cleared inside start(), before the drain, so the earlier read's details do not linger while
  // the new one connects.
  EXPECT_TRUE(reader.fields().empty());
  runtime.drain();
  EXPECT_EQ(reader.status(),
            "This device does not offer the Bluetooth Device Information service.");
}

TEST_F(IdentityReaderTest, WaitsWhileBluetoothStateIsUnknownOrResetting) {
  radio.setState(BleState::unknown);
  reader.start(kTarget);
  runtime.drain();
  radio.setState(BleState::resetting);
  runtime.drain();
  EXPECT_TRUE(reader.reading());
  EXPECT_EQ(reader.status(), "Connecting to the selected device\u2026");
  // The device is not looked up until the radio is powered on; meanwhile the read stays open
  // instead of failing.
  EXPECT_TRUE(central().identifierQueries().empty());

  radio.setState(BleState::poweredOn);
  runtime.drain();
  EXPECT_EQ(central().identifierQueries(), std::vector<std::vector<Uuid>>{{kTarget}});
  EXPECT_EQ(reader.status(), "Device information read.");
}

TEST_F(IdentityReaderTest, ReportsAboutOtherPeripheralsOrCentralsAreIgnored) {
  radio.addDevice(kOther);
  silentReads(device());
  reader.start(kTarget);
  runtime.drain();
  // Making this central changes what lastCentral() returns, so the reader's own is fetched by
  // index 0.
  auto otherCentral = radio.makeCentral(nullptr);
  FakeCentral& otherFake = *radio.lastCentral();
  FakeCentral& mine = *radio.central(0);

  // The reports differ from genuine ones in the central or in the peripheral, so the reader has to
  // check both. A peripheral of the other central carries the target's identifier and is still
  // foreign, so comparing UUIDs would not be enough.
  reader.centralDidDisconnect(*mine.owner(), mine.peripheral(kOther), std::nullopt);
  reader.centralDidDisconnect(*otherCentral, otherFake.peripheral(kTarget), std::nullopt);
  reader.centralDidUpdateState(*otherCentral);
  reader.peripheralDidDiscoverServices(*otherFake.peripheral(kTarget), "Discovery failed.");
  reader.peripheralDidUpdateValue(*mine.peripheral(kOther), readable("2A25", bytesOf("X")),
                                  std::nullopt);
  EXPECT_TRUE(reader.reading());
  EXPECT_EQ(reader.status(), "Reading device information\u2026");
  EXPECT_TRUE(reader.fields().empty());
}

TEST_F(IdentityReaderTest, DestroyingTheReaderDuringAReadClosesTheLink) {
  silentReads(device());
  // Built on the heap so that it can be destroyed mid-read, and without a change callback, which
  // is optional.
  auto owned = std::make_unique<IdentityReader>(runtime, radio);
  owned->start(kTarget);
  runtime.drain();
  const auto peripheral = central().peripheral(kTarget);
  owned.reset();
  // Asked of the radio, so the check does not need the reader's central to be alive still.
  EXPECT_EQ(radio.cancelCalls(kTarget), 1);
  EXPECT_EQ(peripheral->delegate(), nullptr);
  // Passes the time at which the limit would have fired, when the reader no longer exists, and
  // lets the central be freed.
  runtime.advance(20);
  EXPECT_EQ(radio.liveCentrals(), 0u);
}

TEST(IdentityReaderWithoutBluetooth, EndsAtOnceWhenNoCentralCanBeMade) {
  // Stands for a platform without Bluetooth by handing back a null central.
  struct NoCentrals final : BleCentralFactory {
    std::unique_ptr<BleCentral> makeCentral(BleCentralDelegate*) override { return nullptr; }
  } none;
  ManualRuntime runtime;
  IdentityReader reader(runtime, none);
  reader.start(kTarget);
  // The runtime has not been drained, so start() must notice the null central and end the read by
  // itself.
  EXPECT_FALSE(reader.reading());
  EXPECT_EQ(reader.status(),
            std::string(veltrow::kPlatformTexts.bluetoothUnavailable));
}

}  // namespace
}  // namespace veltrow
