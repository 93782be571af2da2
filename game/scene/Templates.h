// The templates of every pooled or cloned object — platform, gate, floating score text, gate
// explosion, combo trail and the SDK object — as builder functions, the way a designer lays them
// out: names, rest poses, meshes, materials, colliders and the references the components need.
#pragma once

#include "engine/scene/Template.h"

namespace game {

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
engine::Template Quillo();

}  // namespace templates
}  // namespace game
