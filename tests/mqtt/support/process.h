#pragma once

#include <sys/types.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace veltrow::test {

// A program the test runs, its standard output read line by line as it comes (each line
// stamped with the wall clock) and its standard error kept whole.
class Process {
 public:
  struct Line {
    std::chrono::system_clock::time_point at;
    std::string text;
  };

  // `environment` entries ("NAME=value") are added to the test's own environment.
  Process(std::vector<std::string> argv, std::vector<std::string> environment = {});
  ~Process();
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  pid_t pid() const { return pid_; }
  void signal(int number);
  // Waits for the program to end; its exit status, or -1 when a signal ended it.
  int wait();
  std::vector<Line> lines() const;
  std::string output() const;  // every line so far, each with its newline
  std::string errors() const;

 private:
  pid_t pid_ = -1;
  int status_ = 0;
  bool reaped_ = false;
  int outFd_ = -1;
  int errFd_ = -1;
  mutable std::mutex lock_;
  std::vector<Line> lines_;
  std::string errors_;
  std::thread outReader_;
  std::thread errReader_;
};

}  // namespace veltrow::test
