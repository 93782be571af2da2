/*
 * Loops over write, resuming at the first byte not yet taken, until the whole text is out or a
 * call fails.
 */
#include "app/report/PipeWrite.h"

#include <unistd.h>

#include <cerrno>

namespace prismhop {

bool WriteAll(int fd, std::string_view text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace prismhop
