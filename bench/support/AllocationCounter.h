// Counts heap allocations made through the global operator new, so a benchmark can report how
// many a steady-state frame makes. Link AllocationCounter.cpp into the benchmark program.
#pragma once

#include <cstdint>

namespace bench {

std::uint64_t AllocationCount();

// Allocations made while running fn.
template <class Fn>
std::uint64_t CountAllocations(Fn&& fn) {
  const std::uint64_t before = AllocationCount();
  fn();
  return AllocationCount() - before;
}

}  // namespace bench
