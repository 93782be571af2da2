/*
 * Multiplies the alphas of enabled groups while walking from an object up its parent chain.
 */
#include "engine/render/CanvasGroup.h"

#include "engine/scene/GameObject.h"

namespace engine {

float CanvasGroup::EffectiveAlpha(const GameObject& object) {
  float alpha = 1.f;
  for (const Transform* t = &object.transform(); t; t = t->parent()) {
    bool stop = false;
    // Several groups on one object multiply as well.
    for (const auto& c : t->gameObject().components()) {
      const auto* group = ComponentCast<CanvasGroup>(c.get());
      if (!group || !group->enabled()) continue;
      alpha *= group->alpha_;
      stop = stop || group->ignoreParentGroups_;
    }
    // Tested after all of the object's components, so groups beside one that ignores its parents
    // still count, whatever their order.
    if (stop) break;
  }
  return alpha;
}

}  // namespace engine
