#pragma once

#include <string>
#include <string_view>

#include "seams/session_files.h"

namespace veltrow {

// Session files in a folder of the local file system, e.g.
// "~/Library/Application Support/Veltrow/Sessions" or "~/.local/share/Veltrow/Sessions".
//
// Folders are created one component at a time relative to their parent's open descriptor, and a
// folder this object has just created is entered without following links, so nothing can be
// swapped in between creating and using it. The file itself is created with
// O_CREAT|O_EXCL|O_NOFOLLOW: an existing file or a planted symbolic link makes the call fail.
class PosixSessionFiles final : public SessionFiles {
 public:
  // `sessionsFolder`: absolute, or relative to the working directory.
  explicit PosixSessionFiles(std::string sessionsFolder);

  NewSessionFile create(std::string_view name, std::string_view header) override;

  const std::string& folder() const { return folder_; }

 private:
  std::string folder_;
};

}  // namespace veltrow
