#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace veltrow::testing {

// A private D-Bus daemon with python3-dbusmock's BlueZ template on it, standing in for the
// system bus. Each test gets a fresh one; the destructor ends both processes.
//
//   MockBluez bluez;
//   if (!bluez.start()) GTEST_SKIP() << bluez.skipReason();
//   bluez.run({"add-adapter", "hci0", "Judging laptop"});
class MockBluez {
 public:
  MockBluez() = default;
  ~MockBluez();
  MockBluez(const MockBluez&) = delete;
  MockBluez& operator=(const MockBluez&) = delete;

  // Whether python3-dbusmock can be run at all; the only reason to skip.
  static bool available();

  // Starts the bus and, when `withBluez`, the mock BlueZ on it. False with `failure()` set
  // when either does not come up.
  bool start(bool withBluez = true);
  const std::string& failure() const { return failure_; }

  // The bus's address, for BluezBus.
  const std::string& address() const { return address_; }

  // Runs one command of tests/fixtures/linux/bluez_mock_control.py and returns its output;
  // none (with `failure()` set) when the command failed.
  std::optional<std::string> run(const std::vector<std::string>& arguments);
  // The same, failing the current test when the command fails.
  std::string command(const std::vector<std::string>& arguments);
  // set-device with the properties as JSON: {"RSSI": ["n", -48], …}.
  void setDevice(const std::string& adapter, const std::string& address,
                 const nlohmann::json& properties);
  // How often `method` was called on the object at `path`.
  int calls(const std::string& path, const std::string& method);

  // Ends the mock BlueZ while the bus stays up (bluetoothd stopping).
  void stopBluez();

 private:
  // The environment entries that put a child on this bus.
  std::map<std::string, std::string> busAddresses() const;

  std::string address_;
  int daemonPid_ = 0;
  long long mockPid_ = 0;
  std::string failure_;
};

// The object path of a mock device: "/org/bluez/hci0/dev_C4_7C_8D_6A_11_01".
std::string devicePath(const std::string& adapter, const std::string& address);

}  // namespace veltrow::testing
