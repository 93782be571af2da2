// SceneManager: owns every scene object, the loaded scene and the persistent scene, the creation
// batches of two-phase building, deferred destroys and background scene loading.
//
// Two-phase building: while a scene or a template builds, new objects and components are only
// constructed. When the outermost build ends, each object, in creation order, gets its creation
// step: Awake then OnEnable for each of its components (Awake waits if the object is inactive).
// So a creation step can already find every object of its own build.
//
// Loading: LoadSceneAsync returns an operation whose progress reaches 0.9 at the end of the frame
// it was asked in, and stays there while allowSceneActivation is false. At the end of the first
// frame in which activation is allowed, the loaded scene's objects are destroyed (persistent ones
// and objects moved under a persistent parent survive), the new scene is built and sceneLoaded is
// raised.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Shared.h"
#include "engine/event/Event.h"
#include "engine/scene/ComponentList.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectTable.h"

namespace engine {

class World;

using SceneBuilder = std::function<void()>;

struct AsyncOperation {
  float progress = 0.f;
  bool allowSceneActivation = true;
  bool isDone = false;
};

class SceneManager {
 public:
  static constexpr SceneId kPersistentScene = 0;

  explicit SceneManager(World& world);
  ~SceneManager();
  SceneManager(const SceneManager&) = delete;
  SceneManager& operator=(const SceneManager&) = delete;

  World& world() const { return world_; }

  // Scenes are registered by name with the builder that creates their objects.
  void RegisterScene(const std::string& name, SceneBuilder builder);
  // Replaces the loaded scene at once (used at start-up and by tests).
  void LoadScene(const std::string& name);
  Shared<AsyncOperation> LoadSceneAsync(const std::string& name);
  const std::string& activeSceneName() const { return activeSceneName_; }
  SceneId activeScene() const { return activeScene_; }
  // Raised after each scene load, once the new scene's creation steps have run.
  Event<const std::string&> sceneLoaded;

  GameObject& CreateObject(std::string name, Transform* parent);
  void Destroy(GameObject& object);
  void DontDestroyOnLoad(GameObject& object);
  bool IsAlive(ObjectId id) const { return alive_.Contains(id); }

  // Creation batches (nestable): see the header comment.
  void BeginBatch() { ++batchDepth_; }
  void EndBatch();
  bool inBatch() const { return batchDepth_ > 0; }

  // Components of active objects in every loaded scene, in creation order.
  template <class T>
  std::vector<T*> FindAll() const {
    std::vector<T*> out;
    for (std::size_t i = 0; i < components_.size(); ++i) {
      Component* c = components_[i];
      if (!c || c->destroyed_) continue;
      if (!c->gameObject().activeInHierarchy()) continue;
      if (auto* t = ComponentCast<T>(c)) out.push_back(t);
    }
    return out;
  }
  template <class T>
  T* FindFirst() const {
    return FindFirst<T>([](const T&) { return true; });
  }
  // The first (in creation order) component of an active object that is a T and satisfies
  // accept; unlike FindAll it allocates nothing, so per-frame code may use it.
  template <class T, class Accept>
  T* FindFirst(Accept&& accept) const {
    for (std::size_t i = 0; i < components_.size(); ++i) {
      Component* c = components_[i];
      if (!c || c->destroyed_ || !c->gameObject().activeInHierarchy()) continue;
      if (auto* t = ComponentCast<T>(c); t && accept(*t)) return t;
    }
    return nullptr;
  }
  // Root objects of a scene, in creation order.
  std::vector<GameObject*> RootObjects(SceneId scene) const;
  std::size_t objectCount() const { return alive_.size(); }

  // Frame phases, called by the World.
  void RunStarts();
  void RunUpdates();
  void BroadcastPause(bool paused);
  void BroadcastFocus(bool focused);
  void BroadcastQuit();
  void FlushDestroys();
  void ProcessLoads();
  // Destroys everything at once, persistent objects included (World teardown).
  void DestroyAll();

  // Hooks for GameObject, Transform and Component.
  void RegisterComponent(Component& c);
  void OnHierarchyActivationChanged(GameObject& object, bool wasActiveInHierarchy);
  void OnComponentEnabledChanged(Component& c);
  void OnReparented(GameObject& object, SceneId previousScene, bool wasRoot);
  void OnUpdateOrderChanged(Component& c, int previousOrder);

 private:
  void RunCreationStep(GameObject& object);
  void SendActivation(GameObject& object, bool nowActive);
  void MakeLive(Component& c);
  void MakeNotLive(Component& c);
  void DestroyNow(GameObject& object);
  void ActivateScene(const std::string& name);
  void CompactComponents();
  void Unlist(Component& c);
  void CountIdleOrder(int order, int change);
  static bool IsLive(const ComponentList::Entry& e);

  World& world_;
  // Ids are unique for the whole process, not per World, so a handle kept from an earlier World
  // can never mistake a new object for its own.
  static inline ObjectId nextId_ = 1;
  std::uint64_t nextCreationIndex_ = 1;
  ObjectTable alive_;
  std::vector<GameObject*> roots_;  // every root, in creation order
  ComponentList components_;        // every component
  // The frame passes walk only the components they can call: those with an Update of their own,
  // and those that may still need their Start (with a Start or an Update of their own, not started
  // yet). The rest would only be skipped, and a scene holds many of them (pooled pieces,
  // renderers).
  ComponentList updaters_;
  ComponentList starters_;
  // The distinct update orders of the components without an Update, with how many have each: the
  // update passes run through the same orders as they did when they walked every component.
  struct OrderCount {
    int order;
    std::size_t count;
  };
  std::vector<OrderCount> idleOrders_;        // in no particular order
  std::vector<int> idleOrdersThisFrame_;      // the orders as an update pass began
  std::vector<GameObject*> pendingCreation_;  // objects of the open batch
  int batchDepth_ = 0;
  std::vector<GameObject*> pendingDestroy_;
  // Children being walked by SendActivation (a stack shared by its recursion, kept between calls
  // so that activating a piece allocates nothing).
  std::vector<Transform*> activationScratch_;
  std::map<std::string, SceneBuilder> builders_;
  std::string activeSceneName_;
  SceneId activeScene_ = 1;
  SceneId nextScene_ = 1;
  struct PendingLoad {
    std::string name;
    Shared<AsyncOperation> op;
  };
  std::vector<PendingLoad> loads_;
  int iterating_ = 0;
};

}  // namespace engine
