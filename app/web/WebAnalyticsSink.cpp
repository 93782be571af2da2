#include "app/web/WebAnalyticsSink.h"

#include <cstdlib>
#include <utility>

#include <emscripten.h>

// clang-format off
// Appends one line to the log under key and drops the oldest beyond limit: 1 done, -1 the storage
// threw (nothing changed).
EM_JS(int, prismhop_analytics_append, (const char* key, const char* line, int limit), {
  try {
    var k = UTF8ToString(key);
    var text = window.localStorage.getItem(k);
    var lines = text ? text.split("\n") : [];
    lines.push(UTF8ToString(line));
    if (lines.length > limit) lines = lines.slice(lines.length - limit);
    window.localStorage.setItem(k, lines.join("\n"));
    return 1;
  } catch (e) {
    return -1;
  }
});
// The log's text, or null when there is none or the storage refuses.
EM_JS(char*, prismhop_analytics_read, (const char* key), {
  try {
    var text = window.localStorage.getItem(UTF8ToString(key));
    return text === null ? 0 : allocateUTF8(text);
  } catch (e) {
    return 0;
  }
});
// clang-format on

namespace prismhop {

WebAnalyticsSink::WebAnalyticsSink(std::string key) : key_(std::move(key)) {}

bool WebAnalyticsSink::Append(const std::string& line, std::string& /*error*/) {
  if (persistent_ && prismhop_analytics_append(key_.c_str(), line.c_str(), kLimit) == 1)
    return true;
  // Storage out (or full): this visit's lines stay in memory, under the same limit. A report is
  // never worth a warning, so this is no failure.
  persistent_ = false;
  memory_.push_back(line);
  while (memory_.size() > static_cast<std::size_t>(kLimit)) memory_.pop_front();
  return true;
}

std::string WebAnalyticsSink::Text() const {
  if (!persistent_) {
    std::string text;
    for (const std::string& line : memory_) {
      if (!text.empty()) text += '\n';
      text += line;
    }
    return text;
  }
  char* stored = prismhop_analytics_read(key_.c_str());
  std::string text = stored ? std::string(stored) : std::string();
  std::free(stored);
  return text;
}

}  // namespace prismhop
