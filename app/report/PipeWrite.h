// PipeWrite: the whole of a text into a pipe, as the report's parent and its workers hand runs and
// results to each other.
#pragma once

#include <string_view>

namespace prismhop {

// Writes all of text to fd, again after an interrupted or partial write; false when the other end
// has gone or the write fails.
bool WriteAll(int fd, std::string_view text);

}  // namespace prismhop
