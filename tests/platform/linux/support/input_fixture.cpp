/*
 * Builds a throwaway input class tree with matching device nodes, using FIFOs in place of kernel
 * event devices. The constructor copies the fixture tree and makes the first nodes, `addKeypad`,
 * `remove` and `hangUp` change what is there, and `write` and `key` feed records to the reader.
 * They share `writers_`, the open descriptor for each event, which must have an entry before a
 * record can be written.
 */
#include "platform/linux/support/input_fixture.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/input.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdlib>
#include <fstream>

namespace veltrow::testing {

namespace fs = std::filesystem;

InputFixture::InputFixture() {
  std::string pattern = (fs::temp_directory_path() / "veltrow-input-XXXXXX").string();
  root_ = ::mkdtemp(pattern.data());
  classRoot_ = root_ / "class" / "input";
  devRoot_ = root_ / "dev" / "input";
  fs::create_directories(classRoot_.parent_path());
  fs::create_directories(devRoot_);
  // The copy creates `classRoot_` itself, so only its parent is made beforehand.
  fs::copy(fs::path(VELTROW_FIXTURES) / "linux" / "input", classRoot_, fs::copy_options::recursive);
  for (const char* event : {"event3", "event4", "event5", "event6", "event7"}) makeNode(event);
}

InputFixture::~InputFixture() {
  for (auto& [event, fd] : writers_) ::close(fd);
  std::error_code ignored;
  // The error_code overload keeps a failed cleanup from throwing out of the destructor.
  fs::remove_all(root_, ignored);
}

void InputFixture::makeNode(const std::string& event) {
  const fs::path node = devRoot_ / event;
  ASSERT_EQ(::mkfifo(node.c_str(), 0660), 0);
  // Held open for writing, so the reader sees an empty pipe rather than its end.
  const int fd = ::open(node.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  // O_RDWR opens a FIFO with no reader present, where O_WRONLY with O_NONBLOCK would fail with
  // ENXIO.
  ASSERT_GE(fd, 0);
  writers_[event] = fd;
}

void InputFixture::addKeypad(const std::string& event, const std::string& name,
                             const std::string& uniq, const std::string& inputFolder) {
  const fs::path device = classRoot_ / event / "device";
  fs::create_directories(device);
  fs::copy(fs::path(VELTROW_FIXTURES) / "linux" / "input" / "event3" / "device", device,
           fs::copy_options::recursive);
  // Replaces the values copied from event3, whose other attributes the new keypad keeps.
  std::ofstream(device / "name") << name << '\n';
  std::ofstream(device / "uniq") << uniq << '\n';
  // Tells the device apart from one that had the same event number before.
  std::ofstream(device / "folder") << inputFolder << '\n';
  // The finished folder moves to its input name and "device" becomes a relative link to it, for
  // example event8/device -> input42.
  fs::rename(device, classRoot_ / event / inputFolder);
  fs::create_directory_symlink(inputFolder, device);
  // The node comes last, so the attributes are complete by the time it appears.
  makeNode(event);
}

void InputFixture::remove(const std::string& event) {
  if (auto it = writers_.find(event); it != writers_.end()) {
    ::close(it->second);
    writers_.erase(it);
  }
  fs::remove_all(classRoot_ / event);
  fs::remove(devRoot_ / event);
}

void InputFixture::write(const std::string& event, unsigned type, unsigned code, int value,
                         std::chrono::system_clock::time_point stamp) {
  const auto since = stamp.time_since_epoch();
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since);
  // Only the part below a second is left here: 12.25 s gives 12 and 250000.
  const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(since - seconds);
  input_event record{};
  record.input_event_sec = static_cast<decltype(record.input_event_sec)>(seconds.count());
  record.input_event_usec = static_cast<decltype(record.input_event_usec)>(micros.count());
  record.type = static_cast<__u16>(type);
  record.code = static_cast<__u16>(code);
  record.value = value;
  ASSERT_TRUE(writers_.contains(event));
  // A record is far smaller than PIPE_BUF, so it goes in whole or not at all, and a full pipe
  // fails the assertion instead of blocking.
  ASSERT_EQ(::write(writers_.at(event), &record, sizeof record),
            static_cast<ssize_t>(sizeof record));
}

void InputFixture::key(const std::string& event, unsigned code, int value,
                       std::chrono::system_clock::time_point stamp) {
  // The three records share one stamp, and the SYN_REPORT ends the group. Code 30 gives the scan
  // value 0x7001E.
  write(event, EV_MSC, MSC_SCAN, 0x70000 + static_cast<int>(code), stamp);
  write(event, EV_KEY, code, value, stamp);
  write(event, EV_SYN, SYN_REPORT, 0, stamp);
}

void InputFixture::hangUp(const std::string& event) {
  // Unlike `remove`, this leaves the node and class folder in place; a later `write` for the event
  // fails its assertion.
  if (auto it = writers_.find(event); it != writers_.end()) {
    ::close(it->second);
    writers_.erase(it);
  }
}

}  // namespace veltrow::testing
