// Component: a piece of behaviour or state attached to a scene object.
//
// The engine calls the virtual callbacks at fixed moments:
//  - Awake: the creation step (for objects built with a scene, after the whole scene exists; for a
//    clone, inside the clone call; for an object created inactive, at its first activation).
//  - OnEnable / OnDisable: whenever the component becomes live or stops being live (live = enabled
//    and its object active in the hierarchy).
//  - Start: once, before the component's first Update, in the frame after it first became live.
//  - Update: each frame while live, by update order (see SetUpdateOrder), then creation order.
//  - OnDestroy: when its object is destroyed (end of frame), after OnDisable, children first.
//  - OnApplicationPause / OnApplicationFocus / OnApplicationQuit: platform notifications, sent to
//    every live component.
// Deactivating the object or destroying it stops the routines the component started.
#pragma once

#include <cstdint>

#include "engine/routine/Routine.h"
#include "engine/scene/ComponentType.h"

namespace engine {

class GameObject;
class Transform;
class World;

class Component {
  friend struct ComponentTypes;
  using ComponentSelf = Component;
  static constexpr ComponentType kComponentType{nullptr};

 public:
  Component() = default;
  virtual ~Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  GameObject& gameObject() const { return *gameObject_; }
  Transform& transform() const;
  World& world() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled, attached to an object that is active in the hierarchy, and not being destroyed.
  bool isActiveAndEnabled() const;

  // Starts a routine owned by this component; its first step runs at once.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationFocus(bool /*focused*/) {}
  virtual void OnApplicationQuit() {}

  // What this component is (see ComponentType.h); null for one not added through AddComponent.
  const ComponentType* componentType() const { return componentType_; }

  // Position of this component in the global creation order (smaller = created earlier).
  std::uint64_t creationIndex() const { return creationIndex_; }

  // Components with a smaller update order run their Update earlier in every frame; equal orders
  // keep creation order. The default is 0. A component that others read from in the same frame
  // (a value it recomputes each frame) takes a negative order, so that every reader sees this
  // frame's value whatever the scene's creation order is.
  int updateOrder() const { return updateOrder_; }
  void SetUpdateOrder(int order);

 private:
  friend class GameObject;
  friend class SceneManager;

  GameObject* gameObject_ = nullptr;
  const ComponentType* componentType_ = nullptr;
  std::uint64_t creationIndex_ = 0;
  int updateOrder_ = 0;
  bool enabled_ = true;
  bool created_ = false;     // the creation step has been reached (Awake may wait for activation)
  bool awoken_ = false;      // Awake has run
  bool enableSent_ = false;  // OnEnable was sent and no OnDisable since
  bool started_ = false;     // Start has run
  bool destroyed_ = false;   // OnDestroy has run; no further callbacks
  // What the scene's frame passes need to know of it (see SceneManager::RunUpdates).
  bool hasUpdate_ = false;     // its class, or a base of it, overrides Update
  bool hasStart_ = false;      // its class, or a base of it, overrides Start
  bool orderCounted_ = false;  // counted among the update orders of components with no Update
};

// The component as a T (or a class derived from T), or null: what dynamic_cast would answer.
template <class T>
T* ComponentCast(Component* c) {
  return c && ComponentTypes::IsA(c->componentType(), ComponentTypes::Of<T>()) ? static_cast<T*>(c)
                                                                               : nullptr;
}
template <class T>
const T* ComponentCast(const Component* c) {
  return c && ComponentTypes::IsA(c->componentType(), ComponentTypes::Of<T>())
             ? static_cast<const T*>(c)
             : nullptr;
}

}  // namespace engine
