// Platform: the landing pad of the track. It judges each landing (gap or wrong colour ends the
// run, otherwise splash, score, combo and effects), carries at most one item (perfect mark,
// diamond or fever letter) and takes its fever look while fever mode is on.
#pragma once

#include <string>

#include "engine/math/Math.h"
#include "engine/render/TextLabel.h"
#include "engine/routine/Routine.h"
#include "game/track/ColorController.h"

namespace engine {
class ParticleEmitter;
class Renderer;
class SpriteRenderer;
class Transform;
}  // namespace engine

namespace game {

class GameManager;
class Switcher;
class TextFever;

class Platform : public ColorController {
  PRISMHOP_COMPONENT(Platform, ColorController);

 public:
  Platform() { textToSpawn.reserve(engine::TextLabel::kTextRoom); }

  // Renderer of the fever look; off after a fever landing, on again when the platform is disabled.
  engine::Renderer* feverPlatformRendener = nullptr;
  // The gate whose section this platform belongs to (a pooled piece: never destroyed).
  Switcher* mySwitcher = nullptr;
  engine::ParticleEmitter* splashParticles = nullptr;
  // The landing ring.
  // The object of the collider the ball lands on: it takes the model's turn, so that where the
  // ball lands is the tile as drawn.
  engine::Transform* landingSurface = nullptr;
  engine::Renderer* jumpEffectRenderer = nullptr;
  engine::Transform* jumpEffectTransform = nullptr;
  // The perfect mark and the flash of a perfect landing.
  engine::SpriteRenderer* spritePerfect = nullptr;
  engine::Renderer* spritePerfectEffect = nullptr;
  engine::GameObject* Diamond = nullptr;
  engine::GameObject* DiamondParticle = nullptr;
  bool canEnableFever = false;
  // The fever letter item; may be absent.
  TextFever* FEVER = nullptr;
  // Text of the floating score being built by a landing.
  std::string textToSpawn;
  // The shape of the platform's colour, flat on its top (drawn only while colour cues are on).
  engine::SpriteRenderer* colorCue = nullptr;

  // Landing judgement.
  void CompareColor(Player* p, engine::Vec3 hitPosition) override;
  // The colour cue takes the new colour's shape.
  void OnSetColor(COLOR value) override;
  // Base despawn check, then fever look, item pick-ups and the missed-mark check.
  void Update() override;
  void Reset() override;
  void OnEnable() override;
  void OnDisable() override;

  // Splash of count particles at the platform (more bursts in fever mode).
  void Emit(int count);
  void OnFeverStart();
  void OnFeverEnd();
  void OnGetFever();
  // The mark was passed or missed: it turns red, shrinks and gets its material back.
  void DOSpriteColorRed();
  // Called by the generator once the platform is placed, coloured and shown or hidden.
  void InitPlatform();
  // Item routine: three frames after InitPlatform, shows the item the generator chose.
  engine::Routine COOnEnable();
  void DOJumpEffect(int comboCount);
  // After (i + 1) x 0.01 s of real time, p explodes; nothing of this platform is used.
  void DOForceFeverExplosion(int i, Platform* p);

 private:
  // CompareColor's steps. A fall or a wrong colour ends the run (true); otherwise the landing
  // counts: the mark is judged, the score text rises, a perfect landing flashes and, in fever
  // mode, the whole row blows up.
  bool EndsTheRun(GameManager& gm, Player* p, engine::Vec3 hitPosition, COLOR ball);
  void HideFeverPlatform();
  bool JudgePerfect(GameManager& gm, engine::Vec3 hitPosition, bool fever);
  void SpawnScoreText();
  void FlashPerfect();
  void BlowUpFeverRow();
  // The cue shows on a drawn tile (a gap shows nothing) while it is worth showing (see
  // ColorCues::WorthShowingAt).
  void ShowColorCue();
};

}  // namespace game
