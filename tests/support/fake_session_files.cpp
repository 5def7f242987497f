/*
 * Keeps each created file as a shared record used from two sides: the handle given out by `create`
 * writes into it, and the factory reads it back for the test. The record therefore outlives its
 * handle. Failure settings for append, sync and close are copied into a handle when it is made, so
 * changing them later affects only files created afterwards.
 */
#include "support/fake_session_files.h"

#include <stdexcept>

namespace veltrow {
namespace {

class FakeSessionFile final : public SessionFile {
 public:
  FakeSessionFile(std::shared_ptr<FakeSessionFiles::Record> record, std::optional<int> appendNth,
                  std::string appendFailure, std::optional<std::string> closeFailure,
                  std::optional<std::string> syncFailure)
      : record_(std::move(record)),
        appendNth_(appendNth),
        appendFailure_(std::move(appendFailure)),
        closeFailure_(std::move(closeFailure)),
        syncFailure_(std::move(syncFailure)) {}

  // Dropping the handle marks the record closed without counting a close, so `closes` tells an
  // explicit close from mere destruction.
  ~FakeSessionFile() override { record_->open = false; }

  std::optional<std::string> append(std::string_view bytes) override {
    if (!record_->open) {
      ++record_->appendsAfterClose;
      return "The file is closed.";
    }
    ++record_->appends;
    // The count is raised first, which makes the number 1-based: with 2, the first append is
    // stored, the second returns the failure and the third is stored again.
    if (appendNth_ && record_->appends == *appendNth_) return appendFailure_;
    record_->contents.append(bytes);
    return std::nullopt;
  }

  std::optional<std::string> sync() override {
    if (!record_->open) return "The file is closed.";
    ++record_->syncs;
    if (syncFailure_) return syncFailure_;
    // A failed sync leaves this mark where it was: with 10 bytes synced and 5 more appended, it
    // stays at 10.
    record_->synced = record_->contents.size();
    return std::nullopt;
  }

  std::optional<std::string> close() override {
    ++record_->closes;
    const bool wasOpen = record_->open;
    record_->open = false;
    // Only the call that really closes the file can report the failure; a repeated close is
    // counted but returns success.
    if (wasOpen && closeFailure_) return closeFailure_;
    return std::nullopt;
  }

 private:
  std::shared_ptr<FakeSessionFiles::Record> record_;
  std::optional<int> appendNth_;
  std::string appendFailure_;
  std::optional<std::string> closeFailure_;
  std::optional<std::string> syncFailure_;
};

}  // namespace

FakeSessionFiles::FakeSessionFiles(std::string folder) : folder_(std::move(folder)) {}
FakeSessionFiles::~FakeSessionFiles() = default;

void FakeSessionFiles::failAppend(int nth, std::string description) {
  appendNth_ = nth;
  appendFailure_ = std::move(description);
}

NewSessionFile FakeSessionFiles::create(std::string_view name, std::string_view header) {
  // Refused creations are counted too but add no record, so this can exceed the number of files.
  ++createCalls_;
  NewSessionFile result;
  if (createFailure_) {
    result.error = *createFailure_;
    return result;
  }
  const std::string path = folder_ + "/" + std::string(name);
  if (file(path)) {
    result.error = "Could not create the file \u201C" + path + "\u201D: File exists.";
    return result;
  }
  auto record = std::make_shared<Record>();
  record->path = path;
  record->contents = std::string(header);
  records_.push_back(record);
  result.file =
      std::make_unique<FakeSessionFile>(record, appendNth_, appendFailure_, closeFailure_,
                                        syncFailure_);
  result.path = path;
  return result;
}

std::vector<const FakeSessionFiles::Record*> FakeSessionFiles::files() const {
  std::vector<const Record*> out;
  for (const auto& r : records_) out.push_back(r.get());
  return out;
}

const FakeSessionFiles::Record* FakeSessionFiles::file(const std::string& path) const {
  for (const auto& r : records_) {
    if (r->path == path) return r.get();
  }
  return nullptr;
}

const FakeSessionFiles::Record& FakeSessionFiles::last() const {
  if (records_.empty()) throw std::logic_error("no session file was created");
  return *records_.back();
}

}  // namespace veltrow
