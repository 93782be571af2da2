// PoolManager: makes the platforms, gates, floating score texts and gate explosions of a run
// once, keeps them across scene reloads and hands them out again; nothing it makes is destroyed.
//
// When everything of a kind is out, the pool takes one more piece. So that this never allocates
// during a run, each run starts by having the pool build, as spares, the pieces its level can
// need (Prepare): clones made inactive, asleep until the pool takes one. Taking a spare wakes it
// up exactly where a fresh clone would have been made, with the same creation step and the same
// random draws, so the runs play as they always have.
#pragma once

#include <vector>

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Template.h"
#include "engine/scene/Transform.h"

namespace engine {
class ParticleEmitter;
class Transform;
}  // namespace engine

namespace game {

class Platform;
class Switcher;
class TextScore;

class PoolManager : public engine::Component {
  PRISMHOP_COMPONENT(PoolManager, engine::Component);

 public:
  static constexpr int kInitialPlatforms = 130;
  static constexpr int kInitialSwitchers = 4;
  static constexpr int kInitialTextScores = 5;
  static constexpr int kInitialExplosions = 2;

  // How many pieces of each kind a run can have out at once.
  struct Pieces {
    int platforms = 0;
    int switchers = 0;
    int explosions = 0;
  };

  // The live pool (the first one made in the process).
  static inline engine::Ref<PoolManager> instance;

  // Parent of handed-out platforms, score texts and explosions (the track parent).
  engine::Ref<engine::Transform> platformParent;
  engine::Template platformPrefab;
  engine::Template platformSwitcherPrefab;
  engine::Template textScorePrefab;
  engine::Template explosionParticlePrefab;
  std::vector<Platform*> platforms;
  std::vector<Switcher*> platformSwitchers;
  std::vector<TextScore*> textScores;
  std::vector<engine::ParticleEmitter*> explosionParticles;
  // Platforms handed out since start-up; drives the cyclic pick. Never reset.
  int countPlatformSpawn = 0;

  // A second pool (a reloaded scene's) removes itself; the first one makes every list.
  void Awake() override;
  // One frame after first becoming active, listens to the game's scene-loaded event.
  void Start() override;

  // Cyclic pick; grows by one when the picked platform is still in use. Inactive, under
  // platformParent, model shown.
  Platform* SpawnPlatform();
  // First free gate (or a new one), inactive, model shown, parent unchanged.
  Switcher* SpawnSwitcher();
  // First free score text under platformParent; none in the flat race variant.
  TextScore* SpawnTextScore();
  // First free explosion under platformParent.
  engine::ParticleEmitter* SpawnParticleExplosion();
  // Deactivates every explosion.
  void OnSceneLoaded();
  // How far swipes have moved the track parent sideways (only the moving-platform variant moves
  // it).
  float TrackOffsetX() const { return platformParent ? platformParent->position().x : 0.f; }

  // Builds the spares that make up for what the lists lack to hand out that many pieces, and makes
  // room for the pieces in the lists, under the track parent and in the events they join.
  void Prepare(const Pieces& pieces);
  // Spares built and not yet taken.
  std::size_t spareCount() const;

  static void ResetStatics();

 private:
  Platform* CreatePlatform();
  Switcher* CreateSwitcher();
  TextScore* CreateTextScore();
  engine::ParticleEmitter* CreateExplosion();
  engine::Routine SubscribeNextFrame();

  // Spares of one kind, taken in the order they were built (so they update in the order fresh
  // clones would have).
  struct Spares {
    std::vector<engine::GameObject*> objects;
    std::size_t taken = 0;
    std::size_t left() const { return objects.size() - taken; }
  };
  Spares sparePlatforms_;
  Spares spareSwitchers_;
  Spares spareExplosions_;
};

}  // namespace game
