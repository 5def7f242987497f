#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <string>

#include "platform/linux/evdev/evdev_input.h"

namespace veltrow::testing {

// A copy of tests/fixtures/linux/input as the input class folder, and a node folder in which
// every event device is a FIFO the test writes recorded input_event records into:
//   event3  Bluetooth keypad "Judge Pad 1"        C4:7C:8D:6A:11:01
//   event4  Bluetooth keyboard "Compact Keyboard" 5C:F3:70:AA:BB:CC
//   event5  its consumer-control device
//   event6  USB keyboard
//   event7  Bluetooth mouse "Travel Mouse"
// All on the adapter F0:18:98:2A:4C:7E.
class InputFixture {
 public:
  InputFixture();
  ~InputFixture();
  InputFixture(const InputFixture&) = delete;
  InputFixture& operator=(const InputFixture&) = delete;

  EvdevOptions options() const { return {classRoot_, devRoot_}; }
  const std::filesystem::path& devRoot() const { return devRoot_; }
  const std::filesystem::path& classRoot() const { return classRoot_; }

  // Adds a Bluetooth keypad as `event` (its FIFO included), as a device arriving would.
  void addKeypad(const std::string& event, const std::string& name, const std::string& uniq,
                 const std::string& inputFolder);
  void remove(const std::string& event);

  // Writes one record; `stamp` on the wall clock, as a recorded stream carries it.
  void write(const std::string& event, unsigned type, unsigned code, int value,
             std::chrono::system_clock::time_point stamp = std::chrono::system_clock::now());
  // A key going down (1), up (0) or repeating (2), with the scan code and report around it.
  void key(const std::string& event, unsigned code, int value,
           std::chrono::system_clock::time_point stamp = std::chrono::system_clock::now());
  // Closes the writing end: the reader sees the stream end, as when a device goes away.
  void hangUp(const std::string& event);

 private:
  void makeNode(const std::string& event);

  std::filesystem::path root_;
  std::filesystem::path classRoot_;
  std::filesystem::path devRoot_;
  std::map<std::string, int> writers_;
};

}  // namespace veltrow::testing
