// BackgroundGradient: a two-colour vertical gradient drawn behind the scene, bottom of the screen
// to the top.
#pragma once

#include <algorithm>

#include "engine/math/Math.h"
#include "engine/render/RenderLists.h"
#include "engine/scene/Component.h"

namespace engine {

class BackgroundGradient : public Component {
  PRISMHOP_COMPONENT(BackgroundGradient, Component);

 public:
  Color topColor() const { return top_; }
  void SetTopColor(const Color& c) { top_ = c; }
  Color bottomColor() const { return bottom_; }
  void SetBottomColor(const Color& c) { bottom_ = c; }

  // The colour at height t of the screen (0 bottom, 1 top; clamped).
  Color Evaluate(float t) const { return Color::Lerp(bottom_, top_, std::clamp(t, 0.f, 1.f)); }

  // Drawn from its render list while live (see RenderLists).
  void OnEnable() override { RenderLists::Current().backgroundGradients.Add(*this); }
  void OnDisable() override { RenderLists::Current().backgroundGradients.Remove(*this); }

 private:
  RenderListSeat<BackgroundGradient> seat_;
  Color top_ = Color::White();
  Color bottom_ = Color::White();
};

}  // namespace engine
