#include "engine/routine/FramePool.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <new>
#include <vector>

namespace engine {

namespace {

constexpr std::size_t kGranule = 64;
constexpr std::size_t kClasses = 64;  // up to 4 KiB

struct FreeLists {
  std::array<std::vector<void*>, kClasses> lists;
  std::array<std::size_t, kClasses> made{};  // blocks of each class taken from the heap
  std::uint64_t fromHeap = 0;                // every block taken from the heap, pooled or not
  ~FreeLists() {
    for (auto& list : lists)
      for (void* block : list) ::operator delete(block);
  }
};

FreeLists& Lists() {
  static FreeLists lists;
  return lists;
}

std::size_t ClassOf(std::size_t size) {
  return (size + kGranule - 1) / kGranule;
}

// Under AddressSanitizer every frame goes to the heap, so a routine used after its end is caught.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooling = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPooling = false;
#else
constexpr bool kPooling = true;
#endif
#else
constexpr bool kPooling = true;
#endif

}  // namespace

void* FramePool::Allocate(std::size_t size) {
  const std::size_t c = ClassOf(size);
  FreeLists& all = Lists();
  if (!kPooling || c == 0 || c >= kClasses) {
    ++all.fromHeap;
    return ::operator new(size);
  }
  auto& list = all.lists[c];
  if (!list.empty()) {
    void* block = list.back();
    list.pop_back();
    return block;
  }
  // The free list keeps room for every block of its class, so releasing one never allocates.
  const std::size_t made = ++all.made[c];
  if (list.capacity() < made) list.reserve(std::max(made, 2 * list.capacity()));
  ++all.fromHeap;
  return ::operator new(c* kGranule);
}

void FramePool::Release(void* block, std::size_t size) {
  const std::size_t c = ClassOf(size);
  if (!kPooling || c == 0 || c >= kClasses) {
    ::operator delete(block);
    return;
  }
  Lists().lists[c].push_back(block);
}

bool FramePool::pooling() {
  return kPooling;
}

std::uint64_t FramePool::heapBlocks() {
  return Lists().fromHeap;
}

std::size_t FramePool::freeBlocks() {
  std::size_t n = 0;
  for (const auto& list : Lists().lists) n += list.size();
  return n;
}

}  // namespace engine
