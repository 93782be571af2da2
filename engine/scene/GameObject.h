// GameObject: a node of the scene graph — a name, a layer, an active flag, a Transform and the
// components attached to it. Objects are owned by the SceneManager and die only through Destroy.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

namespace engine {

class SceneManager;
using ObjectId = std::uint64_t;
using SceneId = int;

class GameObject {
 public:
  GameObject(SceneManager& manager, ObjectId id, std::string name);
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  // Creates an object in the loaded scene (or under parent). Inside a scene build or a template
  // clone its creation step waits for the end of the build; otherwise it runs at once.
  static GameObject& Create(std::string name, Transform* parent = nullptr);

  ObjectId id() const { return id_; }
  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  int layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer < 0 ? 0 : (layer > 31 ? 31 : layer); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  SceneManager& sceneManager() const { return manager_; }
  // The scene the object belongs to: that of its root.
  SceneId scene() const;

  bool activeSelf() const { return activeSelf_; }
  // Active itself and under active parents only. Asked for every component many times a frame, so
  // the answer is kept until this object or one above it is switched or re-parented.
  bool activeInHierarchy() const {
    return activeInHierarchyKnown_ ? activeInHierarchy_ : WorkOutActiveInHierarchy();
  }
  void SetActive(bool active);
  // Destroy has been called; the object goes away at the end of the frame.
  bool destroyPending() const { return destroyPending_; }

  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = owned.get();
    raw->componentType_ = ComponentTypes::Of<T>();
    Attach(std::move(owned), ComponentTypes::HasOwnUpdate<T>(), ComponentTypes::HasOwnStart<T>());
    return raw;
  }

  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (auto* t = ComponentCast<T>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->parent())
      if (T* c = t->gameObject().GetComponent<T>()) return c;
    return nullptr;
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    std::vector<T*> all;
    CollectInChildren(all, includeInactive);
    return all.empty() ? nullptr : all.front();
  }
  // This object's and its descendants' components of type T, depth first.
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> all;
    CollectInChildren(all, includeInactive);
    return all;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

 private:
  friend class SceneManager;
  friend class Transform;

  void Attach(std::unique_ptr<Component> component, bool hasUpdate, bool hasStart);
  bool WorkOutActiveInHierarchy() const;
  void ForgetActiveInHierarchy();
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (const auto& c : components_)
      if (auto* t = ComponentCast<T>(c.get())) out.push_back(t);
    for (Transform* child : transform_.children())
      child->gameObject().CollectInChildren(out, includeInactive);
  }

  SceneManager& manager_;
  ObjectId id_;
  std::string name_;
  std::string tag_;
  int layer_ = 0;
  bool activeSelf_ = true;
  bool destroyPending_ = false;
  bool inCreationBatch_ = false;
  mutable bool activeInHierarchy_ = true;
  mutable bool activeInHierarchyKnown_ = false;
  SceneId rootScene_ = 0;  // meaningful for roots only
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine
