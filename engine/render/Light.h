// Light: a directional light shining along the +z axis of its object's transform.
#pragma once

#include "engine/math/Math.h"
#include "engine/render/RenderLists.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

namespace engine {

class Light : public Component {
  PRISMHOP_COMPONENT(Light, Component);

 public:
  Color color() const { return color_; }
  void SetColor(const Color& c) { color_ = c; }
  float intensity() const { return intensity_; }
  void SetIntensity(float i) { intensity_ = i; }
  // Lit colour left on surfaces facing away from the light: ambient colour x ambient intensity.
  Color ambientColor() const { return ambient_; }
  void SetAmbientColor(const Color& c) { ambient_ = c; }

  // World direction the light travels (unit length).
  Vec3 direction() const { return transform().forward(); }

  // Drawn from its render list while live (see RenderLists).
  void OnEnable() override { RenderLists::Current().lights.Add(*this); }
  void OnDisable() override { RenderLists::Current().lights.Remove(*this); }

 private:
  RenderListSeat<Light> seat_;
  Color color_ = Color::White();
  float intensity_ = 1.f;
  Color ambient_{0.4f, 0.4f, 0.4f, 1.f};
};

}  // namespace engine
