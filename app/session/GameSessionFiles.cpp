// The data folder of the native programs: preferences, notifications and analytics as files. The
// browser keeps them in the page's storage instead and builds GameSessionNoFiles.cpp in place of
// this file, so that no file-system code ends up in its download.
#include <system_error>

#include "app/session/GameSession.h"
#include "engine/services/FilePrefsBackend.h"
#include "engine/services/Services.h"
#include "game/services/DataFolder.h"
#include "game/services/FileNotifications.h"

namespace prismhop {

bool GameSession::UseDataFolder(const std::filesystem::path& folder, std::string& error) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    error = "cannot use the data folder " + folder.string() + ": " + ec.message();
    return false;
  }
  engine::Services& services = world_->services();
  game::DataFolder::Set(folder);
  services.SetPrefsBackend(std::make_unique<engine::FilePrefsBackend>(folder / "prefs.json"));
  services.SetNotifications(
      std::make_unique<game::FileNotifications>(folder / game::FileNotifications::kFileName));
  return true;
}

}  // namespace prismhop
