#include "game/core/EventManager.h"

#include "engine/core/World.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Template.h"
#include "game/track/PoolManager.h"

namespace game {

namespace {

void InstallFreshEvents() {
  EventManager::onTouch = engine::MakeShared<OnTouch>();
  EventManager::onUpdateCamera = engine::MakeShared<OnUpdateCamera>();
  EventManager::onSceneWillLoad = engine::MakeShared<GameEvent>();
  EventManager::onGameOver = engine::MakeShared<GameEvent>();
  EventManager::onGameStart = engine::MakeShared<GameEvent>();
  EventManager::onGetFever = engine::MakeShared<GameEvent>();
  EventManager::onFeverStart = engine::MakeShared<GameEvent>();
  EventManager::onFeverEnd = engine::MakeShared<GameEvent>();
  EventManager::onPlayerBounce = engine::MakeShared<GameEvent>();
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
