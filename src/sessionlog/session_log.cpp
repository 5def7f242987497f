/*
 * Keeps at most one session file open and turns its failures into text for the caller. Opening
 * creates the file with its header, and each write appends rows and syncs them. A null file_ is
 * the only stopped state: a failed write or a close leads there, and later writes then do nothing.
 */
#include "sessionlog/session_log.h"

#include <algorithm>

#include "sessionlog/internet_time.h"
#include "sessionlog/session_csv.h"

namespace veltrow {

std::string SessionLog::fileName(TimePoint start, const Uuid& tag) {
  std::string time = internetTime(start);
  std::replace(time.begin(), time.end(), ':', '-');
  return "Keypads " + time + " " + tag.text().substr(0, 6) + ".csv";
}

std::optional<std::string> SessionLog::open(SessionFiles& files, TimePoint now) {
  return open(files, now, Uuid::random());
}

std::optional<std::string> SessionLog::open(SessionFiles& files, TimePoint now, const Uuid& tag) {
  if (file_) {
    file_->close();
    file_.reset();
  }
  // Cleared before the attempt, so that a failed open does not leave the previous file's path
  // behind.
  path_.reset();
  NewSessionFile created = files.create(fileName(now, tag), SessionCSV::header());
  if (!created.file) return "Session log unavailable. " + created.error;
  file_ = std::move(created.file);
  path_ = std::move(created.path);
  return std::nullopt;
}

std::optional<std::string> SessionLog::write(std::string_view rows) {
  if (!file_ || rows.empty()) return std::nullopt;
  // One sync per write, and a sample's rows are one write: a power cut loses at most the
  // sample in flight.
  std::optional<std::string> error = file_->append(rows);
  // Skipped after a failed append, which keeps the append's error as the one reported.
  if (!error) error = file_->sync();
  if (error) {
    file_->close();
    file_.reset();
    return "Session log interrupted. " + *error;
  }
  return std::nullopt;
}

std::optional<std::string> SessionLog::close() {
  if (!file_) return std::nullopt;
  auto error = file_->close();
  // Dropped even when closing failed, so a second close reports nothing.
  file_.reset();
  return error;
}

}  // namespace veltrow
