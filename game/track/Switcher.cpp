/*
 * Runs a colour gate of the track from laying to retirement. One of three marks (first, normal,
 * last) sets its caption and arrival marker; Update then fades the caption by distance until
 * CompareColor handles the passage, recolours the ball and sends the caption away. The arrival
 * marker's active state is what separates the finish from other gates, so the marks set it before
 * the lane cues are refreshed. Gates are reused: Reset stops leftover caption tweens, and OnEnable
 * rearms the fade.
 */
#include "game/track/Switcher.h"

#include <algorithm>
#include <string>

#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/TextLabel.h"
#include "engine/scene/GameObject.h"
#include "engine/services/Services.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenManager.h"
#include "game/actors/Player.h"
#include "game/core/EventManager.h"
#include "game/persistence/Util.h"
#include "game/run/GameManager.h"
#include "game/run/RunTrace.h"
#include "game/scoring/ColorCues.h"
#include "game/scoring/ColorManager.h"
#include "game/track/Platform.h"
#include "game/track/PoolManager.h"

namespace game {

namespace {

// The caption is fully transparent from this far away and fully opaque at the gate.
constexpr float kCaptionFadeDistance = 53.f;

// Stretches the caption's tip and flight durations; without a game manager the factor is 1, so
// they stay at 0.3 and 5 seconds.
float RatioSpeed() {
  GameManager* gm = GameManager::instance.get();
  return gm ? gm->ratioSpeed() : 1.f;
}

engine::Renderer* RendererOf(engine::GameObject* object) {
  return object ? object->GetComponent<engine::Renderer>() : nullptr;
}

}  // namespace

Switcher::Switcher() {
  // Room for the longest section of any level (level 1's), so that laying never grows the list.
  listPlatforms.reserve(3 * static_cast<std::size_t>(GameManager::NumBetweenSwitcherForLevel(1)));
}

// Asks the marker afresh on each call and overwrites the stored flag. Because it reads
// activeInHierarchy, a finish gate whose own object is inactive answers false here.
bool Switcher::isEndPlatform() {
  m_isEndPlatform = arrival && arrival->activeInHierarchy();
  return m_isEndPlatform;
}

void Switcher::rockMaterial(engine::Shared<engine::Material> value) {
  if (rockRenderer) rockRenderer->SetSharedMaterial(std::move(value));
}

void Switcher::CaptionToRestPose() {
  if (!textMesh) return;
  engine::Transform& t = textMesh->transform();
  t.SetLocalPosition(kCaptionLocalPosition);
  t.SetLocalEulerAngles(kCaptionLocalEuler);
}

// ---- Marks --------------------------------------------------------------------------------------

void Switcher::SetAsFirst() {
  if (textMesh) textMesh->SetColor(m_rendererColor());
  if (arrival) arrival->SetActive(false);
  ShowColorCues();
  GameManager* gm = GameManager::instance.get();
  // A level below 1 is captioned as 1, so 0 gives "LEVEL 1".
  const int level = gm ? std::max(1, gm->CURRENT_LEVEL) : 1;
  if (textMesh) textMesh->SetText("LEVEL " + std::to_string(level));
  runtrace::Gate(*this, "first");
}

void Switcher::SetNormal() {
  if (textMesh) textMesh->SetText("");
  if (arrival) arrival->SetActive(false);
  ShowColorCues();
  runtrace::Gate(*this, "normal");
}

void Switcher::SetAsLast() {
  if (textMesh) textMesh->SetText("");
  if (arrival) arrival->SetActive(true);
  // Must follow the marker's activation: an active marker is what makes ShowColorCues hide the
  // cues.
  ShowColorCues();
  // The marker's own material copy, so the palette material of the gate stays as it is.
  if (engine::Renderer* marker = RendererOf(arrival))
    marker->material()->SetColor(m_rendererColor());
  // Set directly rather than through isEndPlatform(), which would give false while the gate itself
  // is still inactive.
  m_isEndPlatform = true;
  runtrace::Gate(*this, "finish");
}

void Switcher::OnSetColor(COLOR value) {
  // Done before the flat-version return below, so the cues follow the colour in both variants
  // while the rock and water materials change only in the non-flat one.
  for (engine::SpriteRenderer* cue : laneCues) ColorCues::Follow(cue, value);
  ShowColorCues();
  if (GameManager::isFlatVersion) return;
  ColorManager* palette = ColorManager::instance.get();
  if (!palette) return;
  switch (value) {
    case RED:
      rockMaterial(palette->materialRockRED);
      if (waterRenderer) waterRenderer->SetSharedMaterial(palette->materialWaterRED);
      break;
    case GREEN:
      rockMaterial(palette->materialRockGREEN);
      if (waterRenderer) waterRenderer->SetSharedMaterial(palette->materialWaterGREEN);
      break;
    case BLUE:
      rockMaterial(palette->materialRockBLUE);
      if (waterRenderer) waterRenderer->SetSharedMaterial(palette->materialWaterBLUE);
      break;
  }
}

// ---- Passage ------------------------------------------------------------------------------------

void Switcher::CompareColor(Player* p, engine::Vec3 hitPosition) {
  // Traced before the ball is recoloured, so the entry holds the colour it arrived with. Without a
  // ball the gate's colour fills both places.
  runtrace::Landing("gate", hitPosition, p ? p->color() : m_color, m_color,
                    isEndPlatform() ? "finish" : "gate", 0);
  world().services().haptics().Vibrate();
  if (PoolManager* pool = PoolManager::instance.get()) {
    if (engine::ParticleEmitter* burst = pool->SpawnParticleExplosion()) {
      burst->transform().SetPosition(hitPosition);
      burst->gameObject().SetActive(true);
    }
  }
  // While this is set, Update puts the caption back in its rest pose each frame, which would undo
  // the tip and flight started below.
  canFade = false;
  // The finish keeps the ball's colour: the level is over anyway.
  if (!isEndPlatform() && p) p->color(m_color);

  GameManager* gm = GameManager::instance.get();
  if (gm) gm->DOBackgroundColorAnim(this);
  // Stands ahead of the flat-version return, so a level is completed in that variant too.
  if (isEndPlatform() && gm) gm->OnSuccess();

  if (GameManager::isFlatVersion || !textMesh) return;

  // The caption tips over, then flies off down the track while it fades.
  engine::TextLabel* caption = textMesh;
  // Starts from the rest pose's 90 degrees about x and ends at 43. The callbacks hold the label
  // itself, not the gate.
  engine::DOLocalRotate(caption->transform(), engine::Vec3(43.f, 0.f, 0.f), RatioSpeed() * 0.3f,
                        engine::RotateMode::FastBeyond360)
      .OnComplete([caption] {
        engine::DOLocalMoveZ(caption->transform(), 100.f, RatioSpeed() * 5.f);
        // The fade lasts 1 second whatever the speed ratio; at ratio 1 the flight takes 5, so the
        // caption is gone long before it reaches z 100. Reset finds this tween through its target.
        caption->world()
            .tweens()
            .ToAlpha([caption] { return caption->color(); },
                     [caption](const engine::Color& c) { caption->SetColor(c); }, 0.f, 1.f)
            .SetTarget(caption)
            .BindTo(caption->gameObject());
      });
}

// ---- Per frame ----------------------------------------------------------------------------------

void Switcher::Update() {
  GameManager* gm = GameManager::instance.get();
  Player* ball = gm ? gm->player.get() : nullptr;

  // Gates go further behind than platforms and never ask for more track.
  if (gameObject().activeInHierarchy() && ball &&
      transform().position().z < ball->transform().position().z - kRetireDistance) {
    // The ball moves towards larger z: with the ball at 250, a gate below 150 retires. Clearing
    // the list drops the pointers but keeps the capacity reserved in the constructor.
    gameObject().SetActive(false);
    listPlatforms.clear();
  }

  const bool fever = gm && gm->isFeverMode;
  // The gate's normal look and its fever look swap places each frame from the current mode, so a
  // reused gate needs no special handling here.
  if (m_renderer) m_renderer->gameObject().SetActive(!fever);
  if (feverPlatform) feverPlatform->SetActive(fever);
  ShowColorCues();

  if (canFade && ball && textMesh) {
    // Opacity is 0.5 at distance 26.5, 0 at 53 and negative beyond. The distance is measured in
    // three dimensions, so a jump's height counts too.
    const float d = glm::distance(ball->transform().position(), transform().position());
    CaptionToRestPose();
    Util::SetAlpha(textMesh, 1.f - d / kCaptionFadeDistance);
  }
}

void Switcher::ShowColorCues() {
  // Uses activeSelf, unlike isEndPlatform(), so the finish is recognised even while the gate is
  // inactive.
  const bool finish = arrival && arrival->activeSelf();
  const bool shows = !finish && ColorCues::WorthShowingAt(transform().position().z);
  for (engine::SpriteRenderer* cue : laneCues) ColorCues::Show(cue, shows);
}

// ---- Events -------------------------------------------------------------------------------------

void Switcher::OnGameStart() {
  // The finish leaves the ball's colour alone, so its marker takes the colour of the gate before,
  // which is the one the ball arrives with.
  if (!switcherBeforeMe) return;
  if (engine::Renderer* marker = RendererOf(arrival))
    marker->material()->SetColor(switcherBeforeMe->m_rendererColor());
}

void Switcher::OnFeverStart() {
  if (FEVER_FIRE) FEVER_FIRE->SetActive(true);
  if (rockRenderer) rockRenderer->gameObject().SetActive(false);
}

void Switcher::OnFeverEnd() {
  if (FEVER_FIRE) FEVER_FIRE->SetActive(false);
  if (rockRenderer) rockRenderer->gameObject().SetActive(true);
}

void Switcher::OnGetFever() {
  // Takes the mode from the game manager instead of assuming a direction, so repeating it changes
  // nothing.
  GameManager* gm = GameManager::instance.get();
  const bool fever = gm && gm->isFeverMode;
  if (FEVER_FIRE) FEVER_FIRE->SetActive(fever);
  if (rockRenderer) rockRenderer->gameObject().SetActive(!fever);
}

// ---- Lifecycle ----------------------------------------------------------------------------------

void Switcher::Awake() {
  if (textMesh) textMesh->SetCullingEnabled(false);
  if (FEVER_FIRE) FEVER_FIRE->SetActive(false);
  if (rockRenderer) rockRenderer->gameObject().SetActive(true);
  // Gates live as long as the pool and stay subscribed for good.
  EventManager::onGetFever->Add(this, &Switcher::OnGetFever);
  EventManager::onFeverStart->Add(this, &Switcher::OnFeverStart);
  EventManager::onFeverEnd->Add(this, &Switcher::OnFeverEnd);
  if (arrival) arrival->SetActive(false);
  EventManager::onGameStart->Add(this, &Switcher::OnGameStart);
}

void Switcher::OnEnable() {
  CaptionToRestPose();
  // CompareColor cleared this at the last passage; without setting it again a reused gate's
  // caption would no longer follow the ball's distance.
  canFade = true;
  ShowColorCues();
}

void Switcher::Reset() {
  ColorController::Reset();
  if (!textMesh) return;
  // The fade is registered under the label, the tip and flight under its transform, so both are
  // killed. This comes before the rest pose, or a running tween would move the caption off it
  // again.
  world().tweens().Kill(textMesh);
  engine::DOKill(textMesh->transform());
  CaptionToRestPose();
}

}  // namespace game
