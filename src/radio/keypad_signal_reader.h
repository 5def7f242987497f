#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "model/attached_keypad.h"
#include "model/time.h"
#include "model/uuid.h"
#include "seams/ble_central.h"
#include "seams/runtime.h"

namespace veltrow {

// Measures the link strength of keypads the system holds connected as input devices, which
// the Bluetooth report gives no strength for: a brief connection of its own to each, one
// signal read, and the connection closed again. The engine owns one, calls `refresh` every
// sampling cycle while Bluetooth is on and `sample` while building readings.
//
// Everything runs on the main thread. Its central is its own, made from the factory on the
// first non-empty refresh and released by `stop`.
class KeypadSignalReader final : public BleCentralDelegate, public BlePeripheralDelegate {
 public:
  // The keypads the system lists as attached input devices, by normalized address; none when
  // the input devices cannot be listed.
  using AttachedKeypads = std::function<std::optional<AttachedKeypadMap>()>;

  // Services that the peripherals the system holds for keypads offer.
  static const std::vector<BleUuid>& services();
  // A read still under way after this many seconds is abandoned.
  static constexpr double kRequestLimit = 6.0;
  // A sample serves as the keypad's strength for this many seconds.
  static constexpr double kSampleAge = 5.0;

  KeypadSignalReader(Runtime& runtime, BleCentralFactory& factory, AttachedKeypads attachedKeypads);
  ~KeypadSignalReader() override;
  KeypadSignalReader(const KeypadSignalReader&) = delete;
  KeypadSignalReader& operator=(const KeypadSignalReader&) = delete;

  // Starts or continues link reads for the given normalized keypad addresses; returns at once.
  // An empty set stops everything.
  void refresh(const std::set<std::string>& addresses);
  // The latest strength (dBm, −127…20) read for `address` and when it arrived, when that lies
  // 0 to 5 seconds (inclusive) before `at`; otherwise none.
  std::optional<std::pair<int, TimePoint>> sample(const std::string& address, TimePoint at) const;
  // Ends every link read, forgets everything and releases the central.
  void stop();

  bool hasCentral() const { return manager_ != nullptr; }
  const std::set<std::string>& selected() const { return selected_; }
  // Link reads under way, by peripheral identifier: the keypad address each is for.
  std::map<Uuid, std::string> requests() const;

  void centralDidUpdateState(BleCentral& central) override;
  void centralDidConnect(BleCentral& central, const BlePeripheralPtr& peripheral) override;
  void centralDidFailToConnect(BleCentral& central, const BlePeripheralPtr& peripheral,
                               const BleError& error) override;
  void centralDidDisconnect(BleCentral& central, const BlePeripheralPtr& peripheral,
                            const BleError& error) override;
  void peripheralDidReadRSSI(BlePeripheral& peripheral, int rssi, const BleError& error) override;

 private:
  struct Request {
    std::string address;
    BlePeripheralPtr peripheral;
    // On the monotonic clock, so that a wall-clock jump backwards cannot keep a hung read
    // alive past its limit.
    std::chrono::steady_clock::time_point started;
  };
  struct Sample {
    int value = 0;
    TimePoint date;
  };

  bool isManager(const BleCentral& central) const { return &central == manager_.get(); }

  Runtime& runtime_;
  BleCentralFactory& factory_;
  AttachedKeypads attachedKeypads_;
  std::unique_ptr<BleCentral> manager_;
  std::set<std::string> selected_;
  std::map<Uuid, Request> requests_;
  std::map<std::string, Sample> samples_;
};

}  // namespace veltrow
