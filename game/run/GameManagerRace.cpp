// GameManager: the race variant — the bots cloned with the scene and their start rows, the places
// of every racer, and the bots' surges when the ball misses a perfect landing.
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "game/actors/Bot.h"
#include "game/actors/Player.h"
#include "game/actors/Ranking.h"
#include "game/audio/GameSounds.h"
#include "game/core/Trace.h"
#include "game/persistence/Util.h"
#include "game/run/GameManager.h"
#include "game/run/RunTrace.h"

namespace game {

namespace {

// At most this many bots race, from level 5 on.
constexpr int kMostBots = 19;
// Start rows: the first twelve bots take rows 1 to 12; from level 3 on later ones are spaced out.
constexpr int kCloseStartRows = 12;
constexpr int kSpacedFromLevel = 3;

float ModelZ(const Ranking* r) {
  return r && r->playerModel ? r->playerModel->position().z : 0.f;
}

}  // namespace

int GameManager::BotsForLevel(int L) {
  const long long bots = 4LL * L - 1;
  return bots < 20 ? static_cast<int>(std::max(0LL, bots)) : kMostBots;
}

void GameManager::FrameTheRace() {
  if (!cam) return;
  engine::Transform& t = cam->transform();
  const engine::Vec3 p = t.position();
  t.SetPosition({p.x, posYCameraNormal, p.z});
  t.SetEulerAngles({rotationCameraNormal, 0.f, 0.f});
}

void GameManager::CloneBots() {
  numOfRacer = BotsForLevel(CURRENT_LEVEL);
  if (!botPrefab) numOfRacer = 0;
  for (int i = 0; i < numOfRacer; ++i)
    engine::Instantiate(botPrefab).SetName("Bot(" + std::to_string(i) + ")");
}

void GameManager::SetUpBots() {
  listBots.clear();
  int n = 0;
  for (Bot* bot : world().scenes().FindAll<Bot>()) {
    listBots.push_back(bot);
    const int previous = n;
    n = previous + 1;
    if (n > kCloseStartRows && CURRENT_LEVEL >= kSpacedFromLevel)
      n = previous + (Util::GetRandomNumber(0.f, 100.f) < 30.f ? 3 : 2);
    bot->rankingAtStart = n;
    bot->canSpeedUp = Util::GetRandomNumber(0.f, 100.f) < 30.f;
    runtrace::Bot(bot->gameObject().name(), bot->rankingAtStart, bot->canSpeedUp);
  }
}

int GameManager::DORanking(const Ranking* c1, const Ranking* c2) {
  const float z1 = ModelZ(c1), z2 = ModelZ(c2);
  return z1 > z2 ? 1 : (z1 == z2 ? 0 : -1);
}

void GameManager::ONBOUNCE() {
  if (raceIsDone || !isRaceMode) return;
  // Hindmost first, foremost last; racers level with each other may come out either way. Twenty
  // racers at most, nearly in order from the last count: insertion is the sort for that.
  for (std::size_t i = 1; i < rankings.size(); ++i)
    for (std::size_t k = i; k > 0 && DORanking(rankings[k - 1], rankings[k]) > 0; --k)
      std::swap(rankings[k - 1], rankings[k]);
  bool changed = false;
  const int placeBefore = PlayerRank();
  const int racers = static_cast<int>(rankings.size());
  for (int i = 0; i < racers; ++i) {
    Ranking* r = rankings[static_cast<std::size_t>(i)];
    const int rank = numOfRacer + 1 - i;
    changed = changed || r->rank() != rank;
    r->SetText(rank);
  }
  // A soft tick when the ball moves up a place while it races.
  if (gameIsStarted && !isGameOver && placeBefore > 0 && PlayerRank() < placeBefore)
    sounds::Overtake();
  if (changed && Trace::enabled()) {
    std::vector<std::pair<std::string, int>> places;
    places.reserve(rankings.size());
    for (auto it = rankings.rbegin(); it != rankings.rend(); ++it)
      places.emplace_back((*it)->gameObject().name(), (*it)->rank());
    runtrace::Ranks(places);
  }
}

int GameManager::PlayerRank() const {
  const Player* ball = player.get();
  const Ranking* ranking = ball ? ball->gameObject().GetComponent<Ranking>() : nullptr;
  return ranking ? ranking->rank() : 0;
}

void GameManager::BoostBotsNearTheBall() {
  const float ballZ = player && player->playerModel ? player->playerModel->position().z : 0.f;
  for (Bot* bot : listBots) {
    // A fresh draw for every bot, near or not.
    const bool lucky = Util::GetRandomNumber(0.f, 100.f) < 80.f;
    const float botZ = bot->playerModel ? bot->playerModel->position().z : 0.f;
    if (lucky && std::abs(ballZ - botZ) < 20.f) bot->DOBoost();
  }
}

}  // namespace game
