// ScreenMetrics: the screen a HUD is laid out on — its size in pixels, the safe-area insets
// (notches, rounded corners, home bar) and how many pixels one UI unit covers.
#pragma once

#include <algorithm>

#include "engine/core/Screen.h"
#include "engine/math/Math.h"
#include "engine/render/Rect.h"

namespace engine {

struct ScreenMetrics {
  Vec2 size{1080.f, 1920.f};  // pixels
  // Pixels at each edge that may be covered by the device; HUD elements stay inside them.
  float insetLeft = 0.f, insetRight = 0.f, insetTop = 0.f, insetBottom = 0.f;
  float uiScale = 1.f;  // pixels per UI unit

  Rect fullScreen() const { return {0.f, 0.f, size.x, size.y}; }
  // The part of the screen nothing covers, in pixels (bottom-left origin).
  Rect safeArea() const {
    return {insetLeft, insetBottom, size.x - insetLeft - insetRight,
            size.y - insetTop - insetBottom};
  }

  // The platform's screen, with a layout authored for referenceSize UI units fitted into it.
  static ScreenMetrics FromScreen(const Screen& screen, const Vec2& referenceSize) {
    ScreenMetrics m;
    m.size = {static_cast<float>(std::max(screen.width(), 1)),
              static_cast<float>(std::max(screen.height(), 1))};
    m.insetLeft = screen.safeArea().left;
    m.insetRight = screen.safeArea().right;
    m.insetTop = screen.safeArea().top;
    m.insetBottom = screen.safeArea().bottom;
    m.uiScale = ScaleForReference(m.size, referenceSize);
    return m;
  }

  // The UI scale that fits a layout authored for reference pixels into this screen, keeping its
  // proportions (the smaller of the two ratios, so nothing leaves the screen).
  static float ScaleForReference(const Vec2& screen, const Vec2& reference) {
    return std::min(screen.x / reference.x, screen.y / reference.y);
  }
};

}  // namespace engine
