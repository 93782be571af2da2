#include "engine/routine/FramePool.h"

#include <array>
#include <new>
#include <vector>

namespace engine {

namespace {

constexpr std::size_t kGranule = 64;
constexpr std::size_t kClasses = 64;  // up to 4 KiB

struct FreeLists {
  std::array<std::vector<void*>, kClasses> lists;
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
  if (!kPooling || c == 0 || c >= kClasses) return ::operator new(size);
  auto& list = Lists().lists[c];
  if (!list.empty()) {
    void* block = list.back();
    list.pop_back();
    return block;
  }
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

std::size_t FramePool::freeBlocks() {
  std::size_t n = 0;
  for (const auto& list : Lists().lists) n += list.size();
  return n;
}

}  // namespace engine
