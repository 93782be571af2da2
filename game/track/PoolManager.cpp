#include "game/track/PoolManager.h"

#include <limits>

#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "game/persistence/OvUtils.h"
#include "game/run/GameManager.h"
#include "game/scoring/TextScore.h"
#include "game/track/Platform.h"
#include "game/track/Switcher.h"

namespace game {

namespace {

const engine::Vec3 kSplashLocalPosition{0.f, -0.77f, 0.f};
const engine::Vec3 kRendererLocalPosition{0.f, -0.83f, 0.f};

// A pooled object: cloned at the top level, put away at once and kept across scene loads.
template <class T>
T* MakePooled(const engine::Template& prefab, std::vector<T*>& list) {
  if (!prefab) return nullptr;
  engine::GameObject& object = engine::Instantiate(prefab);
  object.SetActive(false);
  engine::DontDestroyOnLoad(object);
  T* item = object.GetComponent<T>();
  if (item) list.push_back(item);
  return item;
}

template <class T>
T* FirstFree(const std::vector<T*>& list) {
  for (T* item : list)
    if (item && !item->gameObject().activeInHierarchy()) return item;
  return nullptr;
}

bool NoScoreTexts() {
  return GameManager::isFlatVersion && GameManager::isRaceMode;
}

}  // namespace

void PoolManager::Awake() {
  // Every reload brings another pool; the one from the first load stays in charge.
  if (world().scenes().FindAll<PoolManager>().size() > 1) {
    engine::Destroy(&gameObject());
    return;
  }
  instance = this;
  engine::DontDestroyOnLoad(gameObject());

  for (int i = 0; i < kInitialPlatforms; ++i) CreatePlatform();
  for (int i = 0; i < kInitialSwitchers; ++i) CreateSwitcher();
  if (!NoScoreTexts())
    for (int i = 0; i < kInitialTextScores; ++i) CreateTextScore();
  for (int i = 0; i < kInitialExplosions; ++i) CreateExplosion();
}

void PoolManager::Start() {
  StartRoutine(SubscribeNextFrame());
}

engine::Routine PoolManager::SubscribeNextFrame() {
  co_await engine::NextFrame();
  // The game's own scene-loaded event exists once the frame-rate setup has run.
  if (OvUtils::OnSceneLoaded) OvUtils::OnSceneLoaded->Add(this, &PoolManager::OnSceneLoaded);
}

Platform* PoolManager::CreatePlatform() {
  return MakePooled(platformPrefab, platforms);
}
Switcher* PoolManager::CreateSwitcher() {
  return MakePooled(platformSwitcherPrefab, platformSwitchers);
}
TextScore* PoolManager::CreateTextScore() {
  return MakePooled(textScorePrefab, textScores);
}
engine::ParticleEmitter* PoolManager::CreateExplosion() {
  return MakePooled(explosionParticlePrefab, explosionParticles);
}

Platform* PoolManager::SpawnPlatform() {
  if (platforms.empty() && !CreatePlatform()) return nullptr;
  const std::size_t index = static_cast<std::size_t>(countPlatformSpawn) % platforms.size();
  Platform* p = platforms[index];
  // Still on the track (a gap counts too): make one more rather than pull it from under the
  // ball. The cyclic index goes on from here in the longer list.
  if (!p || p->gameObject().activeInHierarchy()) p = CreatePlatform();
  if (!p) return nullptr;

  if (p->splashParticles) p->splashParticles->transform().SetLocalPosition(kSplashLocalPosition);
  if (p->m_renderer) p->m_renderer->transform().SetLocalPosition(kRendererLocalPosition);
  p->m_rendererEnabled(true);
  p->transform().SetParent(platformParent.get(), true);
  // The count lasts the whole process: at the top of the int range it folds back onto its place
  // in the cycle (INT_MAX + 1 and index + 1 pick alike) instead of wrapping negative.
  countPlatformSpawn = countPlatformSpawn == std::numeric_limits<int>::max()
                           ? static_cast<int>(index) + 1
                           : countPlatformSpawn + 1;
  return p;
}

Switcher* PoolManager::SpawnSwitcher() {
  Switcher* s = FirstFree(platformSwitchers);
  if (!s) s = CreateSwitcher();
  if (!s) return nullptr;
  s->m_rendererEnabled(true);
  return s;
}

TextScore* PoolManager::SpawnTextScore() {
  if (NoScoreTexts()) return nullptr;
  TextScore* t = FirstFree(textScores);
  if (!t) t = CreateTextScore();
  if (!t) return nullptr;
  t->transform().SetParent(platformParent.get(), true);
  return t;
}

engine::ParticleEmitter* PoolManager::SpawnParticleExplosion() {
  engine::ParticleEmitter* e = FirstFree(explosionParticles);
  if (!e) e = CreateExplosion();
  if (!e) return nullptr;
  e->transform().SetParent(platformParent.get(), true);
  return e;
}

void PoolManager::OnSceneLoaded() {
  for (engine::ParticleEmitter* e : explosionParticles)
    if (e) e->gameObject().SetActive(false);
}

void PoolManager::ResetStatics() {
  instance.Reset();
}

}  // namespace game
