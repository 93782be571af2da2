#include "game/core/EventManager.h"

#include "engine/core/World.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Template.h"
#include "game/track/PoolManager.h"

namespace game {

namespace {

void InstallFreshEvents() {
  EventManager::onTouch = std::make_shared<OnTouch>();
  EventManager::onUpdateCamera = std::make_shared<OnUpdateCamera>();
  EventManager::onSceneWillLoad = std::make_shared<GameEvent>();
  EventManager::onGameOver = std::make_shared<GameEvent>();
  EventManager::onGameStart = std::make_shared<GameEvent>();
  EventManager::onGetFever = std::make_shared<GameEvent>();
  EventManager::onFeverStart = std::make_shared<GameEvent>();
  EventManager::onFeverEnd = std::make_shared<GameEvent>();
  EventManager::onPlayerBounce = std::make_shared<GameEvent>();
}

}  // namespace

void EventManager::Awake() {
  // The pool survives reloads and every new scene brings a pool of its own that is about to go:
  // two pools means this is a reloaded scene, and the first load's events (with the pooled gates
  // subscribed to them) must stay.
  if (world().scenes().FindAll<PoolManager>().size() > 1) {
    engine::Destroy(&gameObject());
    return;
  }
  instance = this;
  InstallFreshEvents();
}

void EventManager::ResetStatics() {
  instance.Reset();
  InstallFreshEvents();
}

}  // namespace game
