#pragma once

#include <optional>
#include <utility>

namespace veltrow {

// Keeps a list as shown while the user is on it. A list that re-sorts under the pointer or
// inside an open menu makes a click land on another entry than the one aimed at, so while held
// the newest content waits and is shown once the hold ends.
template <typename Content>
class HeldUpdate {
 public:
  // The content to show now, or none while held (it is then kept, the newest replacing any
  // earlier one, for `release`).
  std::optional<Content> offer(Content content) {
    if (!held_) return content;
    pending_ = std::move(content);
    return std::nullopt;
  }
  void hold() { held_ = true; }
  // Ends the hold; gives the content that waited, if any.
  std::optional<Content> release() {
    held_ = false;
    return std::exchange(pending_, std::nullopt);
  }
  bool held() const { return held_; }

 private:
  bool held_ = false;
  std::optional<Content> pending_;
};

}  // namespace veltrow
