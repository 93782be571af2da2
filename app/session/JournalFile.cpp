// Reading a journal from a file: the native programs' (the browser hands its journal over as text).
#include <fstream>
#include <iterator>

#include "app/session/Journal.h"

namespace prismhop {

std::optional<Journal> Journal::Load(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read the journal " + path;
    return std::nullopt;
  }
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::optional<Journal> journal = Parse(text, error);
  if (!journal) error = path + ": " + error;
  return journal;
}

}  // namespace prismhop
