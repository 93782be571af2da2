// Bot: a computer-driven ball of the race variant. It hops with the ball's rise-and-fall and
// move-forward tweens, but on its model (detached from its root at the start) and steering itself:
// at every landing it picks a piece of its own colour in the next row and glides there during the
// hop. It never loses — it takes the colour of whatever it lands on — and its pace is a rubber band
// around the player's ball: faster behind it (much faster when it may catch up), drifting towards
// the run's pace level with it or ahead, back to 1 near the level's end, with occasional boosts.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/math/Math.h"
#include "engine/physics/Physics.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/tween/TweenHandle.h"
#include "game/core/COLOR.h"

namespace engine {
class BoxCollider;
class Renderer;
class TextLabel;
class Transform;
}  // namespace engine

namespace game {

class ColorController;
class Player;
class Switcher;

class Bot : public engine::Component {
  PRISMHOP_COMPONENT(Bot, engine::Component);

 public:
  // The ground cast and the row overlaps see the track pieces' colliders only.
  static constexpr std::uint32_t kTrackMask = 1u << 8;
  // Body alpha of a bot level with or behind the ball (21/255), and its label's.
  static constexpr float kNearBodyAlpha = 21.f / 255.f;
  static constexpr float kNearLabelAlpha = 0.3f;

  // ---- Scene fields ----------------------------------------------------------------------------
  bool canSpeedUp = false;  // may catch up and boost; drawn by the run controller
  Switcher* mySwitcher = nullptr;
  Player* player = nullptr;
  engine::TextLabel* worldLabel = nullptr;
  int rankingAtStart = 1;  // start row: the bot starts at z = 4 x rankingAtStart
  engine::Transform* shadow = nullptr;
  engine::Renderer* m_renderer = nullptr;
  engine::Transform* playerModel = nullptr;
  // The candidates of the last landing's next row.
  std::vector<ColorController*> l;

  COLOR color() const { return m_color; }
  // Stores the colour and puts the bot material of that colour on the body; any other value is
  // stored and leaves the material alone.
  void color(COLOR value);

  // The four draws of a bot's character (speed, how fast it adapts, its catch-up goal and
  // distance unit).
  void Awake() override;
  // The placing routine: onto its start row, opaque until play starts.
  void Start() override;
  // Visibility by distance to the ball, then the rubber-band pace.
  void Update() override;
  void OnDestroy() override;

  // Listener of onGameStart, once: the first target and both hop tweens.
  void DOStart();
  // Listener of onGameOver: the bot stops where it is.
  void OnGameOver();
  // Landing step and the choice of the next target.
  virtual void DOMoveYZ();
  // A bot never falls.
  virtual bool CheckIfGrounded() { return true; }
  virtual void DOGameOverFall();
  // A surge: the tweens run 1.5 times as fast, fading back to 1 in 0.3 s after 2 s.
  void DOBoost();
  void DecreaseComboCount() { comboCount = 0.f; }
  void DOTweenerNormal();
  void DOTweenerFEVER();
  void DOKillTweener();

  // The world z of the level's end (80 units a level).
  float LevelEnd() const;
  // Read-outs for tests and the trace.
  float realSpeedNow() const { return realSpeed; }
  float cumulSpeedNow() const { return cumulSpeed; }
  float boost() const { return boostValue; }
  float bodyAlpha() const { return alpha; }
  float defaultSpeed() const { return defaultRealSpeed; }
  float catchUpGoal() const { return cumulSpeedMaxMultiplicator; }
  float approachDistance() const { return distanceApprochPlayer; }
  // The body's and the label's alpha for a bot d units ahead of the ball (d < 0: behind).
  struct Fade {
    float body, label;
  };
  static Fade FadeFor(float d);
  // What is left of the label's alpha where it would clutter the screen (0 to 1): a bot within a
  // row of the ball, or far ahead among the pack.
  static float LabelClearance(float d);

 private:
  engine::Routine Place();
  // The landing at the end of every forward loop.
  void OnLanding();
  // Ground test at a landing: colour take-over and the perfect-mark boost.
  void DORaycast();
  // Leaves the race: out of the ranking (its label keeps its last place).
  void Finish();
  // The rise-and-fall update: the shadow shrinks as the bot rises, and stays on the ground.
  void UpdateShadowSize();
  void KeepOnTheGround();
  void MakeOpaque();
  void SetAlphas(float body, float label);
  void UpdateSpeed(float t);
  void SetScales(float scale);
  // The coloured piece on the collider's object or its nearest ancestor.
  static ColorController* PieceOf(engine::BoxCollider* collider);
  // Every collider of the row at z (the box spans all lanes), in the physics' order.
  std::size_t RowColliders(float z);
  ColorController* ChooseStartPiece();

  float defaultRealSpeed = 1.f;
  float defaultIncreaseRealSpeed = 0.1f;
  float cumulSpeedMaxMultiplicator = 1.f;
  float distanceApprochPlayer = 10.f;
  float boostValue = 1.f;
  COLOR m_color = RED;
  engine::TweenHandle tweenerMoveX;
  engine::TweenHandle tweenerMoveY;
  engine::TweenHandle tweenerMoveZ;
  float totalTimeTween = 0.f;
  float comboCount = 0.f;
  float cumulSpeed = 1.f;
  float alpha = 1.f;
  float diffz = 0.f;
  float realSpeed = 1.f;
  engine::TweenHandle tweenerBoostValue;
  ColorController* platformRaycasted = nullptr;
  std::optional<engine::RaycastHit> hit;

  // The row overlap's results, kept so that no landing allocates.
  std::array<engine::BoxCollider*, 64> rowHits_{};
  std::vector<engine::BoxCollider*> startHits_;
  bool finished_ = false;
};

}  // namespace game
