/*
 * Runs a scenario through a monitor wired to a simulated world and reads back what was recorded.
 * The constructor starts the driver; recorded() passes the last file's contents through a
 * temporary CSV, and both events() overloads build on it, so each call repeats that round trip.
 */
#include "platform/sim/support/sim_session.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>

namespace veltrow {

SimSession::SimSession(const Scenario& scenario, bool startSession)
    : runtime(scenario.start),
      world(scenario, runtime),
      monitor(MonitorServices{runtime, preferences, world.centrals(), files, world.radioSeams(),
                              &world.hid(), &formatter, &world.activity()}),
      driver(monitor, runtime, scenario),
      start(scenario.start) {
  runtime.setAutoRelease(true);
  driver.begin(startSession);
}

SimSession::~SimSession() = default;

RecordedSession SimSession::recorded() const {
  // A name of its own: test programs may run side by side.
  const std::string path = ::testing::TempDir() + "veltrow_sim_" + Uuid::random().text() + ".csv";
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << files.last().contents;
  }
  GraphReadResult result = RecordedSession::read(path);
  // Removed before the result is checked, so the error path leaves no file behind either.
  std::remove(path.c_str());
  if (const auto* error = std::get_if<GraphReadError>(&result)) {
    ADD_FAILURE() << error->description;
    return RecordedSession{};
  }
  return std::get<RecordedSession>(std::move(result));
}

std::vector<std::tuple<int, std::string, std::string>> SimSession::events() const {
  std::vector<std::tuple<int, std::string, std::string>> out;
  for (const Incident& incident : recorded().events) {
    // Rounds to the nearest whole second from the scenario start: 2.6 s becomes 3, 2.4 s becomes
    // 2.
    out.emplace_back(static_cast<int>(std::lround(secondsBetween(start, incident.date))),
                     incident.kind, incident.detail);
  }
  return out;
}

std::vector<std::pair<int, std::string>> SimSession::events(std::string_view kind) const {
  std::vector<std::pair<int, std::string>> out;
  for (const auto& [at, k, detail] : events()) {
    if (k == kind) out.emplace_back(at, detail);
  }
  return out;
}

}  // namespace veltrow
