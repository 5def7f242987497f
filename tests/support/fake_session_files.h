#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "seams/session_files.h"

namespace veltrow {

// Session files held in memory. It keeps every file created, with its bytes, so a test can read
// what was written, and it can be told to fail creating a file, the Nth append to a file, or
// closing. Names are exclusive as on disk: creating a name a second time fails.
// Single-threaded.
class FakeSessionFiles final : public SessionFiles {
 public:
  // What one created file holds.
  struct Record {
    std::string path;      // folder + "/" + name
    std::string contents;  // the header and every appended byte
    bool open = true;
    int appends = 0;            // append calls, failed ones included
    int appendsAfterClose = 0;  // append calls made after the file was closed
    int syncs = 0;              // sync calls
    std::size_t synced = 0;     // bytes of `contents` made durable by the last sync
    int closes = 0;             // close calls
  };

  explicit FakeSessionFiles(std::string folder = "/fake/Veltrow/Sessions");
  ~FakeSessionFiles() override;

  NewSessionFile create(std::string_view name, std::string_view header) override;

  // --- Failures -------------------------------------------------------------------------------
  // Every following `create` fails with `description` (none: creating works again).
  void failCreate(std::optional<std::string> description) {
    createFailure_ = std::move(description);
  }
  // The `nth` append (1-based, the header not counted) to each file created from now on fails
  // with `description` and adds no bytes.
  void failAppend(int nth, std::string description);
  // Every sync of a file created from now on fails with `description`.
  void failSync(std::string description) { syncFailure_ = std::move(description); }
  // Closing a file created from now on fails with `description`; the file is closed anyway.
  void failClose(std::string description) { closeFailure_ = std::move(description); }

  // --- Observations ---------------------------------------------------------------------------
  // Every file created, oldest first.
  std::vector<const Record*> files() const;
  const Record* file(const std::string& path) const;
  const Record& last() const;  // the latest file created; there must be one
  int createCalls() const { return createCalls_; }

 private:
  std::string folder_;
  std::vector<std::shared_ptr<Record>> records_;
  std::optional<std::string> createFailure_;
  std::optional<int> appendNth_;
  std::string appendFailure_;
  std::optional<std::string> closeFailure_;
  std::optional<std::string> syncFailure_;
  int createCalls_ = 0;
};

}  // namespace veltrow
