// ColorController: the base of every coloured track piece (platforms and gates) — its colour and
// material, its visible model, the landing hook the ball calls, the retirement 12 units behind the
// ball and the trip back to the pool when the scene reloads.
#pragma once

#include <string>

#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "game/core/COLOR.h"

namespace engine {
class GameObject;
class MeshRenderer;
class ParticleEmitter;
}  // namespace engine

namespace game {

class Player;

class ColorController : public engine::Component {
  PRISMHOP_COMPONENT(ColorController, engine::Component);

 public:
  // A piece this far behind the ball (world units along the track) retires and asks for more.
  static constexpr float kDespawnDistance = 12.f;

  // Fountain of the piece; its start colours follow the piece colour. May be absent.
  engine::ParticleEmitter* particleFountain = nullptr;
  // Fever-mode model, shown in place of the normal one while fever is on.
  engine::GameObject* feverPlatform = nullptr;
  COLOR m_color = RED;
  // Item flags the track generator writes for platforms.
  bool canEnablePerfectSprite = false;
  bool canEnableDiamond = false;
  // The visible model, on a child object of the piece.
  engine::MeshRenderer* m_renderer = nullptr;
  // Colour of the gate that opens this stretch: the colour the ball carries when it gets here.
  COLOR PlayerColorForward = RED;

  COLOR color() const { return m_color; }
  // Stores the colour, swaps in the shared palette material, recolours the fountain, OnSetColor.
  void color(COLOR value);

  // The renderer's visible flag; writing also (de)activates the model's object first.
  bool m_rendererEnabled() const;
  void m_rendererEnabled(bool value);
  // World position of the model.
  engine::Vec3 m_rendrerPosition() const;
  // Colour of the model's current material (white when it has none).
  engine::Color m_rendererColor() const;

  // Runs at the end of every colour change.
  virtual void OnSetColor(COLOR value);
  // The ball touched this piece at hitPosition.
  virtual void CompareColor(Player* p, engine::Vec3 hitPosition);
  // Subscribes to the reload notifications, once in the piece's life.
  void Start() override;
  // Despawn check: retires the piece once it lies more than 12 units behind the ball.
  void Update() override;
  virtual void OnDespawn();
  // The engine's scene-loaded notification; the scene name is not used.
  virtual void OnSceneLoaded(const std::string& scene);
  virtual void OnSceneWillLoad();
  // Back to the pool: no material, model visible, inactive, under the pool object.
  virtual void Reset();
  void OnEnable() override;
  void OnDisable() override;

  // Stops, where they stand, the tweens that target the model's renderer.
  void DOKillRenderer();
};

}  // namespace game
