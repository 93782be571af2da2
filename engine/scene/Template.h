// Template: a builder function that makes a fresh object tree (what "clone a template" means).
#pragma once

#include <functional>

#include "engine/scene/GameObject.h"

namespace engine {

// Builds the tree's root under parent (or as a root of the loaded scene when parent is null) and
// returns it. Builders only construct and set fields; creation steps run after the builder.
using TemplateBuilder = std::function<GameObject&(Transform* parent)>;

class Template {
 public:
  Template() = default;
  explicit Template(TemplateBuilder builder) : builder_(std::move(builder)) {}
  explicit operator bool() const { return static_cast<bool>(builder_); }
  const TemplateBuilder& builder() const { return builder_; }

 private:
  TemplateBuilder builder_;
};

// Clones a template: builds the tree, then runs its creation steps before returning.
GameObject& Instantiate(const Template& t, Transform* parent = nullptr);
GameObject& Instantiate(const Template& t, const Vec3& position, const Quat& rotation,
                        Transform* parent = nullptr);

// Clones a template with its root inactive: the tree is built, but nothing of it wakes up (no
// Awake, no OnEnable) until the root is first activated, when every component goes through the
// creation step a fresh clone would have had at that moment. Pools build their spares with it, so
// that taking one later costs no allocation and behaves as cloning right then would.
GameObject& InstantiateInactive(const Template& t, Transform* parent = nullptr);

// Destroys the object (and its children) at the end of the frame.
void Destroy(GameObject* object);
// Marks a root object to survive scene loads.
void DontDestroyOnLoad(GameObject& object);

}  // namespace engine
