#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace veltrow {

// One open session file. Appends go straight to the end of the file, unbuffered. Used on the
// main thread only.
class SessionFile {
 public:
  // Closes the file if it is still open; a failure to close is not reported.
  virtual ~SessionFile() = default;
  // Appends all of `bytes`. None on success, otherwise the system's description of the
  // failure, e.g. "Could not write to the file “/…/Keypads ….csv”: No space left on device.".
  // Some of the bytes may have reached the file before the failure.
  virtual std::optional<std::string> append(std::string_view bytes) = 0;
  // Makes everything appended so far durable on the storage (fdatasync), so that a power cut
  // cannot take it. It may do so in the background and return at once; then a failure is
  // reported by the next sync or by close. None on success, otherwise the description of the
  // failure.
  virtual std::optional<std::string> sync() = 0;
  // Closes the file. None on success, otherwise the description of the failure. The file is
  // closed afterwards in either case.
  virtual std::optional<std::string> close() = 0;
};

// The result of creating a session file: the open file and where it is, or why it failed.
struct NewSessionFile {
  std::unique_ptr<SessionFile> file;  // null on failure
  std::string path;                   // the file's full path; "" on failure
  std::string error;                  // the failure's description; "" on success
};

// The folder the session files go to, as the platform chooses it.
class SessionFiles {
 public:
  virtual ~SessionFiles() = default;
  // Creates the sessions folder with any missing intermediate folders (an existing one is
  // fine), then creates the file `name` in it and writes `header` to it. Never overwrites: the
  // call fails when anything by that name exists already, a symbolic link included. When the
  // header cannot be written, the new file is removed again.
  virtual NewSessionFile create(std::string_view name, std::string_view header) = 0;
};

}  // namespace veltrow
