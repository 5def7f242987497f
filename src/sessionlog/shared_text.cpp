#include "sessionlog/shared_text.h"

#include <atomic>
#include <cstring>
#include <new>
#include <ostream>

namespace veltrow {

// The count and length, followed by the characters in the same allocation.
struct SharedText::Block {
  std::atomic<std::size_t> references{1};
  std::size_t size = 0;

  char* characters() { return reinterpret_cast<char*>(this + 1); }
};

SharedText::SharedText(std::string_view text) {
  if (text.empty()) return;
  void* memory = ::operator new(sizeof(Block) + text.size());
  block_ = new (memory) Block;
  block_->size = text.size();
  std::memcpy(block_->characters(), text.data(), text.size());
}

SharedText::SharedText(const SharedText& other) noexcept : block_(other.block_) {
  // A new reference needs no ordering: the text is immutable and the copy holds one already.
  if (block_) block_->references.fetch_add(1, std::memory_order_relaxed);
}

SharedText& SharedText::operator=(const SharedText& other) noexcept {
  SharedText copy(other);
  std::swap(block_, copy.block_);
  return *this;
}

SharedText& SharedText::operator=(SharedText&& other) noexcept {
  if (this != &other) {
    SharedText taken(std::move(other));
    std::swap(block_, taken.block_);
  }
  return *this;
}

SharedText::~SharedText() {
  if (block_ && block_->references.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    block_->~Block();
    ::operator delete(block_);
  }
}

std::string_view SharedText::view() const noexcept {
  if (!block_) return {};
  return std::string_view(block_->characters(), block_->size);
}

std::ostream& operator<<(std::ostream& out, const SharedText& text) { return out << text.view(); }

}  // namespace veltrow
