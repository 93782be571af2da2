// ErrorLine: one line of text where a program's errors go — stderr natively, the page's error
// output (Module.printErr, the console) in the browser. The browser build writes it straight there
// rather than through the C library's stdio, whose emulation would be a download for these few
// lines alone.
#pragma once

#include <string_view>

namespace engine {

// Writes line and ends it.
void WriteErrorLine(std::string_view line);

}  // namespace engine
