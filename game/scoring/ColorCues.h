// ColorCues: the colour-cue setting. While it is on, every platform, every gate and the ball also
// show the shape of their game colour — RED a circle, GREEN a triangle, BLUE a square — so that a
// player who cannot tell the palette's colours apart plays by shape. Off (the default), nothing of
// it is drawn: the cue sprites stay hidden and the frame is what it would be without them.
#pragma once

#include <optional>

#include "engine/core/Shared.h"
#include "game/core/COLOR.h"

namespace engine {
class Material;
class Prefs;
class SpriteRenderer;
}  // namespace engine

namespace game {

class ColorCues {
 public:
  static bool enabled();
  // Shows or hides every cue at once, from the next frame on. It is not stored: whoever offers
  // the choice keeps it under ProgressKeys::kColorCues.
  static void SetEnabled(bool on);
  // The value at start-up: the program's explicit switch when it was given one (it leaves the
  // stored choice alone), else the stored choice.
  static void UseStartValue(const engine::Prefs& prefs, std::optional<bool> explicitSwitch);
  static void ResetStatics();

  // The sprite that draws a game colour's shape; null for a value that is no game colour.
  static const char* SpriteOf(COLOR color);
  // Gives the cue the shape of the colour (none for a value that is no game colour).
  static void Follow(engine::SpriteRenderer* cue, COLOR color);
  // Draws the cue while cues are on, it has a shape and its piece shows its colour (a gap or the
  // fever look shows none).
  static void Show(engine::SpriteRenderer* cue, bool pieceShowsItsColour);
  // Whether the cue of a track piece at z along the track tells the player anything: not in fever
  // (any tile will do then), nor half a hop or more behind the ball (near the camera it would only
  // crowd the bottom of the screen), nor so far ahead that the fog all but hides it (there it
  // would only cost).
  static bool WorthShowingAt(float z);

  // What every cue draws with: a light shape inside a dark band, which reads on light and dark
  // tiles alike. Made at first use; the band is "_OutlineWidth" of the sprite's shorter side.
  static const engine::Shared<engine::Material>& Material();
};

}  // namespace game
