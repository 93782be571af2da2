/*
 * Takes a pad from being laid to being put away and answers the ball in between. OnEnable brings
 * back a blank tile, InitPlatform joins the fever events and starts the routine that shows the
 * chosen item, Update keeps looks and items current, CompareColor handles a landing, and Reset
 * leaves the events and stops running tweens. Pads are reused, so what an effect changes has to be
 * put back by OnEnable or Reset. Two pieces of state run through it all: m_rendererEnabled() tells
 * a tile from a gap, and canEnablePerfectSprite both asks for the perfect mark and lets its miss
 * show once.
 */
#include "game/track/Platform.h"

#include <cmath>
#include <cstddef>

#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/SpriteRenderer.h"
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
#include "game/scoring/TextScore.h"
#include "game/track/PoolManager.h"
#include "game/track/Switcher.h"
#include "game/track/TextFever.h"

namespace game {

namespace {

const engine::Vec3 kOne{1.f, 1.f, 1.f};
const engine::Vec3 kJumpRestScale{1.f, 0.1f, 1.f};
// Update writes this to a tile's model on every frame outside fever, so another scale set
// elsewhere does not last.
const engine::Vec3 kModelScale{3.f, 0.2f, 3.f};

// Splash particles of a landing; the flat variant's lighter scene takes half.
constexpr int kLandingSplash = 200;
constexpr int kFlatLandingSplash = 100;
// A landing within this distance of the mark's centre across the track is perfect (world units),
// and each lost run widens it.
constexpr float kPerfectWindow = 0.6f;
constexpr float kPerfectWindowPerLoss = 2.f;
// The flash of a perfect landing: its opacity, the scale it grows to and back, and its time each
// way at the level's starting beat (seconds; shorter as the beat quickens).
constexpr float kPerfectFlashAlpha = 0.5f;
constexpr float kPerfectFlashScale = 0.8f;
constexpr float kPerfectFlashSeconds = 0.3f;
// A used fever platform is parked this far above the track (world units).
constexpr float kOutOfSightHeight = 1000.f;
// The landing row in fever mode: the pads from one unit behind the landed one to a tenth ahead
// (world units along the track).
constexpr float kRowReachBehind = 1.f;
// For a pad landed on at z 20 the row runs from z 19 to 20.1.
constexpr float kRowReachAhead = 0.1f;

// Null while there is no ColorManager; FlashPerfect then falls back to white.
engine::Shared<engine::Material> PerfectMaterial() {
  ColorManager* palette = ColorManager::instance.get();
  return palette ? palette->spritePerfectMaterial : nullptr;
}

// Factor on the ring and flash times; without a game manager they keep their plain length.
float RatioSpeed() {
  GameManager* gm = GameManager::instance.get();
  return gm ? gm->ratioSpeed() : 1.f;
}

// Two kills, because the tweens are filed under two targets: the red fade under the renderer, the
// scalings under its transform. With either kill left out, a tween could go on changing a pad that
// is already in use again.
void KillTweensOf(const engine::Renderer* renderer) {
  if (!renderer) return;
  engine::World::Current().tweens().Kill(renderer);
  engine::DOKill(renderer->transform());
}

}  // namespace

// ---- Landing ------------------------------------------------------------------------------------

void Platform::CompareColor(Player* p, engine::Vec3 hitPosition) {
  GameManager* gm = GameManager::instance.get();
  if (!gm) return;
  const bool fever = gm->isFeverMode;
  // Without a player the pad's own colour goes into the trace, and EndsTheRun skips the colour
  // test.
  const COLOR ball = p ? p->color() : m_color;
  // Fever short-circuits this test, so neither a gap nor a wrong colour ends the run then. Outside
  // fever a lost landing stops here, before any splash, point or score text.
  if (!fever && EndsTheRun(*gm, p, hitPosition, ball)) return;

  HideFeverPlatform();
  Emit(GameManager::isFlatVersion ? kFlatLandingSplash : kLandingSplash);

  // Built in place: the text keeps its room from one landing to the next.
  textToSpawn.clear();
  // Hit or miss reaches the game manager in this call, before AddPoint and before comboCount sizes
  // the ring.
  const bool perfect = JudgePerfect(*gm, hitPosition, fever);
  // Assigned, not appended: a perfect landing in fever still counts for the combo, but its message
  // gives way. With 2 points the text is "FEVER!" and "+2" on the next line.
  if (fever) textToSpawn = "FEVER!\n";

  const int points = gm->AddPoint();
  // In fever any tile is a good landing, its colour and gaps aside: the trace says which it was.
  runtrace::Landing("platform", hitPosition, ball, m_color,
                    fever ? "fever" : (perfect ? "perfect" : "ok"), points);
  textToSpawn += '+';
  textToSpawn += std::to_string(points);
  SpawnScoreText();

  if (perfect) FlashPerfect();
  if (perfect || fever) {
    if (jumpEffectTransform) jumpEffectTransform->gameObject().SetActive(false);
    if (feverPlatformRendener) feverPlatformRendener->SetVisible(false);
  } else {
    DOJumpEffect(gm->comboCount);
  }

  engine::Haptics& haptics = world().services().haptics();
  if (perfect) {
    haptics.Success();
  } else {
    haptics.LightImpact();
  }

  if (fever && mySwitcher) BlowUpFeverRow();
}

bool Platform::EndsTheRun(GameManager& gm, Player* p, engine::Vec3 hitPosition, COLOR ball) {
  // The gap test comes first, since a gap has a colour too and could otherwise be reported as a
  // wrong colour.
  if (!m_rendererEnabled()) {
    runtrace::Landing("platform", hitPosition, ball, m_color, "fall", 0);
    gm.GameOverFall();
    return true;
  }
  if (p && m_color != p->color()) {
    runtrace::Landing("platform", hitPosition, ball, m_color, "wrong_color", 0);
    gm.GameOverWrongColor(this);
    return true;
  }
  return false;
}

void Platform::HideFeverPlatform() {
  if (!feverPlatform) return;
  feverPlatform->SetActive(false);
  engine::Transform& t = feverPlatform->transform();
  // The lift is relative to where the object stands. On the next fever frame Update activates it
  // and puts it back at the model, so the lasting hide in fever is feverPlatformRendener, which
  // CompareColor switches off.
  t.SetPosition(t.position() + engine::Vec3(0.f, kOutOfSightHeight, 0.f));
}

bool Platform::JudgePerfect(GameManager& gm, engine::Vec3 hitPosition, bool fever) {
  // A pad without a visible mark leaves the combo alone: neither OnCombo nor OnMissCombo is
  // called.
  if (!spritePerfect || !spritePerfect->gameObject().activeInHierarchy()) return false;
  const float dx = std::fabs(hitPosition.x - spritePerfect->transform().position().x);
  // Every lost run widens the perfect window.
  const float window =
      kPerfectWindowPerLoss * static_cast<float>(gm.NUMBER_OF_LOSE) + kPerfectWindow;
  // Strictly less: with no lost run the window is 0.6, with two it is 2 x 2 + 0.6 = 4.6. Only x is
  // compared, so landing early or late along the track makes no difference.
  if (dx < window) {
    textToSpawn = gm.GetPerfectMessage();
    textToSpawn += '\n';
    gm.OnCombo();
    // Once hidden, the mark fails the activity tests here and in Update, so a hit is not reported
    // as a miss after the ball has gone by.
    spritePerfect->gameObject().SetActive(false);
    spritePerfect->SetSharedMaterial(PerfectMaterial());
    return true;
  }
  if (!fever) {
    gm.OnMissCombo();
    // The flag lets the red fade start once; clearing it also keeps Update from reporting this
    // miss a second time.
    if (canEnablePerfectSprite) DOSpriteColorRed();
    canEnablePerfectSprite = false;
  }
  return false;
}

void Platform::SpawnScoreText() {
  if (GameManager::isFlatVersion && GameManager::isRaceMode) return;
  PoolManager* pool = PoolManager::instance.get();
  if (TextScore* text = pool ? pool->SpawnTextScore() : nullptr)
    text->Init(m_rendrerPosition(), ColorManager::GetColor(m_color), textToSpawn);
}

void Platform::FlashPerfect() {
  if (!spritePerfectEffect) return;
  const auto mark = PerfectMaterial();
  const engine::Color c = mark ? mark->color() : engine::Color::White();
  spritePerfectEffect->material()->SetColor(c.WithAlpha(kPerfectFlashAlpha));
  engine::GameObject& flash = spritePerfectEffect->gameObject();
  flash.SetActive(true);
  // Grows from the zero scale set in OnEnable and returns to it. At a speed ratio of 0.5 that
  // takes 0.15 s each way, 0.3 s in all.
  engine::DOScale(flash.transform(), kPerfectFlashScale, RatioSpeed() * kPerfectFlashSeconds)
      .SetLoops(2, engine::LoopType::Yoyo)
      .OnComplete([&flash] { flash.SetActive(false); });
}

void Platform::BlowUpFeverRow() {
  // The whole landing row goes up, hidden platforms too; later entries of the section go later.
  const float z = transform().position().z;
  const std::vector<Platform*>& row = mySwitcher->listPlatforms;
  // The delay follows the index in the whole section list, not the place in the row: indexes 4, 5
  // and 6 go up after 0.05, 0.06 and 0.07 s. A null entry is skipped but still uses up its index.
  for (std::size_t i = 0; i < row.size(); ++i) {
    Platform* q = row[i];
    if (!q) continue;
    const float qz = q->transform().position().z;
    if (qz >= z - kRowReachBehind && qz <= z + kRowReachAhead)
      DOForceFeverExplosion(static_cast<int>(i), q);
  }
}

// ---- Effects ------------------------------------------------------------------------------------

void Platform::DOJumpEffect(int comboCount) {
  if (!jumpEffectTransform) return;
  if (jumpEffectRenderer)
    jumpEffectRenderer->material()->SetColor(ColorManager::GetColor(m_color).WithAlpha(0.5f));
  if (m_renderer) jumpEffectTransform->SetRotation(m_renderer->transform().rotation());
  engine::GameObject& ring = jumpEffectTransform->gameObject();
  ring.SetActive(true);
  // The yoyo ends where it began, so the ring has to start flat; otherwise it would come back to
  // whatever height an interrupted effect had left.
  jumpEffectTransform->SetLocalScale(kJumpRestScale);
  // The ring grows with the combo, slowly: 0.81 at no combo, 1 at one, 1.62 at nine.
  const double height = std::pow((static_cast<double>(comboCount) + 1.0) * 0.5, 0.3);
  engine::DOScaleY(*jumpEffectTransform, static_cast<float>(height), RatioSpeed() * 0.3f)
      .SetLoops(2, engine::LoopType::Yoyo)
      .OnComplete([&ring] { ring.SetActive(false); });
}

void Platform::DOSpriteColorRed() {
  if (!spritePerfect) return;
  engine::SpriteRenderer* mark = spritePerfect;
  // The mark's own copy turns red, so the other platforms' marks keep the palette colour.
  engine::Shared<engine::Material> own = mark->material();
  // The target is cast to the base renderer pointer because KillTweensOf looks the tween up by
  // that same pointer type.
  world()
      .tweens()
      .To([own] { return own->color(); }, [own](const engine::Color& c) { own->SetColor(c); },
          engine::Color(1.f, 0.f, 0.f, 1.f), 0.15f)
      .SetTarget(static_cast<const engine::Renderer*>(mark))
      .BindTo(mark->gameObject())
      .OnComplete([mark] {
        // The shrink starts when the fade is done, so the whole takes 0.15 + 0.3 = 0.45 s. The
        // mark then stays at scale zero until OnEnable or Reset sets it back to one.
        engine::DOScale(mark->transform(), engine::Vec3(0.f), 0.3f).OnComplete([mark] {
          mark->SetSharedMaterial(PerfectMaterial());
        });
      });
}

void Platform::Emit(int count) {
  if (GameManager::isMovePlatformMode) return;
  if (!splashParticles) return;
  splashParticles->gameObject().SetActive(true);
  const engine::Vec3 own = transform().position();
  // Ground height, whatever the pad's own y. The emitter leaves its usual place here; the pool
  // sets its local position again when it hands the pad out.
  const engine::Vec3 at(own.x, 0.f, own.z);
  splashParticles->transform().SetPosition(at);
  splashParticles->SetStartColor(engine::ColorRange(ColorManager::GetColor(m_color)));
  splashParticles->Emit(count);
  // Six more bursts, one unit higher each time and thinner by whole-number division: a count of
  // 200 adds 200, 100, 66, 50, 40 and 33, which makes 689 with the first burst.
  if (GameManager::FeverModeOn()) {
    for (int i = 0; i < 6; ++i)
      splashParticles->Emit(count / (i + 1), at + engine::Vec3(0.f, static_cast<float>(i), 0.f));
  }
}

void Platform::DOForceFeverExplosion(int i, Platform* p) {
  if (!p) return;
  // Real time: the row still blows up while the game clock stands still.
  world()
      .tweens()
      .DelayedCall(
          static_cast<float>(i + 1) * 0.01f,
          [p] {
            // Emit asks for the fever mode when the delay is over, so a pad whose turn comes after
            // fever has ended gives the single burst.
            p->Emit(200);
            if (p->jumpEffectTransform) p->jumpEffectTransform->gameObject().SetActive(false);
            if (p->feverPlatformRendener) p->feverPlatformRendener->SetVisible(false);
          },
          true)
      .SetLink(p->gameObject());
}

// ---- Colour cue ---------------------------------------------------------------------------------

void Platform::OnSetColor(COLOR value) {
  ColorCues::Follow(colorCue, value);
  ShowColorCue();
}

void Platform::ShowColorCue() {
  ColorCues::Show(colorCue,
                  m_rendererEnabled() && ColorCues::WorthShowingAt(transform().position().z));
}

// ---- Per frame ----------------------------------------------------------------------------------

void Platform::Update() {
  ColorController::Update();
  // Every frame: the setting may change at any time, a gap or fever at any landing.
  ShowColorCue();
  GameManager* gm = GameManager::instance.get();
  if (!gm) return;
  const bool fever = gm->isFeverMode;

  // Outside fever a gap has no look and no items to check. In fever it goes on, so gaps get the
  // fever look as well.
  if (!fever && !m_rendererEnabled()) {
    if (feverPlatform) feverPlatform->SetActive(false);
    return;
  }

  if (fever) {
    // Shrunk to nothing rather than switched off, because the renderer's enabled state records
    // whether this is a tile or a gap and must outlast the fever.
    if (m_renderer) m_renderer->transform().SetLocalScale(engine::Vec3(0.f));
    if (feverPlatform && m_renderer) {
      feverPlatform->transform().SetRotation(m_renderer->transform().rotation());
      feverPlatform->transform().SetPosition(m_renderer->transform().position());
    }
    if (feverPlatform) feverPlatform->SetActive(true);
  } else {
    if (m_renderer) m_renderer->transform().SetLocalScale(kModelScale);
    if (feverPlatform) feverPlatform->SetActive(false);
  }

  Player* ball = gm->player.get();
  if (!ball) return;
  const engine::Vec3 ballPosition = ball->transform().position();

  // A platform carrying a letter carries nothing else to check.
  if (FEVER && FEVER->gameObject().activeInHierarchy()) {
    const engine::Vec3 at = FEVER->transform().position();
    if (glm::distance(at, ballPosition) < 1.f) {
      // Read before ADDFever, so the trace names the letter as it stood at the pick-up.
      const std::string letter = gm->GetFeverLeter();
      gm->ADDFever();
      runtrace::FeverLetter(letter, at);
      world().services().haptics().HeavyImpact();
      FEVER->gameObject().SetActive(false);
    }
    return;
  }

  if (Diamond && Diamond->activeInHierarchy() &&
      glm::distance(Diamond->transform().position(), ballPosition) < 0.5f) {
    gm->AddDiamond();
    runtrace::Pickup("diamond", Diamond->transform().position());
    world().services().haptics().HeavyImpact();
    Diamond->SetActive(false);
    if (DiamondParticle) {
      // Copying the local position puts the particles on the diamond as long as both hang under
      // the same parent.
      DiamondParticle->transform().SetLocalPosition(Diamond->transform().localPosition());
      DiamondParticle->SetActive(true);
    }
  }

  // The ball must be more than 0.2 past the mark: for a mark at z 10, a ball at 10.1 is still in
  // time and one at 10.3 has missed it. In fever nothing is reported.
  if (canEnablePerfectSprite && spritePerfect && spritePerfect->gameObject().activeInHierarchy() &&
      !fever && spritePerfect->transform().position().z < ballPosition.z - 0.2f) {
    DOSpriteColorRed();
    canEnablePerfectSprite = false;
    gm->OnMissCombo();
  }
}

// ---- Lifecycle ----------------------------------------------------------------------------------

void Platform::OnEnable() {
  ColorController::OnEnable();
  if (FEVER) FEVER->gameObject().SetActive(false);
  if (DiamondParticle) DiamondParticle->SetActive(false);
  if (Diamond) Diamond->SetActive(false);

  if (spritePerfect) {
    spritePerfect->SetSharedMaterial(PerfectMaterial());
    spritePerfect->transform().SetLocalScale(kOne);
  }
  // Whoever lays the pad must set this after activating it, since an earlier request is lost here.
  canEnablePerfectSprite = false;

  if (jumpEffectTransform) jumpEffectTransform->gameObject().SetActive(false);
  if (jumpEffectRenderer) jumpEffectRenderer->SetVisible(true);
  // Each activation starts as a tile, so a gap has to be hidden afterwards.
  m_rendererEnabled(true);

  if (spritePerfect) spritePerfect->transform().SetLocalScale(kOne);
  if (spritePerfectEffect) spritePerfectEffect->transform().SetLocalScale(engine::Vec3(0.f));
  if (spritePerfect) spritePerfect->gameObject().SetActive(false);
  if (spritePerfectEffect) spritePerfectEffect->gameObject().SetActive(false);

  // Killed before the scale is set, or a tween still running would write over it.
  engine::DOKill(transform());
  transform().SetLocalScale(kOne);
  engine::Vec3 p = transform().position();
  p.y = 0.f;
  transform().SetPosition(p);

  if (m_renderer) {
    // A random turn about the vertical axis, so the rows do not all look alike.
    m_renderer->transform().SetLocalEulerAngles(engine::Vec3(0.f));
    m_renderer->transform().SetEulerAngles(
        engine::Vec3(0.f, Util::GetRandomNumber(0.f, 360.f), 0.f));
    if (landingSurface) landingSurface->SetRotation(m_renderer->transform().rotation());
  }
  ShowColorCue();
}

void Platform::OnDisable() {
  ColorController::OnDisable();
  // During destruction the renderer may be going away too, so it is touched only when the pad is
  // merely switched off.
  if (gameObject().destroyPending()) return;
  if (feverPlatformRendener) feverPlatformRendener->SetVisible(true);
}

void Platform::InitPlatform() {
  // Remove before adding: a reused platform stays subscribed exactly once.
  EventManager::onGetFever->Remove(this, &Platform::OnGetFever);
  EventManager::onGetFever->Add(this, &Platform::OnGetFever);
  EventManager::onFeverStart->Remove(this, &Platform::OnFeverStart);
  EventManager::onFeverStart->Add(this, &Platform::OnFeverStart);
  EventManager::onFeverEnd->Remove(this, &Platform::OnFeverEnd);
  EventManager::onFeverEnd->Add(this, &Platform::OnFeverEnd);

  // A pad laid in the middle of a fever has missed the start event, so the matching handler is
  // called directly.
  if (GameManager::FeverModeOn()) {
    OnFeverStart();
  } else {
    OnFeverEnd();
  }
  // Laid as a tile or as a gap: the cue is right from the frame the platform is laid in.
  ShowColorCue();
  StartRoutine(COOnEnable());
}

engine::Routine Platform::COOnEnable() {
  // The generator sets the item flags right after laying; give it those frames.
  co_await engine::NextFrame();
  co_await engine::NextFrame();
  co_await engine::NextFrame();

  GameManager* gm = GameManager::instance.get();
  // Judged after the wait, on the state of that moment. Items need a tile in PlayerColorForward,
  // and a count of 3 still shows none while 4 can.
  if (!m_rendererEnabled() || !gm || gm->count <= 3 || m_color != PlayerColorForward) co_return;

  // If several flags are set, the mark wins over the diamond and the diamond over the letter.
  if (canEnablePerfectSprite) {
    if (spritePerfect) {
      spritePerfect->SetSharedMaterial(PerfectMaterial());
      spritePerfect->gameObject().SetActive(true);
    }
    if (Diamond) Diamond->SetActive(false);
  } else if (canEnableDiamond) {
    if (Diamond) Diamond->SetActive(true);
    if (spritePerfect) spritePerfect->gameObject().SetActive(false);
  } else if (canEnableFever) {
    if (FEVER) FEVER->DOEnable();
    if (spritePerfect) spritePerfect->gameObject().SetActive(false);
    if (Diamond) Diamond->SetActive(false);
  }
}

void Platform::OnFeverStart() {
  if (FEVER) FEVER->gameObject().SetActive(false);
  if (ColorManager* palette = ColorManager::instance.get(); palette && spritePerfect)
    spritePerfect->SetSharedMaterial(palette->spritePerfectMaterialFEVER);
}

void Platform::OnFeverEnd() {
  if (spritePerfect) spritePerfect->SetSharedMaterial(PerfectMaterial());
}

void Platform::OnGetFever() {}

void Platform::Reset() {
  ColorController::Reset();
  // A pad at rest hears no fever events until InitPlatform subscribes it again.
  EventManager::onGetFever->Remove(this, &Platform::OnGetFever);
  EventManager::onFeverStart->Remove(this, &Platform::OnFeverStart);
  EventManager::onFeverEnd->Remove(this, &Platform::OnFeverEnd);

  if (FEVER) FEVER->gameObject().SetActive(false);
  if (splashParticles) splashParticles->gameObject().SetActive(false);
  if (DiamondParticle) DiamondParticle->SetActive(false);
  engine::DOKill(transform());
  transform().SetLocalScale(kOne);
  if (Diamond) Diamond->SetActive(false);

  if (jumpEffectTransform) {
    engine::DOKill(*jumpEffectTransform);
    if (jumpEffectRenderer)
      world().tweens().Kill(static_cast<const engine::Renderer*>(jumpEffectRenderer));
    // The kill can stop the ring at any height, so its resting scale and inactive state are set by
    // hand.
    jumpEffectTransform->SetLocalScale(kJumpRestScale);
    jumpEffectTransform->gameObject().SetActive(false);
  }
  // Covers the red fade, the shrink and the flash.
  KillTweensOf(spritePerfect);
  KillTweensOf(spritePerfectEffect);
  if (spritePerfect) spritePerfect->transform().SetLocalScale(kOne);
}

}  // namespace game
