/*
 * Resolves the folder anew at each Get: an override in folder_ wins, otherwise the environment is
 * read again.
 */
#include "game/services/DataFolder.h"

#include <cstdlib>

namespace game {

void DataFolder::Set(std::filesystem::path folder) {
  folder_ = std::move(folder);
}

std::filesystem::path DataFolder::Get() {
  return folder_ ? *folder_ : Default();
}

std::filesystem::path DataFolder::Default() {
  // An empty variable counts as unset; joined as it is, it would give a relative path.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    return std::filesystem::path(xdg) / "prismhop";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".local" / "share" / "prismhop";
  return std::filesystem::path(".");
}

void DataFolder::Clear() {
  folder_.reset();
}

}  // namespace game
