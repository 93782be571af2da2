/*
 * Runs template builders inside a creation batch of the current World's scene manager, so that a
 * pose or inactive state set on the root is in place before any Awake, and forwards destroy,
 * persistence and liveness requests to that manager.
 */
#include "engine/scene/Template.h"

#include "engine/core/World.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneManager.h"

namespace engine {

GameObject& Instantiate(const Template& t, Transform* parent) {
  SceneManager& scenes = World::Current().scenes();
  scenes.BeginBatch();
  GameObject& root = t.builder()(parent);
  // Inside an outer batch this only lowers the depth; the creation steps then wait for the
  // outermost EndBatch.
  scenes.EndBatch();
  return root;
}

GameObject& Instantiate(const Template& t, const Vec3& position, const Quat& rotation,
                        Transform* parent) {
  SceneManager& scenes = World::Current().scenes();
  scenes.BeginBatch();
  GameObject& root = t.builder()(parent);
  root.transform().SetPosition(position);
  root.transform().SetRotation(rotation);
  scenes.EndBatch();
  return root;
}

GameObject& InstantiateInactive(const Template& t, Transform* parent) {
  SceneManager& scenes = World::Current().scenes();
  scenes.BeginBatch();
  GameObject& root = t.builder()(parent);
  root.SetActive(false);  // inside the batch: the creation step finds it inactive and waits
  scenes.EndBatch();
  return root;
}

void Destroy(GameObject* object) {
  if (object) World::Current().scenes().Destroy(*object);
}

void DontDestroyOnLoad(GameObject& object) {
  World::Current().scenes().DontDestroyOnLoad(object);
}

bool IsObjectAlive(ObjectId id) {
  // Exists is asked first, so a handle that outlives the World reads as dead.
  return World::Exists() && World::Current().scenes().IsAlive(id);
}

}  // namespace engine
