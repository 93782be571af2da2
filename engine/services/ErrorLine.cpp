#include "engine/services/ErrorLine.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <cstdio>
#include <string>
#endif

namespace engine {

#ifdef __EMSCRIPTEN__

namespace {
// clang-format off
EM_JS(void, prismhop_error_line, (const char* text, int length), {
  err(UTF8ToString(text, length));
});
// clang-format on
}  // namespace

void WriteErrorLine(std::string_view line) {
  prismhop_error_line(line.data(), static_cast<int>(line.size()));
}

#else

void WriteErrorLine(std::string_view line) {
  std::string out(line);
  out.push_back('\n');
  // One write per line so lines from other writers never interleave inside ours.
  std::fwrite(out.data(), 1, out.size(), stderr);
}

#endif

}  // namespace engine
