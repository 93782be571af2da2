// The templates of every pooled or cloned object — platform, gate, floating score text, gate
// explosion, combo trail and the SDK object — as builder functions, the way a designer lays them
// out: names, rest poses, meshes, materials, colliders and the references the components need.
#pragma once

#include "engine/scene/Template.h"

namespace engine {
class GameObject;
}

namespace game {

class Ranking;
struct SceneConfig;

namespace templates {

// Track pieces carry their landing collider on the piece root, on this layer, so that a hidden
// platform (a gap: its model object inactive) is still found by the ball's ground cast.
constexpr int kTrackLayer = 8;
// The only layer the ball's glow ray sees.
constexpr int kGlowLayer = 11;

engine::Template Platform(const SceneConfig& config);
engine::Template Switcher(const SceneConfig& config);
engine::Template TextScore();
engine::Template GateExplosion();
engine::Template ComboTrail();
// A race bot: its model (body, shadow, place label), transparent in its colour.
engine::Template Bot();

// The ball and the bots are this big (radius 0.73: they rest on the tile tops).
constexpr float kBallSize = 1.46f;
// A racer's place label's size (its height is the Ranking's).
constexpr float kPlaceFontSize = 1.5f;
// The ball's place label, on its root (which does not hop), in front of the ball.
void AddPlaceLabel(engine::GameObject& ballRoot, Ranking& ranking);
engine::Template Quillo();

}  // namespace templates
}  // namespace game
