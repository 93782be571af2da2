/*
 * Prepares a World for play: one function seeds its three random streams, the other moves its
 * stored data into a folder and can store a starting level there.
 */
#include "app/headless/GameSetup.h"

#include <memory>
#include <system_error>

#include "engine/core/World.h"
#include "engine/services/FilePrefsBackend.h"
#include "engine/services/Services.h"
#include "engine/tween/TweenManager.h"
#include "game/services/DataFolder.h"
#include "game/services/FileNotifications.h"

namespace prismhop {

void SeedRandomStreams(engine::World& world, std::uint32_t seed) {
  // The offsets keep the streams apart: seed 7 gives 7, 8 and 9. The sums are unsigned, so the
  // largest seed wraps to 0.
  world.services().random().Seed(seed);
  world.services().effectsRandom().Seed(seed + 1u);
  world.tweens().SetRandomSeed(seed + 2u);
}

bool UseDataFolder(engine::World& world, const std::filesystem::path& folder,
                   std::optional<int> startLevel, std::string& error) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  // A folder that already exists is no error; a real failure returns before the world is touched.
  if (ec) {
    error = "cannot use the data folder " + folder.string() + ": " + ec.message();
    return false;
  }
  engine::Services& services = world.services();
  game::DataFolder::Set(folder);
  services.SetPrefsBackend(std::make_unique<engine::FilePrefsBackend>(folder / "prefs.json"));
  services.SetNotifications(
      std::make_unique<game::FileNotifications>(folder / game::FileNotifications::kFileName));
  if (startLevel) {
    // Must follow SetPrefsBackend, so that the level is stored in this folder's preferences.
    services.prefs().SetInt("CURRENT_LEVEL", *startLevel);
    services.prefs().Save();
  }
  return true;
}

}  // namespace prismhop
