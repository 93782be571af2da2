#include "engine/scene/GameObject.h"

#include "engine/core/World.h"
#include "engine/scene/SceneManager.h"

namespace engine {

GameObject::GameObject(SceneManager& manager, ObjectId id, std::string name)
    : manager_(manager), id_(id), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

GameObject& GameObject::Create(std::string name, Transform* parent) {
  return World::Current().scenes().CreateObject(std::move(name), parent);
}

SceneId GameObject::scene() const {
  const Transform* t = &transform_;
  while (t->parent()) t = t->parent();
  return t->gameObject().rootScene_;
}

bool GameObject::WorkOutActiveInHierarchy() const {
  // The parent's answer is worked out (and kept) even when this object is inactive itself: an
  // object only knows its answer while its parent knows its own, which lets the forgetting below
  // stop at the first object that had nothing to forget.
  const Transform* parent = transform_.parent();
  const bool parentActive = !parent || parent->gameObject().activeInHierarchy();
  activeInHierarchy_ = activeSelf_ && parentActive;
  activeInHierarchyKnown_ = true;
  return activeInHierarchy_;
}

void GameObject::ForgetActiveInHierarchy() {
  if (!activeInHierarchyKnown_) return;
  activeInHierarchyKnown_ = false;
  for (Transform* child : transform_.children()) child->gameObject().ForgetActiveInHierarchy();
}

void GameObject::SetActive(bool active) {
  if (active == activeSelf_) return;
  const bool wasActive = activeInHierarchy();
  activeSelf_ = active;
  ForgetActiveInHierarchy();
  manager_.OnHierarchyActivationChanged(*this, wasActive);
}

void GameObject::Attach(std::unique_ptr<Component> component, bool hasUpdate, bool hasStart) {
  Component& c = *component;
  c.gameObject_ = this;
  c.hasUpdate_ = hasUpdate;
  c.hasStart_ = hasStart;
  components_.push_back(std::move(component));
  manager_.RegisterComponent(c);
}

}  // namespace engine
