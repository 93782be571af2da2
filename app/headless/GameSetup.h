// GameSetup: the start-up steps the native programs share — seeding every random stream from one
// seed, and putting the preferences, analytics and reminder schedule in a data folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace engine {
class World;
}

namespace prismhop {

// The game's draws, the effects' draws and the tween shakes, each its own stream from one seed.
void SeedRandomStreams(engine::World& world, std::uint32_t seed);

// Creates the folder if needed and makes it the home of prefs.json, analytics.jsonl and
// notifications.json; with a level, stores it as the level to play first. On failure returns
// false and sets error to say why.
bool UseDataFolder(engine::World& world, const std::filesystem::path& folder,
                   std::optional<int> startLevel, std::string& error);

}  // namespace prismhop
