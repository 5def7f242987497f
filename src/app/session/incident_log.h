#pragma once

#include <algorithm>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <variant>

#include "alerts/outlet.h"
#include "model/incident.h"
#include "seams/outlet_queue.h"

namespace veltrow::session {

// The incident log: one JSON object per line for every incident of the session, appended to a
// file the operator names ("--incident-log FILE"), for other tools to follow. The lines are
// written on the log's own queue; the session CSV stays the record.
//
//   {"id":"…","time":"2025-03-14T09:26:53Z","kind":"Disconnected","detail":"…",
//    "position":"Stage left","slot":2,"level":"critical"}
class IncidentLog final : public IncidentOutlet {
 public:
  // Opens `file` for appending, creating it; or says why it cannot ("Incident log …: …").
  static std::variant<std::unique_ptr<IncidentLog>, std::string> open(
      const std::filesystem::path& file);
  ~IncidentLog() override;

  void observe(const Monitor& monitor) override;
  std::string finish(std::chrono::milliseconds grace) override;
  std::string problem() const override;

  // The line of `incident`, without its line end.
  static std::string line(const Incident& incident);

 private:
  IncidentLog(int fd, std::filesystem::path file);
  void write(const std::string& text);
  void fail(const std::string& reason);

  static constexpr int kFullPipePollMilliseconds = 20;

  int fd_;
  std::filesystem::path file_;
  mutable std::mutex lock_;
  std::string failure_;
  OutletQueue queue_;  // last: its thread stops before the file closes
};

}  // namespace veltrow::session
