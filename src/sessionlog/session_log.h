#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "model/time.h"
#include "model/uuid.h"
#include "seams/session_files.h"

namespace veltrow {

// The session CSV file the engine appends to while a session runs. It opens a new file at
// session start, writes the rows it is given, stops writing at the first failure and closes the
// file at session stop. The engine keeps the file's location and the last error text itself.
// Main thread only.
class SessionLog {
 public:
  SessionLog() = default;
  ~SessionLog() = default;
  SessionLog(const SessionLog&) = delete;
  SessionLog& operator=(const SessionLog&) = delete;
  SessionLog(SessionLog&&) = default;
  SessionLog& operator=(SessionLog&&) = default;

  // "Keypads " + `start` in the Time column form with every ":" turned into "-", " ", the first
  // six characters of `tag`'s upper-case text, ".csv". Example for 2025-03-14 09:26:53 UTC:
  // "Keypads 2025-03-14T09-26-53Z 4F1C2A.csv".
  static std::string fileName(TimePoint start, const Uuid& tag);

  // Creates a new session file named from `now` and a fresh random tag, holding just the header
  // line. None on success; otherwise "Session log unavailable. " + the failure's description,
  // and no file is open. A file still open from before is closed first; its close failure is
  // not reported.
  std::optional<std::string> open(SessionFiles& files, TimePoint now);
  // The same with a given tag, so that a name can be chosen on purpose.
  std::optional<std::string> open(SessionFiles& files, TimePoint now, const Uuid& tag);

  // Appends one or more complete rows and makes them durable (SessionFile::sync). Does nothing
  // when no file is open or `rows` is empty.
  // When the append or the sync fails: returns "Session log interrupted. " + the failure's description and
  // closes the file (a failure to close is ignored); every later call does nothing, so the first
  // error text is the only one.
  std::optional<std::string> write(std::string_view rows);

  // Closes the open file. None when it closed cleanly or nothing was open; otherwise the
  // failure's description, without a prefix.
  std::optional<std::string> close();

  bool isOpen() const { return file_ != nullptr; }
  // The file created by the latest successful `open`, kept after closing and after a failed
  // append; none before any and after a failed `open`.
  const std::optional<std::string>& path() const { return path_; }

 private:
  std::unique_ptr<SessionFile> file_;
  std::optional<std::string> path_;
};

}  // namespace veltrow
