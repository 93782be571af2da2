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

Shared<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
  auto op = MakeShared<AsyncOperation>();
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
  components_.Add(c);
  if (c.hasUpdate_) {
    updaters_.Add(c);
  } else {
    c.orderCounted_ = true;
    CountIdleOrder(c.updateOrder_, +1);
  }
  if (c.hasUpdate_ || c.hasStart_) starters_.Add(c);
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
  for (const auto& c : object.components_) Unlist(*c);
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
  components_.Clear();
  updaters_.Clear();
  starters_.Clear();
  idleOrders_.clear();
  pendingDestroy_.clear();
  pendingCreation_.clear();
}

void SceneManager::CompactComponents() {
  if (iterating_ > 0) return;
  components_.Compact();
  updaters_.Compact();
  starters_.Compact();
}

void SceneManager::Unlist(Component& c) {
  components_.Remove(c);
  updaters_.Remove(c);
  starters_.Remove(c);
  if (c.orderCounted_) {
    c.orderCounted_ = false;
    CountIdleOrder(c.updateOrder_, -1);
  }
}

void SceneManager::CountIdleOrder(int order, int change) {
  // A handful of orders at most (nearly always the one, 0): a plain search beats keeping them
  // sorted.
  auto at = std::find_if(idleOrders_.begin(), idleOrders_.end(),
                         [order](const OrderCount& o) { return o.order == order; });
  if (at == idleOrders_.end()) {
    if (change < 0) return;
    idleOrders_.push_back({order, 0});
    at = idleOrders_.end() - 1;
    // Room for every order at once, so that the update pass's copy never allocates.
    idleOrdersThisFrame_.reserve(idleOrders_.capacity());
  }
  at->count = change < 0 ? at->count - 1 : at->count + 1;
  if (at->count == 0) {
    *at = idleOrders_.back();
    idleOrders_.pop_back();
  }
}

void SceneManager::OnUpdateOrderChanged(Component& c, int previousOrder) {
  if (c.orderCounted_) {
    CountIdleOrder(previousOrder, -1);
    CountIdleOrder(c.updateOrder_, +1);
  }
  updaters_.UpdateOrderChanged(c);
}

// What Component::isActiveAndEnabled answers, here where the passes can have it inlined, and
// asking the object first: the pooled pieces out of play are then passed over without reading
// their components.
bool SceneManager::IsLive(const ComponentList::Entry& e) {
  const GameObject& object = *e.object;
  if (!object.activeInHierarchy() || object.destroyPending_) return false;
  const Component& c = *e.component;
  return c.enabled_ && c.created_ && c.awoken_ && !c.destroyed_;
}

void SceneManager::RunStarts() {
  CompactComponents();
  ++iterating_;
  // Index loop: a Start may create components, which start in this same pass when they are live.
  for (std::size_t i = 0; i < starters_.size(); ++i) {
    const ComponentList::Entry& e = starters_.entry(i);
    Component* c = e.component;
    if (!c || !IsLive(e) || c->started_) continue;
    c->started_ = true;
    c->Start();
  }
  --iterating_;
  // A component starts once: the started ones leave the list for good.
  if (iterating_ == 0) starters_.CompactWhere([](const Component& c) { return c.started_; });
}

void SceneManager::RunUpdates() {
  ++iterating_;
  // Components created during this pass wait for the next frame (they have not started yet).
  const std::size_t count = updaters_.size();
  // One pass per distinct update order, smallest first, each pass finding the next order on the
  // way; nearly every component has order 0, so this is two or three passes over the list, and it
  // allocates nothing. The orders of the components without an Update count too, as they did
  // when the passes walked every component: an Update that moves another component to such an
  // order mid-frame still sees it run in that order's pass.
  idleOrdersThisFrame_.clear();
  for (const OrderCount& o : idleOrders_) idleOrdersThisFrame_.push_back(o.order);
  int order = std::numeric_limits<int>::max();
  for (std::size_t i = 0; i < count; ++i)
    if (const ComponentList::Entry& e = updaters_.entry(i); e.component)
      order = std::min(order, e.updateOrder);
  for (int idle : idleOrdersThisFrame_) order = std::min(order, idle);
  for (bool more = count > 0 || !idleOrdersThisFrame_.empty(); more;) {
    more = false;
    int next = std::numeric_limits<int>::max();
    for (std::size_t i = 0; i < count; ++i) {
      const ComponentList::Entry& e = updaters_.entry(i);
      if (!e.component) continue;
      if (e.updateOrder > order) {
        next = std::min(next, e.updateOrder);
        more = true;
      } else if (e.updateOrder == order && IsLive(e) && e.component->started_) {
        e.component->Update();
      }
    }
    for (int idle : idleOrdersThisFrame_) {
      if (idle > order) {
        next = std::min(next, idle);
        more = true;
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
