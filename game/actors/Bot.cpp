/*
 * Moves a computer-run racer along the track in hops of one row. Place waits for the start gate,
 * detaches the model and sets it on its starting row; DOStart then starts two endless tweens on
 * the model, one for height and one for forward motion. Each forward loop that ends is a landing:
 * the bot checks what it stands on, picks a piece of its colour in the next row and glides
 * sideways to it. Update never moves the model itself: it sets the fade by distance to the ball
 * and steers speed through the tweens' time scales.
 */
#include "game/actors/Bot.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextLabel.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenManager.h"
#include "game/actors/Player.h"
#include "game/actors/Ranking.h"
#include "game/core/EventManager.h"
#include "game/persistence/OvUtils.h"
#include "game/persistence/Util.h"
#include "game/run/GameManager.h"
#include "game/run/RunTrace.h"
#include "game/scoring/ColorManager.h"
#include "game/track/ColorController.h"
#include "game/track/Platform.h"
#include "game/track/Switcher.h"

namespace game {

namespace {

// Rows lie this far apart, so a level of 80 units is 20 hops long.
constexpr float kHopLength = 4.f;
constexpr float kHopHeight = 3.f;
constexpr float kLevelLength = 80.f;
// The rows the overlap tests take: every lane of one row.
constexpr engine::Vec3 kRowHalfExtents{30.f, 1.f, 1.f};
constexpr float kCastHeight = 1.f;
constexpr float kCastRadius = 0.2f;
constexpr float kCastLength = 10.f;
// The shadow lies where the ball's does, under the track's top.
constexpr float kShadowHeight = -0.7f;
constexpr float kGlideSpread = 1.2f;
constexpr float kBoost = 1.5f;
constexpr float kBoostFadeSeconds = 0.3f;
constexpr float kBoostDelay = 2.f;
constexpr float kMarkBoostDelay = 1.7f;
// Past this far ahead of the ball a bot fades out over 3 units, and is gone beyond the second.
constexpr float kFarFadeStart = 51.2f;
constexpr float kFarGone = 52.29f;
constexpr float kNearFadeSpan = 6.f;
// A bot's label clears the ball's surroundings: gone within this many units of it (a row and a
// half: a hop lifts the ball on the screen into the labels of the row ahead), back over the next
// ramp; and far ahead it fades out over the last ramp before the second distance.
constexpr float kClearOfBall = 6.f;
constexpr float kClearanceRamp = 1.5f;
constexpr float kFarLabelsGone = 40.f;
constexpr float kFarLabelsRamp = 12.f;

// The clamp matters to callers that pass large factors: 100 * t at t = 0.02 is 2, which lands on b
// instead of overshooting it.
float Lerp(float a, float b, float f) {
  return a + (b - a) * std::clamp(f, 0.f, 1.f);
}

float ModelZ(const Player* p) {
  return p && p->playerModel ? p->playerModel->position().z : 0.f;
}

}  // namespace

// The colour is stored even when there is no palette or renderer, because the choice of pieces
// depends on m_color and not on the material.
void Bot::color(COLOR value) {
  m_color = value;
  ColorManager* palette = ColorManager::instance.get();
  if (!palette || !m_renderer) return;
  switch (value) {
    case RED:
      m_renderer->SetSharedMaterial(palette->materialBotRED);
      break;
    case GREEN:
      m_renderer->SetSharedMaterial(palette->materialBotGREEN);
      break;
    case BLUE:
      m_renderer->SetSharedMaterial(palette->materialBotBLUE);
      break;
  }
}

void Bot::Awake() {
  defaultRealSpeed = Util::GetRandomNumber(0.9f, 1.21f);
  defaultIncreaseRealSpeed = Util::GetRandomNumber(0.1f, 0.4f);
  // canSpeedUp still holds the template's value here: the run controller draws it later.
  cumulSpeedMaxMultiplicator = Util::GetRandomNumber(1.f, 1.5f) * (canSpeedUp ? 1.5f : 1.f);
  distanceApprochPlayer = Util::GetRandomNumber(10.f, 25.f);
  rowHits_.fill(nullptr);
  // A row query yields at most rowHits_.size() colliders, so neither list has to grow during the
  // run.
  l.reserve(rowHits_.size());
  startHits_.reserve(rowHits_.size());
}

void Bot::Start() {
  StartRoutine(Place());
}

// Level 3 ends at z = 240. Without a manager the length of level 1 is used.
float Bot::LevelEnd() const {
  const GameManager* gm = GameManager::instance.get();
  return static_cast<float>(gm ? gm->CURRENT_LEVEL : 1) * kLevelLength;
}

void Bot::MakeOpaque() {
  // The label still keeps clear of the ball.
  const float d = player && playerModel ? playerModel->position().z - ModelZ(player) : 0.f;
  SetAlphas(1.f, LabelClearance(d));
}

void Bot::SetAlphas(float body, float label) {
  if (m_renderer) m_renderer->SetOpacity(body);
  Util::SetAlpha(worldLabel, label);
}

// The collider may sit on a child of the piece, hence the search through its parents. Null means
// no collider or no piece above it, so callers must check.
ColorController* Bot::PieceOf(engine::BoxCollider* collider) {
  return collider ? collider->gameObject().GetComponentInParent<ColorController>() : nullptr;
}

// The box reaches 1 unit to either side of z, well short of the neighbouring rows 4 units away.
// Each call overwrites rowHits_ from the front, and just the first returned count of entries
// belongs to this row.
std::size_t Bot::RowColliders(float z) {
  return world().physics().OverlapBoxNonAlloc({0.f, 0.f, z}, kRowHalfExtents, rowHits_, kTrackMask);
}

ColorController* Bot::ChooseStartPiece() {
  const std::size_t n = RowColliders(kHopLength * static_cast<float>(rankingAtStart));
  startHits_.assign(rowHits_.begin(), rowHits_.begin() + static_cast<std::ptrdiff_t>(n));
  OvUtils::Shuffle(startHits_);
  // The row's gates, and its platforms of the section's safe colour.
  std::erase_if(startHits_, [](engine::BoxCollider* c) {
    if (c->gameObject().GetComponentInParent<Switcher>()) return false;
    const Platform* p = c->gameObject().GetComponentInParent<Platform>();
    return !(p && p->mySwitcher && p->m_color == p->mySwitcher->m_color);
  });
  // With nothing fit to stand on, Place picks a lane at random.
  if (startHits_.empty()) return nullptr;
  OvUtils::Shuffle(startHits_);
  return PieceOf(startHits_.front());
}

engine::Routine Bot::Place() {
  player = world().scenes().FindFirst<Player>();
  if (playerModel) playerModel->gameObject().SetActive(true);
  // Subscribed before the first wait, so a start or game over raised while the loop below still
  // waits for the gate reaches this bot.
  EventManager::onGameOver->Add(this, &Bot::OnGameOver);
  EventManager::onGameStart->Add(this, &Bot::DOStart);
  mySwitcher = nullptr;
  MakeOpaque();
  while (!mySwitcher) {
    if (GameManager* gm = GameManager::instance.get()) mySwitcher = gm->startSwicther;
    co_await engine::NextFrame();
  }
  color(mySwitcher->m_color);
  if (!playerModel) co_return;
  playerModel->SetParent(nullptr, true);

  const float z = kHopLength * static_cast<float>(rankingAtStart);
  float x = 0.f;
  if (const ColorController* piece = ChooseStartPiece()) {
    x = piece->transform().position().x;
  } else {
    const float r = Util::GetRandomNumber(0.f, 100.f);
    // Below 30 is the middle lane, above 70 the lane at 4, and the range between, such as 50, the
    // lane at -4.
    x = r < 30.f ? 0.f : (r > 70.f ? kHopLength : -kHopLength);
  }
  playerModel->SetPosition({x, 0.f, z});
  transform().SetPosition(playerModel->position());
  playerModel->gameObject().SetName(gameObject().name() + " Model");

  // Update writes the distance fade as soon as the player is known, so the body is set opaque
  // again frame by frame until the game starts.
  for (;;) {
    const GameManager* gm = GameManager::instance.get();
    if (!gm || gm->gameIsStarted) co_return;
    MakeOpaque();
    co_await engine::NextFrame();
  }
}

void Bot::DOStart() {
  EventManager::onGameStart->Remove(this, &Bot::DOStart);
  if (!playerModel) return;
  // Must come before the tweens are made: it sets totalTimeTween, which both durations use, and it
  // may finish the bot, in which case no hop is started.
  DOMoveYZ();
  if (finished_) return;
  // One loop is half a hop: up, then the same curve backwards down. With a bounce time of 0.5 s,
  // totalTimeTween is 0.25, so rise and fall together take the 0.5 s of one forward loop. The
  // durations are fixed here; later speed changes go through the time scale.
  tweenerMoveY = engine::DOLocalMoveY(*playerModel, kHopHeight, totalTimeTween)
                     .SetEase(engine::Ease::OutCubic)
                     .SetLoops(-1, engine::LoopType::Yoyo)
                     .OnUpdate([this] { UpdateShadowSize(); })
                     .OnStepComplete([] {
                       if (GameManager* gm = GameManager::instance.get()) gm->ONBOUNCE();
                     });
  // Relative and incremental together make each loop end 4 units past the last one, row after row,
  // without a new tween.
  tweenerMoveZ = engine::DOMoveZ(*playerModel, kHopLength, 2.f * totalTimeTween)
                     .SetRelative()
                     .SetEase(engine::Ease::Linear)
                     .SetLoops(-1, engine::LoopType::Incremental)
                     .OnStepComplete([this] { OnLanding(); });
}

void Bot::OnLanding() {
  const engine::Vec3 p = playerModel->position();
  playerModel->SetPosition({p.x, 0.f, p.z});
  if (GameManager* gm = GameManager::instance.get()) gm->ONBOUNCE();
  // Order matters: the raycast may change the bot's colour to that of the piece under it, and
  // DOMoveYZ then searches the next row for that colour.
  DORaycast();
  DOMoveYZ();
  KeepOnTheGround();
}

// One bot can get here several times, from the end gate and again from the distance checks.
// finished_ keeps the trace to one entry, and erasing a ranking that is already gone does nothing.
void Bot::Finish() {
  GameManager* gm = GameManager::instance.get();
  if (!gm) return;
  gm->isGameOverRace = true;
  // Its label keeps the last place it showed.
  const Ranking* ranking = gameObject().GetComponent<Ranking>();
  if (ranking) std::erase(gm->rankings, ranking);
  if (!finished_) runtrace::BotFinished(gameObject().name(), ranking ? ranking->rank() : 0);
  finished_ = true;
}

void Bot::DORaycast() {
  const engine::Vec3 model = playerModel->position();
  const float end = LevelEnd();
  // The margin of 1 unit lets the bot finish when it lands just short of the end: in level 1, from
  // z = 79 on.
  if (model.z >= end - 1.f) {
    Finish();
    return;
  }
  const float playerZ = ModelZ(player);
  // True while the ball is ahead or less than 10 units behind. With the ball at 40, a bot at 48
  // rolls for a boost and skips the raycast, keeping its colour; a bot at 52 goes on to the
  // raycast.
  if (canSpeedUp && playerZ > model.z - 10.f) {
    if (model.z < end - distanceApprochPlayer && Util::GetRandomNumber(0.f, 100.f) < 30.f)
      DOBoost();
    return;
  }
  hit = world().physics().SphereCast({model.x, kCastHeight, model.z}, kCastRadius, {0.f, -1.f, 0.f},
                                     kCastLength, kTrackMask);
  if (!hit) return;
  platformRaycasted = PieceOf(hit->collider);
  if (!platformRaycasted) return;
  color(platformRaycasted->m_color);

  const auto* platform = platformRaycasted->gameObject().GetComponent<Platform>();
  if (!platform || !platform->spritePerfect ||
      !platform->spritePerfect->gameObject().activeInHierarchy() || !canSpeedUp)
    return;
  const float r = Util::GetRandomNumber(0.f, 100.f);
  const float distance =
      player && player->playerModel ? glm::distance(player->playerModel->position(), model) : 0.f;
  // From 20 units on the threshold is 0, which r cannot fall below, so a mark gives no boost
  // there.
  const float threshold = distance < 20.f ? 70.f : 0.f;
  if (r < threshold && !(tweenerBoostValue.IsActive() && tweenerBoostValue.IsPlaying())) {
    // The boost applies at once. The tween's delay holds it at 1.5 for 1.7 s, then it fades to 1
    // over 0.3 s; the getter is not read until the delay is over.
    boostValue = kBoost;
    tweenerBoostValue = world()
                            .tweens()
                            .To([this] { return boostValue; }, [this](float v) { boostValue = v; },
                                1.f, kBoostFadeSeconds)
                            .SetDelay(kMarkBoostDelay)
                            .SetTarget(this)
                            .BindTo(gameObject());
  }
}

void Bot::DOMoveYZ() {
  engine::Vec3 model = playerModel->position();
  GameManager* gm = GameManager::instance.get();
  if (model.z >= LevelEnd() - 1.f) {
    Finish();
    // This can run inside the forward tween's own loop-end callback. Killing it there is allowed:
    // the manager sees that it is gone and does not step it further.
    if (tweenerMoveX.IsActive()) tweenerMoveX.Kill();
    if (tweenerMoveY.IsActive()) tweenerMoveY.Kill();
    if (tweenerMoveZ.IsActive()) tweenerMoveZ.Kill();
    return;
  }
  if (gm) totalTimeTween = gm->speedBounceInSecondes_default() * 0.5f;
  playerModel->SetPosition({model.x, 0.f, model.z});

  const std::size_t n = RowColliders(model.z + kHopLength);
  l.clear();
  for (std::size_t i = 0; i < n; ++i) {
    ColorController* piece = PieceOf(rowHits_[i]);
    if (!piece) continue;
    // Tested before the colour may change below, so the platform that makes the bot switch is not
    // itself a candidate. A red bot that meets two blue safe platforms adopts blue at the first
    // and can pick the second.
    if (piece->m_color == m_color && piece->m_rendererEnabled() &&
        piece->gameObject().activeInHierarchy())
      l.push_back(piece);
    // A platform of its gate's colour: the bot adopts the section's safe colour, and the row's
    // later pieces are matched against it.
    const auto* platform = piece->gameObject().GetComponent<Platform>();
    if (platform && platform->mySwitcher && platform->m_color == platform->mySwitcher->m_color)
      color(platform->m_color);
  }
  OvUtils::Shuffle(l);
  // Without a match the bot keeps its lane; height and forward motion go on.
  if (l.empty()) return;

  ColorController* target = l.front();
  const float x =
      target->transform().position().x + Util::GetRandomNumber(-kGlideSpread, kGlideSpread);
  // Lasts one whole hop, rise and fall, so the glide ends about where the landing does.
  tweenerMoveX = engine::DOMoveX(*playerModel, x, 2.f * totalTimeTween);
  // In step with the hop it belongs to, from its first frame.
  if (tweenerMoveZ.IsActive()) tweenerMoveX.SetTimeScale(tweenerMoveZ.timeScale());

  if (auto* gate = target->gameObject().GetComponent<Switcher>(); gate && gate->isEndPlatform())
    Finish();
}

void Bot::DOBoost() {
  // A running boost is neither restarted nor lengthened, including while it waits out its delay.
  if (tweenerBoostValue.IsActive() && tweenerBoostValue.IsPlaying()) return;
  boostValue = kBoost;
  tweenerBoostValue = world()
                          .tweens()
                          .To([this] { return boostValue; }, [this](float v) { boostValue = v; },
                              1.f, kBoostFadeSeconds)
                          .SetDelay(kBoostDelay)
                          .SetTarget(this)
                          .BindTo(gameObject())
                          .OnComplete([this] {
                            tweenerBoostValue.Kill();
                            tweenerBoostValue = {};
                          });
}

Bot::Fade Bot::FadeFor(float d) {
  if (d > kFarGone) return {0.f, 0.f};
  if (d > kFarFadeStart) {
    // At d = 52 this gives 1 - 0.8 / 3, about 0.73.
    const float a = std::clamp(1.f - (d - kFarFadeStart) / 3.f, 0.f, 1.f);
    return {a, a};
  }
  // Runs from 1 beside or behind the ball to 0 at 6 units ahead, with 0.5 at d = 3. Farther on it
  // turns negative, which Lerp clamps, leaving the bot fully opaque.
  const float near = d < 0.f ? 1.f : 1.f - d / kNearFadeSpan;
  return {std::clamp(Lerp(1.f, kNearBodyAlpha, near), 0.f, 1.f),
          std::clamp(Lerp(1.f, kNearLabelAlpha, near), 0.f, 1.f)};
}

void Bot::Update() {
  // UpdateSpeed relies on this check, as it uses player and playerModel without testing them.
  if (!player || !player->playerModel || !playerModel) return;
  const float d = playerModel->position().z - ModelZ(player);
  const Fade fade = FadeFor(d);
  if (d <= kFarFadeStart) {
    diffz = d < 0.f ? 1.f : 1.f - d / kNearFadeSpan;
    alpha = fade.body;
  }
  SetAlphas(fade.body, fade.label * LabelClearance(d));
  UpdateSpeed(world().time().deltaTime());
}

// A product of two ramps. The label is hidden within 6 units on either side of the ball, at half
// strength at 6.75, full from 7.5 to 28 ahead, half again at 34 and gone from 40.
float Bot::LabelClearance(float d) {
  // Within a row of the ball a bot's label would lie over the ball or the row it lands on next;
  // far ahead the labels shrink into one another.
  const float nearBall = std::clamp((std::abs(d) - kClearOfBall) / kClearanceRamp, 0.f, 1.f);
  const float far = std::clamp((kFarLabelsGone - d) / kFarLabelsRamp, 0.f, 1.f);
  return nearBall * far;
}

void Bot::UpdateSpeed(float t) {
  GameManager* gm = GameManager::instance.get();
  if (!gm) return;
  const float zb = playerModel->position().z;
  const float zp = ModelZ(player);
  const float zr = player->transform().position().z;
  const float D = distanceApprochPlayer;
  const float ratio = gm->ratioSpeed();

  // On the last stretch, whose length differs from bot to bot, the speed settles towards 1 and a
  // boost is dropped.
  if (zb >= LevelEnd() - D) {
    realSpeed = Lerp(realSpeed, 1.f, t);
    boostValue = 1.f;
    SetScales(realSpeed);
    return;
  }
  if (zb < zr) {
    cumulSpeed = Lerp(cumulSpeed, cumulSpeedMaxMultiplicator, defaultIncreaseRealSpeed * 0.3f * t);
    realSpeed = cumulSpeed * defaultRealSpeed;
    if (canSpeedUp) {
      const float gap = zp - zb;
      bool banded = true;
      // Rubber banding by how far the ball leads. With D = 20, a gap of 65 pulls towards 5, 45
      // towards 3, 25 towards 1 and 15 towards 2, while 10 or less leaves the speed alone.
      // realSpeed was recomputed just above, so each pull is a single step: from 1 towards 5 at t
      // = 0.02 gives 1.08.
      if (gap > 3.f * D) {
        realSpeed = Lerp(realSpeed, 5.f, t);
        cumulSpeed = Lerp(cumulSpeed, ratio, 100.f * t);
      } else if (gap > 2.f * D) {
        realSpeed = Lerp(realSpeed, 3.f, t);
      } else if (gap > D) {
        realSpeed = Lerp(realSpeed, 1.f, 10.f * t);
      } else if (gap > 0.5f * D) {
        realSpeed = Lerp(realSpeed, 2.f, t);
      } else {
        banded = false;
      }
      if (banded) {
        SetScales(realSpeed * boostValue / ratio);
        return;
      }
    }
    SetScales(boostValue * realSpeed);
    return;
  }
  // Level with the ball or ahead of it, the bot drifts towards the game's own speed ratio instead
  // of its personal maximum.
  cumulSpeed = Lerp(cumulSpeed, ratio, defaultIncreaseRealSpeed * t);
  realSpeed = cumulSpeed * defaultRealSpeed;
  SetScales(realSpeed * boostValue);
}

// The three tweens get the same scale, so glide, height and forward motion stay in step and the
// bot still lands on a row.
void Bot::SetScales(float scale) {
  // Dividing by a speed ratio of 0 gives infinity or NaN. SetTimeScale would turn that into 0 and
  // freeze the hop, so the last scale is kept.
  if (!std::isfinite(scale)) return;
  if (tweenerMoveX.IsActive()) tweenerMoveX.SetTimeScale(scale);
  if (tweenerMoveY.IsActive()) tweenerMoveY.SetTimeScale(scale);
  if (tweenerMoveZ.IsActive()) tweenerMoveZ.SetTimeScale(scale);
}

void Bot::UpdateShadowSize() {
  if (shadow) {
    // On the ground the size is 0.5; at the top of a hop, y = 3, it is 0.05.
    const float size = 0.5f * (1.f - 0.3f * playerModel->localPosition().y);
    shadow->SetLocalScale({size, size, size});
  }
  KeepOnTheGround();
}

void Bot::KeepOnTheGround() {
  // The shadow and the label hang on the model, which hops: they stay at their heights under and
  // over it.
  const engine::Vec3 model = playerModel->position();
  if (shadow) shadow->SetPosition({model.x, kShadowHeight, model.z});
  if (worldLabel) worldLabel->transform().SetPosition({model.x, Ranking::kLabelHeight, model.z});
}

void Bot::DOTweenerFEVER() {
  if (tweenerMoveY.IsActive()) tweenerMoveY.SetTimeScale(2.f);
  // Copied from the height tween so that both halves of the hop keep the same pace.
  if (tweenerMoveZ.IsActive()) tweenerMoveZ.SetTimeScale(tweenerMoveY.timeScale());
}

void Bot::DOTweenerNormal() {
  if (tweenerMoveY.IsActive()) tweenerMoveY.SetTimeScale(1.f);
  if (tweenerMoveZ.IsActive()) tweenerMoveZ.SetTimeScale(tweenerMoveY.timeScale());
}

void Bot::DOKillTweener() {
  if (tweenerMoveY.IsActive()) tweenerMoveY.Kill();
  if (tweenerMoveZ.IsActive()) tweenerMoveZ.Kill();
}

void Bot::DOGameOverFall() {
  if (GameManager* gm = GameManager::instance.get()) gm->GameOverFall();
}

void Bot::OnGameOver() {
  EventManager::onGameOver->Remove(this, &Bot::OnGameOver);
  engine::TweenManager& tweens = world().tweens();
  // Kill matches on the target given to a tween. The boost fade has the bot itself as target, so
  // these two calls leave it running.
  tweens.Kill(&transform());
  if (playerModel) tweens.Kill(playerModel);
}

void Bot::OnDestroy() {
  // The hub's events outlive the scene.
  EventManager::onGameStart->Remove(this, &Bot::DOStart);
  EventManager::onGameOver->Remove(this, &Bot::OnGameOver);
}

}  // namespace game
