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

bool GameObject::activeInHierarchy() const {
  for (const Transform* t = &transform_; t; t = t->parent())
    if (!t->gameObject().activeSelf_) return false;
  return true;
}

void GameObject::SetActive(bool active) {
  if (active == activeSelf_) return;
  const bool wasActive = activeInHierarchy();
  activeSelf_ = active;
  manager_.OnHierarchyActivationChanged(*this, wasActive);
}

void GameObject::Attach(std::unique_ptr<Component> component) {
  Component& c = *component;
  c.gameObject_ = this;
  components_.push_back(std::move(component));
  manager_.RegisterComponent(c);
}

}  // namespace engine
