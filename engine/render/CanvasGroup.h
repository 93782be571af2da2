// CanvasGroup: an alpha for a whole subtree of screen elements (fade layers, a tutorial overlay).
// Groups multiply down the hierarchy: an element is drawn with the product of the alphas of the
// enabled groups on its object and its ancestors, up to the first group that ignores its parents.
#pragma once

#include <algorithm>

#include "engine/scene/Component.h"

namespace engine {

class GameObject;

class CanvasGroup : public Component {
  PRISMHOP_COMPONENT(CanvasGroup, Component);

 public:
  // 0..1 (kept in range).
  float alpha() const { return alpha_; }
  void SetAlpha(float a) { alpha_ = std::clamp(a, 0.f, 1.f); }
  // Stops the multiplication here: ancestors' groups no longer affect this subtree.
  bool ignoreParentGroups() const { return ignoreParentGroups_; }
  void SetIgnoreParentGroups(bool on) { ignoreParentGroups_ = on; }

  // The alpha an element of this object is drawn with (1 without any group).
  static float EffectiveAlpha(const GameObject& object);

 private:
  float alpha_ = 1.f;
  bool ignoreParentGroups_ = false;
};

}  // namespace engine
