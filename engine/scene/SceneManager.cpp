#include "engine/scene/SceneManager.h"

#include <algorithm>
#include <limits>

#include "engine/core/World.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/tween/TweenManager.h"

namespace engine {

SceneManager::SceneManager(World& world) : world_(world) {}

SceneManager::~SceneManager() {
  DestroyAll();
}

void SceneManager::RegisterScene(const std::string& name, SceneBuilder builder) {
  builders_[name] = std::move(builder);
}

void SceneManager::LoadScene(const std::string& name) {
  ActivateScene(name);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
  auto op = std::make_shared<AsyncOperation>();
  loads_.push_back({name, op});
  return op;
}

GameObject& SceneManager::CreateObject(std::string name, Transform* parent) {
  const ObjectId id = nextId_++;
  auto owned = std::make_unique<GameObject>(*this, id, std::move(name));
  GameObject& object = *owned;
  alive_.Add(std::move(owned));
  object.rootScene_ = activeScene_;
  roots_.push_back(&object);
  if (parent) object.transform().SetParent(parent, false);
  if (inBatch()) {
    object.inCreationBatch_ = true;
    pendingCreation_.push_back(&object);
  }
  return object;
}

void SceneManager::RegisterComponent(Component& c) {
  c.creationIndex_ = nextCreationIndex_++;
  components_.push_back(&c);
  GameObject& object = c.gameObject();
  if (object.inCreationBatch_) return;  // its creation step comes at the end of the batch
  if (inBatch()) {
    object.inCreationBatch_ = true;
    pendingCreation_.push_back(&object);
    return;
  }
  c.created_ = true;
  if (object.activeInHierarchy() && !object.destroyPending_) MakeLive(c);
}

void SceneManager::EndBatch() {
  if (batchDepth_ == 0 || --batchDepth_ > 0) return;
  while (!pendingCreation_.empty()) {
    std::vector<GameObject*> batch;
    batch.swap(pendingCreation_);
    // Ids, not pointers: an earlier creation step may destroy a later object of the batch.
    std::vector<ObjectId> ids;
    ids.reserve(batch.size());
    for (GameObject* o : batch) ids.push_back(o->id());
    for (ObjectId id : ids) {
      GameObject* object = alive_.Find(id);
      if (!object) continue;
      object->inCreationBatch_ = false;
      RunCreationStep(*object);
    }
  }
}

void SceneManager::RunCreationStep(GameObject& object) {
  // Index loop: a creation step may add components to its own object.
  for (std::size_t i = 0; i < object.components_.size(); ++i) {
    Component& c = *object.components_[i];
    if (c.created_) continue;
    c.created_ = true;
    if (object.activeInHierarchy() && !object.destroyPending_) MakeLive(c);
  }
}

void SceneManager::MakeLive(Component& c) {
  if (!c.created_ || c.destroyed_) return;
  GameObject& object = c.gameObject();
  if (!c.awoken_) {
    c.awoken_ = true;
    c.Awake();
  }
  if (c.enabled_ && !c.enableSent_ && object.activeInHierarchy() && !c.destroyed_) {
    c.enableSent_ = true;
    c.OnEnable();
  }
}

void SceneManager::MakeNotLive(Component& c) {
  if (c.enableSent_) {
    c.enableSent_ = false;
    c.OnDisable();
  }
  world_.routines().StopAll(&c);
}

void SceneManager::SendActivation(GameObject& object, bool nowActive) {
  if (object.inCreationBatch_) return;  // handled by its creation step
  for (std::size_t i = 0; i < object.components_.size(); ++i) {
    Component& c = *object.components_[i];
    if (nowActive) {
      if (!object.activeInHierarchy()) return;  // a callback deactivated it again
      MakeLive(c);
    } else {
      MakeNotLive(c);
    }
  }
  // Walk a copy, since callbacks may re-parent children; the copy lives on a shared stack so
  // that it costs no allocation once the stack has grown.
  const std::size_t begin = activationScratch_.size();
  const auto& children = object.transform().children();
  activationScratch_.insert(activationScratch_.end(), children.begin(), children.end());
  const std::size_t end = activationScratch_.size();
  for (std::size_t i = begin; i < end; ++i) {
    GameObject& g = activationScratch_[i]->gameObject();
    if (IsAlive(g.id()) && g.activeSelf_) SendActivation(g, nowActive);
  }
  activationScratch_.resize(begin);
}

void SceneManager::OnHierarchyActivationChanged(GameObject& object, bool wasActive) {
  const bool nowActive = object.activeInHierarchy();
  if (nowActive == wasActive || object.destroyPending_) return;
  SendActivation(object, nowActive);
}

void SceneManager::OnComponentEnabledChanged(Component& c) {
  if (!c.created_ || c.destroyed_) return;
  if (!c.gameObject().activeInHierarchy()) return;
  if (c.enabled_) {
    MakeLive(c);
  } else if (c.enableSent_) {
    c.enableSent_ = false;
    c.OnDisable();
  }
}

void SceneManager::OnReparented(GameObject& object, SceneId previousScene, bool wasRoot) {
  const bool isRoot = object.transform().parent() == nullptr;
  if (wasRoot && !isRoot) {
    std::erase(roots_, &object);
  } else if (!wasRoot && isRoot) {
    object.rootScene_ = previousScene;
    roots_.push_back(&object);
  }
}

void SceneManager::Destroy(GameObject& object) {
  if (object.destroyPending_) return;
  object.destroyPending_ = true;
  pendingDestroy_.push_back(&object);
  for (Transform* child : object.transform().children()) Destroy(child->gameObject());
}

void SceneManager::DontDestroyOnLoad(GameObject& object) {
  if (object.transform().parent()) return;  // only roots can be kept across loads
  object.rootScene_ = kPersistentScene;
}

std::vector<GameObject*> SceneManager::RootObjects(SceneId scene) const {
  std::vector<GameObject*> out;
  for (GameObject* g : roots_)
    if (g->rootScene_ == scene) out.push_back(g);
  return out;
}

void SceneManager::DestroyNow(GameObject& object) {
  const ObjectId id = object.id();
  object.destroyPending_ = true;
  // Children first.
  const std::vector<Transform*> children = object.transform().children();
  for (Transform* child : children) {
    if (alive_.Contains(child->gameObject().id())) DestroyNow(child->gameObject());
  }
  if (!alive_.Contains(id)) return;
  for (std::size_t i = 0; i < object.components_.size(); ++i) {
    Component& c = *object.components_[i];
    if (c.destroyed_) continue;
    if (c.enableSent_) {
      c.enableSent_ = false;
      c.OnDisable();
    }
    world_.routines().StopAll(&c);
    c.destroyed_ = true;
    if (c.awoken_) c.OnDestroy();
    world_.routines().StopAll(&c);  // OnDestroy may not start new ones that outlive it
  }
  world_.tweens().KillLinked(id);
  // Whatever children the callbacks attached meanwhile go too.
  while (!object.transform().children().empty()) {
    GameObject& late = object.transform().children().front()->gameObject();
    DestroyNow(late);
    if (!object.transform().children().empty() &&
        &object.transform().children().front()->gameObject() == &late)
      late.transform().SetParent(nullptr, false);
  }
  if (Transform* parent = object.transform().parent()) {
    std::erase(const_cast<std::vector<Transform*>&>(parent->children()), &object.transform());
  }
  std::erase(roots_, &object);
  for (auto& slot : components_) {
    if (slot && &slot->gameObject() == &object) {
      slot = nullptr;
      componentsDirty_ = true;
    }
  }
  std::erase(pendingCreation_, &object);
  alive_.Erase(id);
}

void SceneManager::FlushDestroys() {
  while (!pendingDestroy_.empty()) {
    std::vector<GameObject*> batch;
    batch.swap(pendingDestroy_);
    std::vector<ObjectId> ids;
    ids.reserve(batch.size());
    for (GameObject* g : batch) ids.push_back(g->id());
    for (ObjectId id : ids) {
      if (GameObject* object = alive_.Find(id)) DestroyNow(*object);
    }
  }
  CompactComponents();
}

void SceneManager::ProcessLoads() {
  if (loads_.empty()) return;
  PendingLoad& load = loads_.front();
  if (load.op->progress < 0.9f) load.op->progress = 0.9f;
  if (!load.op->allowSceneActivation) return;
  PendingLoad ready = load;
  loads_.erase(loads_.begin());
  ActivateScene(ready.name);
  ready.op->progress = 1.f;
  ready.op->isDone = true;
}

void SceneManager::ActivateScene(const std::string& name) {
  // The old scene goes, except what is persistent.
  for (GameObject* root : RootObjects(activeScene_)) {
    if (alive_.Contains(root->id())) DestroyNow(*root);
  }
  CompactComponents();
  activeScene_ = ++nextScene_;
  activeSceneName_ = name;
  auto it = builders_.find(name);
  if (it != builders_.end() && it->second) {
    BeginBatch();
    it->second();
    EndBatch();
  }
  sceneLoaded.Raise(name);
}

void SceneManager::DestroyAll() {
  loads_.clear();
  while (!roots_.empty()) {
    GameObject* root = roots_.front();
    DestroyNow(*root);
  }
  alive_.Clear();
  components_.clear();
  pendingDestroy_.clear();
  pendingCreation_.clear();
}

void SceneManager::CompactComponents() {
  if (!componentsDirty_ || iterating_ > 0) return;
  std::erase(components_, nullptr);
  componentsDirty_ = false;
}

void SceneManager::RunStarts() {
  CompactComponents();
  ++iterating_;
  for (std::size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i];
    if (!c || c->started_ || !c->isActiveAndEnabled()) continue;
    c->started_ = true;
    c->Start();
  }
  --iterating_;
}

void SceneManager::RunUpdates() {
  ++iterating_;
  // Components created during this pass wait for the next frame (they have not started yet).
  const std::size_t count = components_.size();
  // One pass per distinct update order, smallest first, each pass finding the next order on the
  // way; nearly every component has order 0, so this is two or three passes over the list, and it
  // allocates nothing.
  int order = std::numeric_limits<int>::max();
  for (std::size_t i = 0; i < count; ++i)
    if (const Component* c = components_[i]) order = std::min(order, c->updateOrder_);
  for (bool more = count > 0; more;) {
    more = false;
    int next = std::numeric_limits<int>::max();
    for (std::size_t i = 0; i < count; ++i) {
      Component* c = components_[i];
      if (!c) continue;
      if (c->updateOrder_ > order) {
        next = std::min(next, c->updateOrder_);
        more = true;
      } else if (c->updateOrder_ == order && c->started_ && c->isActiveAndEnabled()) {
        c->Update();
      }
    }
    order = next;
  }
  --iterating_;
}

void SceneManager::BroadcastPause(bool paused) {
  ++iterating_;
  for (std::size_t i = 0; i < components_.size(); ++i)
    if (Component* c = components_[i]; c && c->isActiveAndEnabled()) c->OnApplicationPause(paused);
  --iterating_;
}

void SceneManager::BroadcastFocus(bool focused) {
  ++iterating_;
  for (std::size_t i = 0; i < components_.size(); ++i)
    if (Component* c = components_[i]; c && c->isActiveAndEnabled()) c->OnApplicationFocus(focused);
  --iterating_;
}

void SceneManager::BroadcastQuit() {
  ++iterating_;
  for (std::size_t i = 0; i < components_.size(); ++i)
    if (Component* c = components_[i]; c && c->isActiveAndEnabled()) c->OnApplicationQuit();
  --iterating_;
}

}  // namespace engine
