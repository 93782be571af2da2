// Shadow: a drop shadow under a screen element (text or image) — the element drawn again, offset
// and in the effect colour, behind itself.
#pragma once

#include "engine/math/Math.h"
#include "engine/scene/Component.h"

namespace engine {

class Shadow : public Component {
  PRISMHOP_COMPONENT(Shadow, Component);

 public:
  Color effectColor() const { return effectColor_; }
  void SetEffectColor(const Color& c) { effectColor_ = c; }
  // Offset of the shadow in UI units (x right, y up).
  Vec2 effectDistance() const { return effectDistance_; }
  void SetEffectDistance(const Vec2& d) { effectDistance_ = d; }
  // Multiply the shadow's alpha by the element's own alpha, so they fade together.
  bool useGraphicAlpha() const { return useGraphicAlpha_; }
  void SetUseGraphicAlpha(bool on) { useGraphicAlpha_ = on; }

 private:
  Color effectColor_{0.f, 0.f, 0.f, 0.5f};
  Vec2 effectDistance_{1.f, -1.f};
  bool useGraphicAlpha_ = true;
};

}  // namespace engine
