// GL calls made through the OpenGL ES 3.0 entry points, counted by the definitions in
// GlCallCounter.cpp: link that file into a benchmark program to count what it draws with.
#pragma once

#include <cstddef>
#include <cstdint>

namespace bench {

// Every GL call so far.
std::uint64_t GlCallCount();
// Calls so far by entry point, i in [0, GlEntryPointCount()).
std::size_t GlEntryPointCount();
const char* GlEntryPointName(std::size_t i);
std::uint64_t GlCallCountOf(std::size_t i);

}  // namespace bench
