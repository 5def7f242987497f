#pragma once

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace veltrow {

class Monitor;

// One place a session's incidents go besides its CSV: the alerts, a broker, a file. Every
// outlet sees every engine change, on the main thread, and only hands its work over there: its
// slow part runs on a thread or connection of its own, so no outlet ever costs a sample.
class IncidentOutlet {
 public:
  virtual ~IncidentOutlet() = default;
  // After every change of the engine's published state; `monitor.freshIncidents()` holds the
  // incidents raised since the previous change.
  virtual void observe(const Monitor& monitor) = 0;
  // At the session's end: waits at most `grace` for what is still on its way, then takes no
  // more. Returns what went wrong, in words ("" when nothing did).
  virtual std::string finish(std::chrono::milliseconds grace) = 0;
  // What the operator should know about this outlet now, in words; "" when all is well.
  virtual std::string problem() const = 0;
};

// The session's outlets, in the order they were added; both programs walk the same list.
class OutletList {
 public:
  // Returns the outlet, which the list owns until it is destroyed.
  template <class T>
  T& add(std::unique_ptr<T> outlet) {
    T& added = *outlet;
    outlets_.push_back(std::move(outlet));
    return added;
  }
  void observe(const Monitor& monitor) {
    for (const auto& outlet : outlets_) outlet->observe(monitor);
  }
  // Finishes every outlet within `grace` in all, and gives their end problems in order.
  std::vector<std::string> finish(std::chrono::milliseconds grace) {
    std::vector<std::string> problems;
    const auto until = std::chrono::steady_clock::now() + grace;
    for (const auto& outlet : outlets_) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          until - std::chrono::steady_clock::now());
      std::string problem = outlet->finish(std::max(left, std::chrono::milliseconds(0)));
      if (!problem.empty()) problems.push_back(std::move(problem));
    }
    return problems;
  }
  // The outlets' problems now, in order.
  std::vector<std::string> problems() const {
    std::vector<std::string> out;
    for (const auto& outlet : outlets_) {
      std::string problem = outlet->problem();
      if (!problem.empty()) out.push_back(std::move(problem));
    }
    return out;
  }
  bool empty() const { return outlets_.empty(); }
  void clear() { outlets_.clear(); }

 private:
  std::vector<std::unique_ptr<IncidentOutlet>> outlets_;
};

}  // namespace veltrow
