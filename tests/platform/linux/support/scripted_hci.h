#pragma once

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/linux/bluez/hci_link_signal.h"

namespace veltrow::testing {

using Packet = std::vector<std::uint8_t>;

// A Command Complete event for HCI Read RSSI (or another opcode).
inline Packet readRssiComplete(std::uint16_t handle, std::uint8_t status, std::int8_t rssi,
                               std::uint16_t opcode = hci::kReadRssi) {
  return {hci::kEventPacket, hci::kCommandComplete, 7, 1,
          static_cast<std::uint8_t>(opcode & 0xFF), static_cast<std::uint8_t>(opcode >> 8), status,
          static_cast<std::uint8_t>(handle & 0xFF), static_cast<std::uint8_t>(handle >> 8),
          static_cast<std::uint8_t>(rssi)};
}

// One open link as HCIGETCONNLIST lists it.
inline hci::ConnInfo link(const std::string& address, std::uint16_t handle, std::uint8_t type) {
  hci::ConnInfo info{};
  info.handle = handle;
  for (int i = 0; i < 6; ++i) {
    info.bdaddr[5 - i] = static_cast<std::uint8_t>(std::stoi(address.substr(i * 3, 2), nullptr, 16));
  }
  info.type = type;
  info.state = 1;
  return info;
}

// A kernel that plays a script: the links it lists, the events waiting on the socket, and what
// it answers each command written. Records every call. Safe to use from the serial queue while
// a test thread edits it.
class ScriptedHci final : public HciSocketCalls {
 public:
  // What the next calls answer.
  int openResult = 7;  // a descriptor, or -errno
  int bindResult = 0;
  int filterResult = 0;
  int listResult = 0;
  long readError = 0;  // when non-zero, the next read answers it once
  std::vector<hci::ConnInfo> links;
  std::deque<Packet> inbox;
  // Events queued after each write of a command; empty: the controller stays silent.
  std::function<std::vector<Packet>(const Packet& command)> answer;

  // What was called.
  int opens = 0;
  std::vector<int> closed;
  std::vector<std::uint16_t> bound;
  std::vector<Packet> filters;
  std::vector<Packet> written;
  std::vector<std::uint16_t> listedControllers;
  std::vector<int> pollTimeouts;
  std::thread::id writer;  // the thread of the latest write

  std::mutex mutex;

  int open() override {
    std::lock_guard lock(mutex);
    ++opens;
    return openResult < 0 ? openResult : openResult + opens - 1;
  }
  int bind(int, std::uint16_t controller) override {
    std::lock_guard lock(mutex);
    bound.push_back(controller);
    return bindResult;
  }
  int setFilter(int, const void* filter, std::size_t size) override {
    std::lock_guard lock(mutex);
    const auto* bytes = static_cast<const std::uint8_t*>(filter);
    filters.emplace_back(bytes, bytes + size);
    return filterResult;
  }
  int ioctl(int, unsigned long request, void* argument) override {
    std::lock_guard lock(mutex);
    if (request != hci::kGetConnList) return -EINVAL;
    if (listResult < 0) return listResult;
    auto* list = static_cast<hci::ConnListRequest*>(argument);
    listedControllers.push_back(list->devId);
    if (list->connNum == 0) return -EINVAL;
    const std::size_t n = std::min<std::size_t>(links.size(), list->connNum);
    for (std::size_t i = 0; i < n; ++i) list->connInfo[i] = links[i];
    list->connNum = static_cast<std::uint16_t>(n);
    return 0;
  }
  long write(int, const void* data, std::size_t size) override {
    std::lock_guard lock(mutex);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    written.emplace_back(bytes, bytes + size);
    writer = std::this_thread::get_id();
    if (answer) {
      for (Packet& packet : answer(written.back())) inbox.push_back(std::move(packet));
    }
    return static_cast<long>(size);
  }
  int poll(int, int timeoutMs) override {
    std::lock_guard lock(mutex);
    pollTimeouts.push_back(timeoutMs);
    return inbox.empty() && readError == 0 ? 0 : 1;
  }
  long read(int, void* data, std::size_t size) override {
    std::lock_guard lock(mutex);
    if (readError != 0) return std::exchange(readError, 0);
    if (inbox.empty()) return -EAGAIN;
    const Packet packet = inbox.front();
    inbox.pop_front();
    const std::size_t n = std::min(size, packet.size());
    std::memcpy(data, packet.data(), n);
    return static_cast<long>(n);
  }
  void close(int fd) override {
    std::lock_guard lock(mutex);
    closed.push_back(fd);
  }
};

}  // namespace veltrow::testing
