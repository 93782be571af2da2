// The authored scene data (assets/scene.json), compiled into the game so that every build — the
// browser one included — reads the same values without touching a file system.
#pragma once

#include <string_view>

namespace game {

std::string_view AuthoredSceneJson();

}  // namespace game
