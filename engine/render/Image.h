// Image: a screen element drawn as a tinted sprite inside its RectTransform, optionally only partly
// (filled), as progress bars are.
#pragma once

#include <algorithm>
#include <string>
#include <utility>

#include "engine/math/Math.h"
#include "engine/render/RenderLists.h"
#include "engine/scene/Component.h"

namespace engine {

enum class ImageFillMethod {
  None,        // drawn whole
  Horizontal,  // from the left edge (fillOrigin 0) or the right edge (1)
  Vertical,    // from the bottom edge (fillOrigin 0) or the top edge (1)
  Radial360,   // a pie from the top, clockwise unless fillClockwise is off
};

class Image : public Component {
  PRISMHOP_COMPONENT(Image, Component);

 public:
  Color color() const { return color_; }
  void SetColor(const Color& c) { color_ = c; }
  // Name of the image in the sprite atlas; empty draws a plain rectangle in the colour.
  const std::string& sprite() const { return sprite_; }
  void SetSprite(std::string name) { sprite_ = std::move(name); }

  // The drawn part, 0..1 (kept in range).
  float fillAmount() const { return fillAmount_; }
  void SetFillAmount(float amount) { fillAmount_ = std::clamp(amount, 0.f, 1.f); }
  ImageFillMethod fillMethod() const { return fillMethod_; }
  void SetFillMethod(ImageFillMethod m) { fillMethod_ = m; }
  int fillOrigin() const { return fillOrigin_; }
  void SetFillOrigin(int origin) { fillOrigin_ = origin; }
  bool fillClockwise() const { return fillClockwise_; }
  void SetFillClockwise(bool on) { fillClockwise_ = on; }

  // A band of outlineColor around the sprite's shape, outlineWidth UI units wide (0: none). It
  // keeps the element legible on any background, light or dark.
  Color outlineColor() const { return outlineColor_; }
  float outlineWidth() const { return outlineWidth_; }
  void SetOutline(const Color& color, float width) {
    outlineColor_ = color;
    outlineWidth_ = std::max(width, 0.f);
  }

  // Whether touches on the image count as touching it; the game's HUD never takes touches.
  bool raycastTarget() const { return raycastTarget_; }
  void SetRaycastTarget(bool on) { raycastTarget_ = on; }
  bool preserveAspect() const { return preserveAspect_; }
  void SetPreserveAspect(bool on) { preserveAspect_ = on; }

  // Drawn from its render list while live (see RenderLists).
  void OnEnable() override { RenderLists::Current().images.Add(*this); }
  void OnDisable() override { RenderLists::Current().images.Remove(*this); }

 private:
  RenderListSeat<Image> seat_;
  Color color_ = Color::White();
  std::string sprite_;
  Color outlineColor_ = Color::Black();
  float outlineWidth_ = 0.f;
  float fillAmount_ = 1.f;
  ImageFillMethod fillMethod_ = ImageFillMethod::None;
  int fillOrigin_ = 0;
  bool fillClockwise_ = true;
  bool raycastTarget_ = false;
  bool preserveAspect_ = false;
};

}  // namespace engine
