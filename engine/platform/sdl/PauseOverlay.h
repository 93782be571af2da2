// PauseOverlay: the "PAUSED" sign of the desktop build while the player has paused — the game
// dimmed under a large white word with a dark outline and shadow (readable on every palette) and a
// line saying how to go on. Plain screen objects the renderer draws like the HUD's own: made when
// the pause begins, so they are the newest and drawn over the whole HUD, kept across scene loads,
// and gone when play resumes.
#pragma once

#include "engine/scene/Ref.h"

namespace engine {

class World;
class GameObject;

class PauseOverlay {
 public:
  // Shows or hides the sign (each only once, however often called).
  void Show(World& world);
  void Hide();
  bool shown() const { return static_cast<bool>(root_); }

 private:
  Ref<GameObject> root_;
};

}  // namespace engine
