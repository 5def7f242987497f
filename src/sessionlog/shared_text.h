#pragma once

#include <atomic>
#include <compare>
#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>
#include <utility>

#include <fmt/format.h>

namespace veltrow {

// Immutable text whose copies share one buffer: a pointer wide, with a thread-safe count.
// Series names and origins repeat in every frame of a session, so a long recorded session
// holds each distinct text once. Compares by content; converts to std::string_view and to
// std::string.
class SharedText {
 public:
  SharedText() noexcept = default;  // ""
  SharedText(std::string_view text);
  SharedText(const std::string& text) : SharedText(std::string_view(text)) {}
  SharedText(const char* text) : SharedText(std::string_view(text)) {}
  SharedText(const SharedText& other) noexcept : block_(other.block_) { retain(); }
  SharedText(SharedText&& other) noexcept : block_(other.block_) { other.block_ = nullptr; }
  SharedText& operator=(const SharedText& other) noexcept {
    if (block_ == other.block_) return *this;  // the same text again: nothing to count
    SharedText copy(other);
    std::swap(block_, copy.block_);
    return *this;
  }
  SharedText& operator=(SharedText&& other) noexcept {
    SharedText taken(std::move(other));
    std::swap(block_, taken.block_);
    return *this;
  }
  ~SharedText() {
    if (block_) release();
  }

  std::string_view view() const noexcept {
    return block_ ? std::string_view(characters(), length()) : std::string_view();
  }
  std::string str() const { return std::string(view()); }
  operator std::string_view() const noexcept { return view(); }
  operator std::string() const { return str(); }
  bool empty() const noexcept { return block_ == nullptr; }
  // A copy of `other`, or both empty: equal without looking at the characters.
  bool shares(const SharedText& other) const noexcept { return block_ == other.block_; }
  std::size_t size() const noexcept { return view().size(); }

  friend bool operator==(const SharedText& a, const SharedText& b) noexcept {
    return a.block_ == b.block_ || a.view() == b.view();
  }
  friend bool operator==(const SharedText& a, std::string_view b) noexcept { return a.view() == b; }
  friend bool operator==(const SharedText& a, const std::string& b) noexcept {
    return a.view() == b;
  }
  friend bool operator==(const SharedText& a, const char* b) noexcept {
    return a.view() == std::string_view(b);
  }
  friend std::strong_ordering operator<=>(const SharedText& a, const SharedText& b) noexcept {
    return a.view() <=> b.view();
  }
  friend std::strong_ordering operator<=>(const SharedText& a, std::string_view b) noexcept {
    return a.view() <=> b;
  }
  friend std::ostream& operator<<(std::ostream& out, const SharedText& text);

 private:
  // The count and the length, followed by the characters in the same allocation.
  struct Block {
    std::atomic<std::size_t> references{1};
    std::size_t size = 0;
  };

  const char* characters() const noexcept { return reinterpret_cast<const char*>(block_ + 1); }
  std::size_t length() const noexcept { return block_->size; }
  void retain() noexcept {
    // A new reference needs no ordering: the text is immutable and the source holds one.
    if (block_) block_->references.fetch_add(1, std::memory_order_relaxed);
  }
  void release() noexcept;

  Block* block_ = nullptr;
};

}  // namespace veltrow

template <>
struct fmt::formatter<veltrow::SharedText> : fmt::formatter<std::string_view> {
  template <typename Context>
  auto format(const veltrow::SharedText& text, Context& context) const {
    return fmt::formatter<std::string_view>::format(text.view(), context);
  }
};
