/*
 * Passes a component's requests on to its object, the scene manager and the world's routine
 * scheduler, using the component itself as the owner of its routines.
 */
#include "engine/scene/Component.h"

#include "engine/core/World.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"

namespace engine {

Transform& Component::transform() const {
  return gameObject_->transform();
}

World& Component::world() const {
  return World::Current();
}

void Component::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  // Called after the flag has changed, so the manager sees the new state.
  gameObject_->sceneManager().OnComponentEnabledChanged(*this);
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && created_ && awoken_ && !destroyed_ && !gameObject_->destroyPending() &&
         gameObject_->activeInHierarchy();
}

// The old order goes along because the component already holds the new one. Before attachment
// there is no manager to tell, and the value is just stored.
void Component::SetUpdateOrder(int order) {
  if (order == updateOrder_) return;
  const int previous = updateOrder_;
  updateOrder_ = order;
  if (gameObject_) gameObject_->sceneManager().OnUpdateOrderChanged(*this, previous);
}

RoutineHandle Component::StartRoutine(Routine routine) {
  // Routines belong to live objects: deactivation would stop them at once anyway.
  if (destroyed_ || !gameObject_->activeInHierarchy()) return {};
  return world().routines().Start(std::move(routine), this);
}

void Component::StopRoutine(RoutineHandle handle) {
  world().routines().Stop(handle);
}

void Component::StopAllRoutines() {
  world().routines().StopAll(this);
}

}  // namespace engine
