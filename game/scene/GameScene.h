// GameScene: the authored game scene. Register() makes it known to the scene manager under
// kName; loading it builds, in the creation order the game relies on (the event hub before the
// pool), the hub, the pool with the track parent, the palette holder, the camera rig and its
// effects, the ball, the run controller, the HUD and the device-service objects.
#pragma once

namespace game {

class GameScene {
 public:
  static constexpr const char* kName = "Game";
  static void Register();
  // Registers the scene and loads it (start-up of every build).
  static void Load();
};

}  // namespace game
