// Player: the player's ball — turns the beat into two endless hops (forward on the root, up and
// down on the model), judges every landing through the piece under it, follows swipes sideways and
// drives the camera, its shadow and its glow.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/math/Math.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Component.h"
#include "engine/tween/TweenHandle.h"
#include "game/core/COLOR.h"

namespace engine {
class GameObject;
class Glow;
class Renderer;
class SpriteRenderer;
class Transform;
}  // namespace engine

namespace game {

class Player : public engine::Component {
  PRISMHOP_COMPONENT(Player, engine::Component);

 public:
  // Collision layers: the ground and shadow casts see the track pieces only, the glow ray only
  // the glow blockers.
  static constexpr std::uint32_t kGroundMask = 1u << 8;
  static constexpr std::uint32_t kGlowMask = 1u << 11;

  // Scene references (the ball's own tree).
  engine::Glow* m_glowEffect = nullptr;
  // Switched by the combo burst; the ball never touches it.
  engine::GameObject* particleExplosionSpeed = nullptr;
  COLOR m_color = RED;
  engine::Transform* shadow = nullptr;
  engine::Renderer* m_renderer = nullptr;
  // The child that bounces (local y); the root carries forward and sideways motion.
  engine::Transform* playerModel = nullptr;
  // Rise and fall of the model; inert before play starts.
  engine::TweenHandle tweenerMoveY;
  // Forward move of the root; inert before play starts.
  engine::TweenHandle tweenerMoveZ;
  // Half a hop (one rise) at tween time scale 1, in seconds.
  float totalTimeTween = 0.f;
  // The last ground or shadow cast.
  std::optional<engine::RaycastHit> hit;
  // The shape of the ball's colour on its face towards the camera, inside its outline, so that it
  // hides nothing the ball itself does not (drawn only while colour cues are on). Made with the
  // ball, on its model.
  engine::SpriteRenderer* colorCue = nullptr;

  COLOR color() const { return m_color; }
  // Stores the colour and puts the palette's material of that colour on the ball; any other value
  // is stored and leaves the material alone. The colour cue takes the colour's shape.
  void color(COLOR value);

  // The creation step: the colour cue on the model, hidden.
  void Awake() override;
  // When first active: listens for the start and the end of the run, glow at 1.2.
  void Start() override;
  // Landing step: model to the ground, judge the landing beyond the first row, next half-hop time.
  virtual void DOMoveYZ();
  // Ground test under the ball and hand-over of the landing to the piece found.
  virtual bool CheckIfGrounded();
  virtual void DOGameOverFall();
  // Swipe movement in world units (only x is used) times the swipe gain.
  virtual void MoveX(engine::Vec3 touchPosition, float ratioWidth);

  // Listener of onGameStart; runs once.
  void DOStart();
  // Listener of onGameOver: stops the ball.
  void OnGameOver();
  void DOTweenerFEVER();
  void DOTweenerNormal();
  // Stops both hop tweens where they are (the run controller's fall takes over).
  void DOKillTweener();
  // Update of the rise-and-fall tween: shadow shown and sized by the height, hidden over a gap.
  void UpdateShadowSize();
  // Update of the forward tween: camera follows, glow eases towards lit or hidden.
  void OnMoveForwardUpdate();
  // The beat's ratio to the level's default beat.
  float realSpeed() const;
  // The colour cue shown or hidden as the setting says, and turned to face the camera.
  void UpdateColorCue();

  // Each frame: both hop tweens run at 1 / realSpeed.
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;
};

}  // namespace game
