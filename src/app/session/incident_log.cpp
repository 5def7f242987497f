/*
 * Appends the session's incidents to a file or pipe as lines of JSON. observe() turns the
 * monitor's fresh incidents into text on the caller's thread and posts it to the queue, where
 * write() puts it into the descriptor. The first write failure is kept under the lock for
 * problem(), and finish() reports either lost batches or that failure.
 */
#include "app/session/incident_log.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/monitor.h"
#include "sessionlog/internet_time.h"

namespace veltrow::session {

std::variant<std::unique_ptr<IncidentLog>, std::string> IncidentLog::open(
    const std::filesystem::path& file) {
  // Not blocking: a pipe that nothing reads yet neither holds the start nor, once full, the end.
  const int fd = ::open(file.c_str(),
                        O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0644);
  if (fd < 0 && errno == ENXIO)
    return fmt::format("Incident log {}: nothing is reading from it.", file.string());
  if (fd < 0)
    return fmt::format("Incident log {}: {}.", file.string(), std::strerror(errno));
  return std::unique_ptr<IncidentLog>(new IncidentLog(fd, file));
}

IncidentLog::IncidentLog(int fd, std::filesystem::path file) : fd_(fd), file_(std::move(file)) {}

IncidentLog::~IncidentLog() {
  // The queue must stop before the descriptor closes, and its own destructor would run only after
  // this body, when the descriptor is already gone.
  queue_.finish(std::chrono::milliseconds(0));
  ::close(fd_);
}

std::string IncidentLog::line(const Incident& incident) {
  nlohmann::ordered_json object = {
      {"id", incident.id.text()},
      {"time", internetTime(incident.date)},
      {"kind", incident.kind},
      {"detail", incident.detail},
      {"position", incident.location},
      {"slot", incident.slot ? nlohmann::ordered_json(*incident.slot) : nlohmann::ordered_json()},
      {"level", alertLevelText(incident.info().alert)},
  };
  // Line breaks inside a string are escaped, so one incident stays one line. Bytes that are not
  // valid UTF-8 are replaced; by default dump() would throw on them.
  return object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void IncidentLog::observe(const Monitor& monitor) {
  if (monitor.freshIncidents().empty()) return;
  std::string text;
  for (const Incident& incident : monitor.freshIncidents()) text += line(incident) + "\n";
  // A line with a drop in it is kept before any other when the queue fills.
  const bool critical = std::any_of(
      monitor.freshIncidents().begin(), monitor.freshIncidents().end(),
      [](const Incident& i) { return i.info().alert == AlertLevel::critical; });
  // The job owns its text and no longer needs the monitor. All fresh incidents go as one job, so
  // they are kept or dropped together.
  queue_.post([this, text = std::move(text)] { write(text); }, critical);
}

void IncidentLog::write(const std::string& text) {
  // A pipe whose reader went away answers EPIPE on this thread instead of ending the program.
  sigset_t pipe;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd_, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) {
      // A full pipe: wait for its reader, but not past the end's grace.
      if (queue_.abandoned()) {
        fail("its reader stopped taking lines");
        return;
      }
      // The timeout brings the loop back to the abandoned() test about every 20 ms. The result of
      // poll() is not needed, as the next write shows how things stand.
      pollfd out{fd_, POLLOUT, 0};
      ::poll(&out, 1, kFullPipePollMilliseconds);
      continue;
    }
    if (n <= 0) {
      // A return of zero sets no errno, so EIO stands in for it.
      fail(std::strerror(n < 0 ? errno : EIO));
      return;
    }
    done += static_cast<std::size_t>(n);
  }
}

void IncidentLog::fail(const std::string& reason) {
  const std::lock_guard lock(lock_);
  // Only the first reason is kept; later batches that fail too do not replace it.
  if (failure_.empty()) failure_ = fmt::format("Incident log {}: {}.", file_.string(), reason);
}

std::string IncidentLog::finish(std::chrono::milliseconds grace) {
  const std::size_t lost = queue_.finish(grace);
  if (lost > 0 || queue_.dropped() > 0) {
    const std::size_t dropped = queue_.dropped();
    return fmt::format("Incident log {}: {} {} of incidents {} not written; the session CSV "
                       "keeps them.",
                       file_.string(), dropped, dropped == 1 ? "batch" : "batches",
                       dropped == 1 ? "was" : "were");
  }
  // Reached only when no batch was lost, so a loss is reported ahead of a write failure.
  return problem();
}

std::string IncidentLog::problem() const {
  const std::lock_guard lock(lock_);
  return failure_;
}

}  // namespace veltrow::session
