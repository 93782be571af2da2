// Switcher: the colour gate that opens each section of the track. Passing it gives the ball its
// colour and recolours the world; the first gate carries the level caption and the last one the
// arrival marker that completes the level.
#pragma once

#include <array>
#include <vector>

#include "engine/core/Shared.h"
#include "engine/math/Math.h"
#include "game/track/ColorController.h"

namespace engine {
class GameObject;
class Material;
class Renderer;
class SpriteRenderer;
class TextLabel;
}  // namespace engine

namespace game {

class Platform;

class Switcher : public ColorController {
  PRISMHOP_COMPONENT(Switcher, ColorController);

 public:
  // Caption rest pose.
  static constexpr engine::Vec3 kCaptionLocalPosition{0.f, -0.56f, -0.9100056f};
  static constexpr engine::Vec3 kCaptionLocalEuler{90.f, 0.f, 0.f};
  // A gate this far behind the ball (world units along the track) retires.
  static constexpr float kRetireDistance = 100.f;

  Switcher();

  bool m_isEndPlatform = false;
  // The arrival (finish) marker; carries a renderer. Active only on the finish gate.
  engine::GameObject* arrival = nullptr;
  // Fire shown during fever mode; may be absent.
  engine::GameObject* FEVER_FIRE = nullptr;
  // The previous gate of the run (pooled: never destroyed).
  Switcher* switcherBeforeMe = nullptr;
  // The platforms of this gate's section, in laying order.
  std::vector<Platform*> listPlatforms;
  // Rock and water dressing; either may be absent.
  engine::Renderer* rockRenderer = nullptr;
  engine::Renderer* waterRenderer = nullptr;
  // The caption ("LEVEL n" on the first gate, empty otherwise).
  engine::TextLabel* textMesh = nullptr;
  // The caption fades with the ball's distance.
  bool canFade = true;
  // The shape of the gate's colour, flat on it in each lane (drawn only while colour cues are on).
  std::array<engine::SpriteRenderer*, 3> laneCues{};

  // Whether the arrival marker is active in the scene (also stored in m_isEndPlatform).
  bool isEndPlatform();
  // Gives the rock that material, if there is a rock.
  void rockMaterial(engine::Shared<engine::Material> value);

  void OnSetColor(COLOR value) override;
  // Gate passage.
  void CompareColor(Player* p, engine::Vec3 hitPosition) override;
  // Own retirement 100 units behind the ball (no refill), fever look, caption fade.
  void Update() override;
  void Reset() override;
  // Once, when the pool makes the gate: caption culling off, dressing, subscriptions.
  void Awake() override;
  void OnEnable() override;

  void SetAsFirst();
  void SetNormal();
  void SetAsLast();
  void OnGameStart();
  void OnFeverStart();
  void OnFeverEnd();
  void OnGetFever();

  // Puts the caption back in its rest pose.
  void CaptionToRestPose();
  // The lane cues show while they are worth showing (see ColorCues::WorthShowingAt), and never on
  // the finish, which recolours nothing.
  void ShowColorCues();
};

}  // namespace game
