#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "model/uuid.h"
#include "seams/ble_central.h"
#include "seams/runtime.h"
#include "model/platform_texts.h"

namespace veltrow {

// Reads the Device Information service of one Bluetooth LE device: a brief connection on a
// central of its own, the readable identification characteristics read and decoded, and the
// connection closed. Progress and outcome are a one-line `status`; decoded `fields` appear as
// they arrive and stay after the read ends, also after a failure or the 15-second limit.
//
// The device-details sheet owns one for its life. Everything runs on the main thread.
class IdentityReader final : public BleCentralDelegate, public BlePeripheralDelegate {
 public:
  // A read not finished after this many seconds ends with the timeout status.
  static constexpr double kTimeLimit = 15.0;

  static constexpr std::string_view kConnecting = "Connecting to the selected device\u2026";
  static constexpr std::string_view kReading = "Reading device information\u2026";
  static constexpr std::string_view kTimedOut =
      "The device took too long to respond. Any details received are shown below.";
  static constexpr std::string_view kUnavailable = kPlatformTexts.bluetoothUnavailable;
  static constexpr std::string_view kUnknownDevice =
      "Wake the device and select it again when it appears nearby.";
  static constexpr std::string_view kRefused = "The device did not accept the connection.";
  static constexpr std::string_view kLinkLost = "The device disconnected before the read finished.";
  static constexpr std::string_view kNoService =
      "This device does not offer the Bluetooth Device Information service.";
  static constexpr std::string_view kNoReadableFields =
      "The device has no readable identification fields.";
  static constexpr std::string_view kIncomplete = "Some identification fields were unavailable.";
  static constexpr std::string_view kDone = "Device information read.";
  static constexpr std::string_view kCancelled = "Read cancelled.";

  // `onChange` runs after every change of `reading`, `status` or `fields`.
  IdentityReader(Runtime& runtime, BleCentralFactory& factory, std::function<void()> onChange = {});
  // Lets go of a read under way (its link is closed) without a status change.
  ~IdentityReader() override;
  IdentityReader(const IdentityReader&) = delete;
  IdentityReader& operator=(const IdentityReader&) = delete;

  void setOnChange(std::function<void()> onChange) { onChange_ = std::move(onChange); }

  // Starts a read of the peripheral with this identifier (the advertiser's `Advert.id`),
  // unless one is under way.
  void start(const Uuid& identifier);
  // Ends a read under way with "Read cancelled."; does nothing when idle.
  void cancel();

  bool reading() const { return phase_ != Phase::idle; }
  const std::string& status() const { return status_; }
  // Decoded identification fields, label → value ("Model" → "K-200").
  const std::map<std::string, std::string>& fields() const { return fields_; }
  const std::optional<Uuid>& target() const { return target_; }

  void centralDidUpdateState(BleCentral& central) override;
  void centralDidConnect(BleCentral& central, const BlePeripheralPtr& peripheral) override;
  void centralDidFailToConnect(BleCentral& central, const BlePeripheralPtr& peripheral,
                               const BleError& error) override;
  void centralDidDisconnect(BleCentral& central, const BlePeripheralPtr& peripheral,
                            const BleError& error) override;
  void peripheralDidDiscoverServices(BlePeripheral& peripheral, const BleError& error) override;
  void peripheralDidDiscoverCharacteristics(BlePeripheral& peripheral, const BleService& service,
                                            const BleError& error) override;
  void peripheralDidUpdateValue(BlePeripheral& peripheral, const BleCharacteristic& characteristic,
                                const BleError& error) override;

 private:
  enum class Phase { idle, connecting, reading };

  bool isCurrent(const BleCentral& central) const { return &central == manager_.get(); }
  bool isDevice(const BlePeripheral& peripheral) const { return &peripheral == device_.get(); }
  // Ends the read with `message`; every way out of a read comes through here.
  void finish(std::string_view message);
  // Closes the link and lets go of the central, leaving the published state alone.
  void release();
  void changed();

  Runtime& runtime_;
  BleCentralFactory& factory_;
  std::function<void()> onChange_;

  Phase phase_ = Phase::idle;
  std::string status_;
  std::map<std::string, std::string> fields_;
  std::unique_ptr<BleCentral> manager_;
  std::uint64_t read_ = 0;  // counts reads, so a limit left over from an earlier one is known
  std::optional<Uuid> target_;
  BlePeripheralPtr device_;
  std::set<BleUuid> pending_;
  std::unique_ptr<Timer> timeout_;
  bool incomplete_ = false;
};

}  // namespace veltrow
