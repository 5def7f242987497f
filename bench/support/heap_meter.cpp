/*
 * Replaces the global operator new and delete so that a program linking it counts its heap use in
 * two atomic counters. The forms of new go through `take`, which adds a block's cost to the live
 * count and raises the peak if needed. The forms of delete go through `give`, which subtracts the
 * cost again. `HeapMeter` reads these counters.
 */
#include "support/heap_meter.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace veltrow::bench {
namespace {

std::atomic<std::size_t> liveBytes{0};
std::atomic<std::size_t> peakBytes{0};

// What a block really takes: its usable size and the allocator's header word in front of it.
std::size_t chunkCost(void* p) { return malloc_usable_size(p) + sizeof(std::size_t); }

void* take(std::size_t size, std::size_t alignment) {
  if (size == 0) size = 1;
  // `aligned_alloc` gets a size rounded up to a multiple of the alignment: 100 bytes at 64 become
  // 128. The plain forms pass alignment 0 and so use `malloc`.
  void* p = alignment > alignof(std::max_align_t) ? std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment)
                                                  : std::malloc(size);
  if (!p) throw std::bad_alloc();
  const std::size_t cost = chunkCost(p);
  const std::size_t now = liveBytes.fetch_add(cost) + cost;
  std::size_t peak = peakBytes.load();
  // A failed exchange reloads `peak`, so the loop ends once another thread has stored a value at
  // least as high.
  while (now > peak && !peakBytes.compare_exchange_weak(peak, now)) {
  }
  return p;
}

void give(void* p) noexcept {
  if (!p) return;
  // The cost must be read before `free`, while the block is still valid.
  liveBytes.fetch_sub(chunkCost(p));
  std::free(p);
}

}  // namespace

std::size_t HeapMeter::live() { return liveBytes.load(); }
std::size_t HeapMeter::peak() { return peakBytes.load(); }
void HeapMeter::resetPeak() { peakBytes.store(liveBytes.load()); }

}  // namespace veltrow::bench

using veltrow::bench::give;
using veltrow::bench::take;

void* operator new(std::size_t size) { return take(size, 0); }
void* operator new[](std::size_t size) { return take(size, 0); }
void* operator new(std::size_t size, std::align_val_t a) { return take(size, static_cast<std::size_t>(a)); }
void* operator new[](std::size_t size, std::align_val_t a) { return take(size, static_cast<std::size_t>(a)); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return take(size, 0);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return take(size, 0);
  } catch (...) {
    return nullptr;
  }
}
void operator delete(void* p) noexcept { give(p); }
void operator delete[](void* p) noexcept { give(p); }
void operator delete(void* p, std::size_t) noexcept { give(p); }
void operator delete[](void* p, std::size_t) noexcept { give(p); }
void operator delete(void* p, std::align_val_t) noexcept { give(p); }
void operator delete[](void* p, std::align_val_t) noexcept { give(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { give(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { give(p); }
