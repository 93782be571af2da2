#include "game/track/PoolManager.h"

#include <algorithm>
#include <limits>

#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "game/core/EventManager.h"
#include "game/persistence/OvUtils.h"
#include "game/run/GameManager.h"
#include "game/scoring/TextScore.h"
#include "game/track/Platform.h"
#include "game/track/Switcher.h"

namespace game {

namespace {

const engine::Vec3 kSplashLocalPosition{0.f, -0.77f, 0.f};
const engine::Vec3 kRendererLocalPosition{0.f, -0.83f, 0.f};

// A pooled object: cloned at the top level (or a spare woken up, as that clone would have been),
// put away at once and kept across scene loads.
template <class T, class Spares>
T* MakePooled(const engine::Template& prefab, std::vector<T*>& list, Spares& spares) {
  if (!prefab) return nullptr;
  engine::GameObject* object = nullptr;
  if (spares.left() > 0) {
    object = spares.objects[spares.taken++];
    object->SetActive(true);  // its creation step, now
  } else {
    object = &engine::Instantiate(prefab);
  }
  object->SetActive(false);
  engine::DontDestroyOnLoad(*object);
  T* item = object->GetComponent<T>();
  if (item) list.push_back(item);
  return item;
}

// Builds spares until the list and its spares hold `wanted` pieces.
template <class T, class Spares>
void AddSpares(const engine::Template& prefab, const std::vector<T*>& list, Spares& spares,
               int wanted) {
  if (!prefab) return;
  while (list.size() + spares.left() < static_cast<std::size_t>(std::max(wanted, 0))) {
    engine::GameObject& spare = engine::InstantiateInactive(prefab);
    engine::DontDestroyOnLoad(spare);
    spares.objects.push_back(&spare);
  }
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
  return MakePooled(platformPrefab, platforms, sparePlatforms_);
}
Switcher* PoolManager::CreateSwitcher() {
  return MakePooled(platformSwitcherPrefab, platformSwitchers, spareSwitchers_);
}
TextScore* PoolManager::CreateTextScore() {
  Spares none;  // the texts free themselves within a second; their start number is plenty
  return MakePooled(textScorePrefab, textScores, none);
}
engine::ParticleEmitter* PoolManager::CreateExplosion() {
  return MakePooled(explosionParticlePrefab, explosionParticles, spareExplosions_);
}

void PoolManager::Prepare(const Pieces& pieces) {
  AddSpares(platformPrefab, platforms, sparePlatforms_, pieces.platforms);
  AddSpares(platformSwitcherPrefab, platformSwitchers, spareSwitchers_, pieces.switchers);
  AddSpares(explosionParticlePrefab, explosionParticles, spareExplosions_, pieces.explosions);

  const std::size_t platformCount = platforms.size() + sparePlatforms_.left();
  const std::size_t switcherCount = platformSwitchers.size() + spareSwitchers_.left();
  const std::size_t explosionCount = explosionParticles.size() + spareExplosions_.left();
  platforms.reserve(platformCount);
  platformSwitchers.reserve(switcherCount);
  explosionParticles.reserve(explosionCount);
  // Every piece may end up under the track parent or, once put back, under the pool.
  const std::size_t all = platformCount + switcherCount + explosionCount + textScores.size();
  if (platformParent) platformParent->ReserveChildren(all);
  transform().ReserveChildren(all);

  // The spares join these events when they wake up (gates in their Awake, every piece in its
  // Start, platforms as they are laid), after the scene's own listeners have joined at its start.
  constexpr std::size_t kSceneListeners = 16;
  const std::size_t listeners = platformCount + switcherCount + kSceneListeners;
  for (const auto& event : {EventManager::onGetFever, EventManager::onFeverStart,
                            EventManager::onFeverEnd, EventManager::onSceneWillLoad})
    event->Reserve(listeners);
  EventManager::onGameStart->Reserve(switcherCount + kSceneListeners);
  world().scenes().sceneLoaded.Reserve(listeners + textScores.size());
}

std::size_t PoolManager::spareCount() const {
  return sparePlatforms_.left() + spareSwitchers_.left() + spareExplosions_.left();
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
