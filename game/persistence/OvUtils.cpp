/*
 * Gathers frame setup, scene loading by list position and random draws behind static functions
 * that share one set of static members. InitFrameRate hooks SceneLoaded to the current World's
 * scene manager, and SceneLoaded passes each load on through OnSceneLoaded. Loading the next or
 * previous scene looks up the active one's index, moves it by one and lets LoadBuildIndex check
 * the range. After ResetStatics, InitFrameRate has to run again before there is an event to listen
 * to.
 */
#include "game/persistence/OvUtils.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/services/Services.h"

namespace game {

void OvUtils::InitFrameRate() {
  // The flag keeps SceneLoaded registered once; a second Add would raise OnSceneLoaded twice per
  // load.
  if (!isInit) {
    isInit = true;
    OnSceneLoaded = engine::MakeShared<engine::Event<>>();
    engine::World::Current().scenes().sceneLoaded.Add(&OvUtils::SceneLoaded);
  }
  SetFrameRate();
  quality.antiAliasing = 0;
  quality.anisotropicFiltering = false;
  quality.shadowCascades = 0;
}

void OvUtils::SetFrameRate() {
  engine::World::Current().screen().SetTargetFrameRate(60);
  // Everything moves by tweens; physics only answers queries, so its fixed step never needs to
  // run, and frame steps are left uncapped.
  quality.fixedDeltaTime = 16666.666f;
  quality.maximumDeltaTime = 8333.333f;
  quality.vSyncCount = 1;
}

void OvUtils::SceneLoaded(const std::string& /*scene*/) {
  if (OnSceneLoaded) OnSceneLoaded->Raise();
}

float OvUtils::RandomValue() {
  return Random->ValueExclusive();
}

float OvUtils::RandomRange(float min, float max) {
  // Scales a draw from [0, 1) onto the range: with min 2 and max 6, a draw of 0.25 gives 3.
  return (max - min) * Random->ValueExclusive() + min;
}

int OvUtils::RandomRange(int min, int max) {
  return Random->Range(min, max);
}

namespace {

// Index of the active scene in the build list (0 when it is not listed).
long ActiveBuildIndex() {
  const std::string& active = engine::World::Current().scenes().activeSceneName();
  const auto& list = OvUtils::scenesInBuild;
  const auto it = std::find(list.begin(), list.end(), active);
  return it == list.end() ? 0 : static_cast<long>(it - list.begin());
}

engine::Shared<engine::AsyncOperation> LoadBuildIndex(long index) {
  engine::SceneManager& scenes = engine::World::Current().scenes();
  const auto& list = OvUtils::scenesInBuild;
  if (list.empty() && index == 0) return scenes.LoadSceneAsync(scenes.activeSceneName());
  // The index is signed so that -1, the step back from the first scene, is caught here; cast to
  // size_t first, it would become a huge index. With three scenes, the step on from index 2 asks
  // for 3 and gets null.
  if (index < 0 || index >= static_cast<long>(list.size())) return nullptr;
  return scenes.LoadSceneAsync(list[static_cast<std::size_t>(index)]);
}

}  // namespace

engine::Shared<engine::AsyncOperation> OvUtils::ReloadCurrentScene() {
  engine::SceneManager& scenes = engine::World::Current().scenes();
  return scenes.LoadSceneAsync(scenes.activeSceneName());
}

engine::Shared<engine::AsyncOperation> OvUtils::LoadNextScene() {
  return LoadBuildIndex(ActiveBuildIndex() + 1);
}

engine::Shared<engine::AsyncOperation> OvUtils::LoadPreviousScene() {
  return LoadBuildIndex(ActiveBuildIndex() - 1);
}

void OvUtils::DOMemoryCleaning(bool /*unloadResources*/) {}

bool OvUtils::SupportVibration() {
  return engine::World::Current().services().haptics().canVibrate();
}

float OvUtils::X(const engine::Transform* t) {
  return t ? t->position().x : 0.f;
}
float OvUtils::Y(const engine::Transform* t) {
  return t ? t->position().y : 0.f;
}
float OvUtils::Z(const engine::Transform* t) {
  return t ? t->position().z : 0.f;
}

void OvUtils::ResetStatics() {
  Random = std::make_unique<engine::Random>();
  OnSceneLoaded.reset();
  isInit = false;
  rng = std::make_unique<engine::Random>();
  quality = QualitySettings{};
  scenesInBuild.clear();
}

}  // namespace game
