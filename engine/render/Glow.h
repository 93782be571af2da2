// Glow: a soft halo around the object's renderers (the ball's glow); the renderer blooms the object
// by intensity in the glow colour while the component is enabled.
#pragma once

#include "engine/math/Math.h"
#include "engine/render/RenderLists.h"
#include "engine/scene/Component.h"

namespace engine {

class Glow : public Component {
  PRISMHOP_COMPONENT(Glow, Component);

 public:
  // 0 is no glow; 1 is the authored look; larger values glow brighter.
  float intensity() const { return intensity_; }
  void SetIntensity(float i) { intensity_ = i; }
  Color color() const { return color_; }
  void SetColor(const Color& c) { color_ = c; }
  // Radius of the halo in world units, before intensity.
  float radius() const { return radius_; }
  void SetRadius(float r) { radius_ = r; }

  // Drawn from its render list while live (see RenderLists).
  void OnEnable() override { RenderLists::Current().glows.Add(*this); }
  void OnDisable() override { RenderLists::Current().glows.Remove(*this); }

 private:
  RenderListSeat<Glow> seat_;
  float intensity_ = 1.f;
  Color color_ = Color::White();
  float radius_ = 0.5f;
};

}  // namespace engine
