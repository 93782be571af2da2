// The browser build's stand-in for GameSessionFiles.cpp: the page keeps the game's data in its own
// storage, and there is no folder to use.
#include "app/session/GameSession.h"

namespace prismhop {

bool GameSession::UseDataFolder(const std::filesystem::path& folder, std::string& error) {
  error = "the browser build keeps its data in the page's storage, not in " + folder.string();
  return false;
}

}  // namespace prismhop
