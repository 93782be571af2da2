/*
 * Plays the game frame by frame and turns what happens into run reports and snapshots.
 * Construction picks the variant, seeds the random streams and hooks up the scene and trace
 * callbacks; Start prepares the stored values and then loads the scene. During a World frame the
 * callbacks leave their marks in reloaded_ and current_, and Step closes the run once that frame
 * has returned. Game singletons are looked up and tested for null at each use, so a report or
 * snapshot taken without them keeps its default values.
 */
#include "app/session/GameSession.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/input/GestureSource.h"
#include "engine/render/Camera.h"
#include "engine/render/CanvasGroup.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextLabel.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/services/Services.h"
#include "engine/tween/TweenManager.h"
#include "game/actors/Player.h"
#include "game/core/StaticReset.h"
#include "game/persistence/ProgressKeys.h"
#include "game/run/GameManager.h"
#include "game/scene/GameScene.h"
#include "game/scoring/ColorCues.h"
#include "game/track/PoolManager.h"
#include "game/ui/MenuManager.h"

namespace prismhop {

namespace {

namespace keys = game::ProgressKeys;

const char* ColorName(game::COLOR c) {
  switch (c) {
    case game::RED:
      return "RED";
    case game::GREEN:
      return "GREEN";
    case game::BLUE:
      return "BLUE";
  }
  return "?";
}

int Byte(float v) {
  return static_cast<int>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f));
}

// rgb is filled in only when the renderer has a material, and onScreen only when there is a main
// camera; otherwise both keep their defaults.
BallSnapshot SnapshotOf(const game::Player& player, const engine::Screen& screen) {
  BallSnapshot ball;
  ball.position = player.transform().position();
  ball.color = ColorName(player.color());
  if (player.m_renderer && player.m_renderer->sharedMaterial()) {
    const engine::Color c = player.m_renderer->sharedMaterial()->color();
    ball.rgb = std::array<int, 3>{Byte(c.r), Byte(c.g), Byte(c.b)};
  }
  if (const engine::Camera* cam = engine::Camera::main()) {
    const engine::Vec3 p = cam->WorldToScreenPoint(ball.position);
    // Flips y to count from the opposite edge: on a screen 800 high, a projected y of 200 becomes
    // 600.
    ball.onScreen = engine::Vec3{p.x, static_cast<float>(screen.height()) - p.y, p.z};
  }
  return ball;
}

HudTexts TextsOf(const game::MenuManager& menu) {
  const auto text = [](const auto& label) { return label ? label->text() : std::string(); };
  return HudTexts{text(menu.textLevelCurrent), text(menu.textLevelNext), text(menu.textLevel),
                  text(menu.textScore),        text(menu.textBestScore), text(menu.textComplete1),
                  text(menu.textComplete2)};
}

}  // namespace

// Runs ahead of the World's construction because fresh_ is declared before world_; swapping those
// two members would reset the statics under a World already built.
GameSession::FreshStatics::FreshStatics() {
  game::ResetStatics();
}

GameSession::GameSession(SessionOptions options)
    : options_(std::move(options)), world_(std::make_unique<engine::World>()) {
  game::GameManager::UseVariant(options_.variant);
  engine::World& w = *world_;
  // Neighbouring seeds keep the three streams from starting alike: seed 7 gives 7, 8 and 9.
  if (const std::optional<std::uint32_t> seed = options_.seed) {
    w.services().random().Seed(*seed);
    w.services().effectsRandom().Seed(*seed + 1u);
    w.tweens().SetRandomSeed(*seed + 2u);
  }
  if (options_.autopilot) {
    const std::uint32_t pilotSeed = options_.autopilotSeed.value_or(options_.seed.value_or(1u));
    autopilot_.emplace(*options_.autopilot, w.gestures(), w.screen(), w.time(), pilotSeed);
  }
  // The first load can raise this too, not just a reload, which is why Start clears reloaded_
  // afterwards.
  w.scenes().sceneLoaded.Add(this, nullptr, [this](const std::string&) { OnSceneLoaded(); });
  if constexpr (game::Trace::kBuilt) {
    if (options_.followRuns)
      game::Trace::SetSink([this](const game::Trace::Record& r) { OnTraceRecord(r); });
  }
}

// Both callbacks capture this, so they are unhooked here, while world_ is still alive; members are
// destroyed after this body.
GameSession::~GameSession() {
  if (options_.followRuns) game::Trace::SetSink(nullptr);
  world_->scenes().sceneLoaded.Remove(this, nullptr);
}

bool GameSession::Start(std::string& error) {
  // The folder comes first because it replaces the prefs backend: a start level stored earlier
  // would go to the old one.
  if (options_.dataFolder && !UseDataFolder(*options_.dataFolder, error)) return false;
  if (options_.startLevel) {
    world_->services().prefs().SetInt(keys::kCurrentLevel, *options_.startLevel);
    world_->services().prefs().Save();
  }
  if (options_.onStoredProgress) options_.onStoredProgress(world_->services().prefs());
  // The trace opens with what the runs are played under.
  game::Trace::Emit([this] {
    game::Trace::Record r{{"ev", "session"},
                          {"flat", options_.variant.flat},
                          {"race", options_.variant.race},
                          {"movePlatform", options_.variant.movePlatform}};
    if (options_.seed) r["seed"] = *options_.seed;
    return r;
  });
  // Waits until onStoredProgress has run, since that may replace the stored choice used when no
  // switch is given.
  game::ColorCues::UseStartValue(world_->services().prefs(), options_.colorCues);
  game::GameScene::Load();
  // The load above begins the first run and ends none; left set, the flag would make the first
  // Step report a run.
  reloaded_ = false;
  BeginRun();
  return true;
}

void GameSession::StepAutopilot() {
  if (autopilot_) autopilot_->Step();
}

void GameSession::Step(double dt, bool autopilotActive) {
  if (autopilotActive) StepAutopilot();
  // The score a run ends with is the last one shown before the reload clears it.
  if (const game::MenuManager* menu = game::MenuManager::instance.get())
    current_.score = menu->score;
  world_->Frame(dt);
  ++frames_;
  ++framesInRun_;
  // EndRun has to come first, because BeginRun replaces current_ and zeroes framesInRun_. The
  // frame that reloaded is already counted, so it belongs to the run that ended. Being a flag,
  // reloaded_ closes one run even if several scenes loaded within the frame.
  if (reloaded_) {
    reloaded_ = false;
    EndRun();
    BeginRun();
  }
}

void GameSession::OnSceneLoaded() {
  ++scenesLoaded_;
  reloaded_ = true;
}

void GameSession::OnTraceRecord(const game::Trace::Record& record) {
  if (record.value("ev", "") == "landing") {
    // Landings with other results leave current_.result alone, so it holds the last deciding one.
    const std::string result = record.value("result", "");
    if (result == "finish") current_.result = "success";
    if (result == "wrong_color" || result == "fall") current_.result = result;
  } else if (record.value("ev", "") == "end" && record.contains("rank")) {
    // An end record without a rank is passed over, leaving racers at 0, which FormatRunLine takes
    // as no race.
    current_.rank = record.value("rank", 0);
    current_.racers = record.value("racers", 0);
  }
  if (options_.traceSink) options_.traceSink(record);
}

void GameSession::BeginRun() {
  current_ = RunReport{};
  current_.variant = options_.variant;
  current_.run = ++runs_;
  if (const game::GameManager* gm = game::GameManager::instance.get())
    current_.level = gm->CURRENT_LEVEL;
  framesInRun_ = 0;
  if (autopilot_) autopilot_->BeginRun();
}

// Runs after the reload, so best and diamonds come from the store as it stands then, while the
// score was noted before the frame.
void GameSession::EndRun() {
  const engine::Prefs& prefs = world_->services().prefs();
  current_.frames = framesInRun_;
  current_.best = prefs.GetInt(keys::kBestScore, 0);
  current_.diamonds = prefs.GetInt(keys::kDiamonds, 0);
  // No deciding landing was heard, as when followRuns is off: the run counts as a fall.
  if (current_.result.empty()) current_.result = "fall";
  if (onRunEnd) onRunEnd(current_);
}

void GameSession::Quit() {
  engine::World& w = *world_;
  w.SetRenderer(nullptr);
  if (!w.quitRequested()) {
    // Queuing alone does not deliver the quit; the frame after it does, with zero seconds so that
    // no game time is added.
    w.QueueQuit();
    w.Frame(0.0);
  }
  w.services().prefs().Save();
}

Snapshot GameSession::TakeSnapshot() const {
  engine::World& w = *world_;
  const engine::Screen& screen = w.screen();
  Snapshot s;
  s.frames = frames_;
  s.scenesLoaded = scenesLoaded_;
  s.paused = w.paused();
  s.width = screen.width();
  s.height = screen.height();
  s.dpi = screen.dpi();
  s.safeArea = screen.safeArea();
  const engine::Prefs& prefs = w.services().prefs();
  // A store without a level reads as level 1, while best and diamonds start at 0.
  s.storedLevel = prefs.GetInt(keys::kCurrentLevel, 1);
  s.best = prefs.GetInt(keys::kBestScore, 0);
  s.diamonds = prefs.GetInt(keys::kDiamonds, 0);
  if (const game::GameManager* gm = game::GameManager::instance.get()) {
    s.level = gm->CURRENT_LEVEL;
    s.started = gm->gameIsStarted;
    s.gameOver = gm->isGameOver;
    s.fever = gm->isFeverMode;
    if (gm->feverText) s.feverWord = gm->feverText->text();
    if (game::GameManager::isRaceMode) {
      s.rank = gm->PlayerRank();
      // The ball races too: with numOfRacer at 5, racers is 6.
      s.racers = gm->numOfRacer + 1;
      s.bots = static_cast<int>(gm->listBots.size());
    }
    if (const game::Player* player = gm->player.get()) s.ball = SnapshotOf(*player, screen);
  }
  if (const game::PoolManager* pool = game::PoolManager::instance.get())
    s.trackX = pool->TrackOffsetX();
  if (const game::MenuManager* menu = game::MenuManager::instance.get()) {
    s.score = menu->score;
    s.fade = menu->imageFade ? menu->imageFade->alpha() : 0.f;
    s.texts = TextsOf(*menu);
  }
  s.touching = w.gestures().isTouching();
  s.swiping = w.gestures().isSwiping();
  s.autopilot = autopilot_ ? ToString(autopilot_->kind()) : "";
  s.hapticsPlayed = w.services().haptics().total();
  const engine::Audio& audio = w.services().audio();
  s.soundRunning = audio.running();
  s.soundMuted = audio.muted();
  s.soundsPlayed = audio.playedCount();
  s.lastSound = std::string(audio.lastPlayed());
  s.colorCues = game::ColorCues::enabled();
  s.storage = w.services().prefs().backend().description();
  return s;
}

std::string GameSession::FormatRunLine(const RunReport& r) {
  // Joined by hand rather than with a string stream: a stream brings the locale machinery (and
  // the environment it reads) into the browser build's download, for text with no locale in it.
  using std::to_string;
  std::string s = "run " + to_string(r.run) + " level " + to_string(r.level) + " result " +
                  r.result + " score " + to_string(r.score) + " best " + to_string(r.best) +
                  " diamonds " + to_string(r.diamonds) + " frames " + to_string(r.frames);
  if (r.racers > 0) s += " rank " + to_string(r.rank) + " of " + to_string(r.racers);
  return s + " (" + r.variant.Describe() + ")";
}

}  // namespace prismhop
