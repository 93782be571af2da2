// GameManager: run lifecycle (creation, start routine, start of play, the three ways a run ends,
// the end step and the reload), the beat and the swipe steering.
#include "game/run/GameManager.h"

#include "game/run/RunTrace.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "engine/core/World.h"
#include "engine/input/GestureSource.h"
#include "engine/render/Camera.h"
#include "engine/render/Glow.h"
#include "engine/render/TextLabel.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/Services.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenManager.h"
#include "game/actors/Player.h"
#include "game/actors/Ranking.h"
#include "game/audio/GameSounds.h"
#include "game/core/EventManager.h"
#include "game/persistence/OvUtils.h"
#include "game/persistence/ProgressKeys.h"
#include "game/persistence/Util.h"
#include "game/scoring/ColorManager.h"
#include "game/services/Quillo.h"
#include "game/services/ZintaraHelper.h"
#include "game/track/Switcher.h"
#include "game/ui/MenuManager.h"

namespace game {

namespace {

float MenuScore() {
  return MenuManager::instance ? static_cast<float>(MenuManager::instance->score) : 0.f;
}

}  // namespace

void GameManager::ResetStatics() {
  isFlatVersion = PRISMHOP_FLAT;
  isRaceMode = PRISMHOP_RACE;
  isMovePlatformMode = PRISMHOP_MOVE_PLATFORM;
  instance.Reset();
}

void GameManager::UseVariant(const Variant& variant) {
  isFlatVersion = variant.flat;
  isRaceMode = variant.race;
  isMovePlatformMode = variant.movePlatform;
}

Variant GameManager::CurrentVariant() {
  return Variant{isFlatVersion, isRaceMode, isMovePlatformMode};
}

int GameManager::SafeLevel() const {
  return CURRENT_LEVEL < 1 ? 1 : CURRENT_LEVEL;
}

float GameManager::BallZ() const {
  return player ? player->transform().position().z : 0.f;
}

std::string GameManager::FormatLevel(int value) {
  // 64 bits so that the magnitude of the smallest int still fits.
  const std::int64_t v = value;
  std::string digits = std::to_string(v < 0 ? -v : v);
  if (digits.size() < 5) digits.insert(0, 5 - digits.size(), '0');
  return v < 0 ? "-" + digits : digits;
}

// ---- Creation
// ------------------------------------------------------------------------------------

void GameManager::Awake() {
  instance = this;
  // The beat is recomputed from the ball's progress each frame and read by the ball, the bots and
  // the track in the same frame: it must be written before any of them reads it, and after the
  // time-based beat tween of the previous frame, so that the distance-based beat is the one read.
  SetUpdateOrder(kBeatUpdateOrder);
  engine::Services& services = world().services();

  // One SDK object per process: the first run controller that finds none makes it.
  if (quilloPrefab && !world().scenes().FindFirst<Quillo>()) {
    engine::GameObject& sdk = engine::Instantiate(quilloPrefab);
    engine::DontDestroyOnLoad(sdk);
  }

  if (glowEffect) glowEffect->SetEnabled(isRaceMode);
  sounds::Load(services.audio());

  NUMBER_OF_LOSE = services.prefs().GetInt(ProgressKeys::kNumberOfLose, 0);
  if (speedParticle) speedParticle->SetActive(false);

  if (isRaceMode) FrameTheRace();

  // A level below 1 in the store (hand-edited, or an old save) plays as level 1.
  CURRENT_LEVEL = std::max(1, services.prefs().GetInt(ProgressKeys::kCurrentLevel, 1));

  isFeverMode = false;
  world().time().SetTimeScale(1.f);

  m_speedBounceInSecondes_default = DefaultBounceForLevel(CURRENT_LEVEL);
  speedBounceInSeconds = m_speedBounceInSecondes_default;

  if (feverText) feverText->transform().SetLocalScale(engine::Vec3(1.f));

  diamondCount(Util::GetDiamond());

  gameIsStarted = false;
  OvUtils::Shuffle(colors);
  if (player) player->color(colors[0]);
  isGameOver = true;

  if (player && cam)
    zDist = glm::distance(player->transform().position(), cam->transform().position());

  OvUtils::Shuffle(colors);

  if (isRaceMode)
    CloneBots();
  else
    numOfRacer = 0;
  SetUpBots();

  // Everything the run will hand out is made now, with the scene, rather than while it plays.
  if (PoolManager* pool = PoolManager::instance.get()) pool->Prepare(PiecesOutAtOnce());
  if (!isRaceMode) BuildComboTrails(ComboTrailsToBuild());
}

void GameManager::Start() {
  StartRoutine(StartRun());
}

engine::Routine GameManager::StartRun() {
  if (ColorManager::instance) ColorManager::instance->InitColor(CURRENT_LEVEL);

  rankings = world().scenes().FindAll<Ranking>();
  ONBOUNCE();

  isFeverMode = false;
  world().time().SetTimeScale(1.f);
  EventManager::onGetFever->Raise();

  OvUtils::Shuffle(colors);
  if (player) player->color(colors[0]);

  ScreenInch();
  gameIsStarted = false;

  // Remove first, so each handler is registered exactly once whatever happened before.
  engine::GestureSource& gestures = world().gestures();
  gestures.onSwipeStart.Remove(this, &GameManager::OnSwipeStart);
  gestures.onSwipe.Remove(this, &GameManager::OnSwipe);
  gestures.onSwipeEnd.Remove(this, &GameManager::OnSwipeEnd);
  gestures.onSwipeStart.Add(this, &GameManager::OnSwipeStart);
  gestures.onSwipeEnd.Add(this, &GameManager::OnSwipeEnd);
  gestures.onSwipe.Add(this, &GameManager::OnSwipe);

  level = 0;
  if (Switcher* first = SpawnSwitcher()) {
    first->SetAsFirst();
    if (player) player->color(first->m_color);
  }
  level = 1;

  OnDespawnPlatform();

  SetEnvironnementColor(fogColor, player ? player->color() : colors[0], 0.01f);

  OvUtils::InitFrameRate();
  OvUtils::Shuffle(perfectMessages);

  targetPosZ = static_cast<float>(numOfSwitcher()) * 4.f * static_cast<float>(numBetweenSwitcher());

  // Keep the places fresh until the first swipe.
  for (;;) {
    ONBOUNCE();
    if (gameIsStarted) co_return;
    co_await engine::NextFrame();
  }
}

// ---- Play
// ----------------------------------------------------------------------------------------

void GameManager::StartTheGame() {
  if (ZintaraHelper::instance) ZintaraHelper::instance->OnNewGameStart();
  Quillo::OnGameStarted(FormatLevel(level));
  isGameOver = false;
  gameIsStarted = true;
  EventManager::onGameStart->Raise();
  DOSpeedBounce();
  musicStep_ = 0;
  EventManager::onPlayerBounce->Remove(this, &GameManager::PlayMusicStep);
  EventManager::onPlayerBounce->Add(this, &GameManager::PlayMusicStep);
}

void GameManager::PlayMusicStep() {
  // A run that has just ended froze game time; a bounce later in the same frame stays silent.
  if (isGameOver || world().time().timeScale() == 0.f) return;
  sounds::MusicStep(musicStep_, isFeverMode);
  musicStep_ = musicStep_ == std::numeric_limits<int>::max() ? 0 : musicStep_ + 1;
}

void GameManager::RemoveSwipeHandlers() {
  engine::GestureSource& gestures = world().gestures();
  gestures.onSwipeStart.Remove(this, &GameManager::OnSwipeStart);
  gestures.onSwipe.Remove(this, &GameManager::OnSwipe);
}

void GameManager::OnSuccess() {
  Quillo::OnGameFinished(true, MenuScore(), FormatLevel(level));
  raceIsDone = true;
  RemoveSwipeHandlers();
  world().time().SetTimeScale(0.f);
  MenuManager::OnSuccess();
  world().services().haptics().Success();
  sounds::LevelCompleted();
  world()
      .tweens()
      .DelayedCall(
          2.f, [this] { DOGameOver(); }, /*unscaledTime=*/true)
      .SetTarget(this)
      .BindTo(gameObject());
}

engine::TweenHandle GameManager::ShakeCamera() {
  if (!cam) return {};
  return engine::DOShakePosition(cam->transform(), 1.f, 1.f, 1000, 90.f, true)
      .SetUpdate(true)
      .SetLink(gameObject());
}

void GameManager::GameOverWrongColor(Platform* /*p*/) {
  world().services().haptics().Failure();
  sounds::GameOverWrongColor();
  RemoveSwipeHandlers();
  world().time().SetTimeScale(0.f);
  if (!isRaceMode) world().services().prefs().SetInt(ProgressKeys::kLastScore, 0);
  MenuManager::OnGameOver();
  MenuManager::DOImageHide();

  auto end = [this] { DOGameOver(); };
  if (engine::TweenHandle shake = ShakeCamera(); shake.IsActive()) {
    shake.OnComplete(end);
  } else {
    // No camera to shake: the run still ends when the shake would have.
    world().tweens().DelayedCall(1.f, end, true).SetTarget(this).BindTo(gameObject());
  }
}

void GameManager::GameOverFall() {
  world().services().haptics().Failure();
  sounds::GameOverFall();
  world().services().log().Info("game over Fall");
  RemoveSwipeHandlers();
  world().time().SetTimeScale(0.f);
  if (player) player->DOKillTweener();
  if (!isRaceMode) world().services().prefs().SetInt(ProgressKeys::kLastScore, 0);
  MenuManager::OnGameOver();
  MenuManager::DOImageHide();

  auto end = [this] { DOGameOver(); };
  if (player) {
    engine::Transform& body = player->transform();
    engine::Transform* model = player->playerModel;
    engine::DOMoveY(body, -5.f, 0.3f)
        .SetDelay(1.f)
        .SetUpdate(true)
        .SetLink(gameObject())
        .OnUpdate([&body, model] {
          if (model) model->SetPosition(body.position());
        });
    engine::DOScale(body, engine::Vec3(0.f), 0.3f)
        .SetDelay(1.f)
        .SetUpdate(true)
        .SetLink(gameObject())
        .OnComplete(end);
  } else {
    // Nothing to drop: end when the drop would have.
    world().tweens().DelayedCall(1.3f, end, true).SetTarget(this).BindTo(gameObject());
  }
  ShakeCamera();
}

void GameManager::DOGameOver() {
  runtrace::End();
  Quillo::OnGameFinished(false, MenuScore(), FormatLevel(level));
  Util::SetDiamond(m_diamondCount);
  world().time().SetTimeScale(1.f);
  EventManager::onGameOver->Raise();
  isGameOver = true;
  RemoveSwipeHandlers();
  if (doGameOver) StartRoutine(ReloadScene());
}

engine::Routine GameManager::ReloadScene() {
  engine::Shared<engine::AsyncOperation> load = Util::ReloadLevel();
  if (!load) co_return;
  load->allowSceneActivation = false;
  while (load->progress < 0.9f) co_await engine::NextFrame();

  world().services().prefs().Save();
  EventManager::onSceneWillLoad->Raise();
  co_await engine::Seconds(1.0);

  if (player) player->gameObject().SetActive(false);
  load->allowSceneActivation = true;
}

void GameManager::OnDestroy() {
  EventManager::onPlayerBounce->Remove(this, &GameManager::DOEndFeverMode);
  EventManager::onPlayerBounce->Remove(this, &GameManager::PlayMusicStep);
  world().time().SetTimeScale(1.f);
  isFeverMode = false;
  // The gesture source outlives the scene: leave no handler pointing at a dead run controller
  // (the swipe-end handler in particular is never removed anywhere else).
  engine::GestureSource& gestures = world().gestures();
  gestures.onSwipeStart.Remove(this, &GameManager::OnSwipeStart);
  gestures.onSwipe.Remove(this, &GameManager::OnSwipe);
  gestures.onSwipeEnd.Remove(this, &GameManager::OnSwipeEnd);
}

// ---- Beat
// ----------------------------------------------------------------------------------------

float GameManager::DefaultBounceForLevel(int L) {
  return std::max(0.5f, 0.7f - static_cast<float>(L) / 150.f);
}

float GameManager::MaxBounceForLevel(int L) {
  return std::max(0.4f, 0.6f - static_cast<float>(L) / 150.f);
}

float GameManager::speedBounceInSecondes_default() {
  m_speedBounceInSecondes_default = DefaultBounceForLevel(CURRENT_LEVEL);
  return m_speedBounceInSecondes_default;
}

float GameManager::speedBounceInSecondes_max() {
  m_speedBounceInSecondes_max = MaxBounceForLevel(CURRENT_LEVEL);
  return m_speedBounceInSecondes_max;
}

float GameManager::ratioSpeed() {
  return speedBounceInSeconds / speedBounceInSecondes_default();
}

void GameManager::Update() {
  if (!brokenComboTrails_.empty()) PutBackComboTrails();
  float progress = BallZ() / targetPosZ;  // 0 while the finish is not known (+infinity)
  if (!std::isfinite(progress)) progress = 0.f;
  MenuManager::DOFillValue(progress);
  const float from = speedBounceInSecondes_default();
  const float to = speedBounceInSecondes_max();
  // In the flat race the combos' speed burst sets the beat while it runs: written here every
  // frame, the distance's beat would undo it before the ball read it.
  if (isFlatVersion && isRaceMode && (tweenerCombo.IsActive() || _tweenerCombo.IsActive())) return;
  speedBounceInSeconds = from + (to - from) * std::clamp(progress, 0.f, 1.f);
}

void GameManager::DOSpeedBounce() {
  // The flat race variant drives the beat from the combos instead.
  if (isFlatVersion && isRaceMode) return;
  const float from = speedBounceInSecondes_default();
  const float to = speedBounceInSecondes_max();
  world()
      .tweens()
      .VirtualFloat(from, to, timeToMaxSpeed, [this](float v) { speedBounceInSeconds = v; })
      .SetEase(engine::Ease::Linear)
      .SetTarget(this)
      .BindTo(gameObject());
}

// ---- Steering
// ------------------------------------------------------------------------------------

float GameManager::RatioWidthFor(float pixelWidth, float dpi) {
  // A screen that cannot tell its size gets the tablet gain rather than NaN.
  if (!(dpi > 0.f) || !std::isfinite(dpi) || !(pixelWidth > 0.f) || !std::isfinite(pixelWidth))
    return 4.f;
  return std::clamp(pixelWidth / dpi / 2.3f, 2.f, 4.f);
}

void GameManager::ScreenInch() {
  const engine::Screen& screen = world().screen();
  const float pixels = static_cast<float>(screen.width());
  const float dpi = screen.dpi();
  const float inches = pixels / dpi;
  width = std::isfinite(inches) ? inches : 0.f;
  ratioWidth = RatioWidthFor(pixels, dpi);
}

void GameManager::OnSwipeStart(engine::Vec2 position) {
  startPosition = position;
  if (gameIsStarted) return;
  if (cam && cam->pixelWidth() > 0) {
    const float w = static_cast<float>(cam->pixelWidth());
    const float midY = static_cast<float>(cam->pixelHeight()) / 2.f;
    const float a = cam->ScreenToWorldPoint(engine::Vec3(w, midY, zDist)).x;
    const float b = cam->ScreenToWorldPoint(engine::Vec3(0.f, midY, zDist)).x;
    ratioScreenToWorldX = (a - b) / w;
  }
  StartTheGame();
}

void GameManager::OnSwipe(engine::Vec2 position) {
  if (isGameOver) return;
  const engine::Vec2 d = (position - startPosition) * ratioScreenToWorldX;
  deltaPosition = engine::Vec3(d.x, d.y, 0.f);
  EventManager::onTouch->Raise(deltaPosition, ratioWidth);
  startPosition = position;
}

void GameManager::OnSwipeEnd(engine::Vec2 /*position*/) {}

}  // namespace game
