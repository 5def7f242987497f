#include "sessionlog/shared_text.h"

#include <cstring>
#include <new>
#include <ostream>

namespace veltrow {

SharedText::SharedText(std::string_view text) {
  if (text.empty()) return;
  void* memory = ::operator new(sizeof(Block) + text.size());
  block_ = new (memory) Block;
  block_->size = text.size();
  std::memcpy(reinterpret_cast<char*>(block_ + 1), text.data(), text.size());
}

void SharedText::release() noexcept {
  // The last owner must see every write of the others before the text goes.
  if (block_->references.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    block_->~Block();
    ::operator delete(block_);
  }
  block_ = nullptr;
}

std::ostream& operator<<(std::ostream& out, const SharedText& text) {
  return out << text.view();
}

}  // namespace veltrow
