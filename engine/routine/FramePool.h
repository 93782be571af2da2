// FramePool: recycles the memory of finished coroutine frames, so that starting a routine — the
// game starts one for every platform it lays — allocates nothing once the pool has warmed up.
// Blocks are kept per size class (multiples of 64 bytes up to 4 KiB); larger frames go straight to
// the heap. Single-threaded, like the frame loop.
#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {

class FramePool {
 public:
  static void* Allocate(std::size_t size);
  static void Release(void* block, std::size_t size);
  // Blocks waiting for reuse (for tests and benchmarks).
  static std::size_t freeBlocks();
  // False under AddressSanitizer: every frame then goes to the heap and back, so that a routine
  // used after its end is caught.
  static bool pooling();
  // Blocks taken from the heap so far (every frame, when not pooling).
  static std::uint64_t heapBlocks();
};

}  // namespace engine
