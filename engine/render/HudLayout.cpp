/*
 * Computes screen metrics for a viewport of another size and the scaled pixel box of an element
 * within such metrics.
 */
#include "engine/render/HudLayout.h"

#include "engine/render/RectTransform.h"
#include "engine/scene/Transform.h"

namespace engine {

ScreenMetrics ViewportMetrics(const Screen& screen, const Vec2& uiReference, const Vec2& size) {
  ScreenMetrics metrics = ScreenMetrics::FromScreen(screen, uiReference);
  // Taken before metrics.size is overwritten, since the ratios need the old size. Halving a 1080
  // wide screen to 540 gives sx = 0.5, so a 40 pixel inset becomes 20.
  const float sx = size.x / metrics.size.x, sy = size.y / metrics.size.y;
  metrics.size = size;
  metrics.insetLeft *= sx, metrics.insetRight *= sx;
  metrics.insetTop *= sy, metrics.insetBottom *= sy;
  metrics.uiScale = ScreenMetrics::ScaleForReference(metrics.size, uiReference);
  return metrics;
}

Rect ElementScreenRect(const RectTransform& rect, const ScreenMetrics& metrics) {
  const Rect r = rect.ScreenRect(metrics);
  const Vec3 s = rect.transform().lossyScale();
  const Vec2 pivot = r.min() + r.size() * rect.pivot();
  const Vec2 lo = pivot + (r.min() - pivot) * Vec2(s.x, s.y);
  const Vec2 hi = pivot + (r.max() - pivot) * Vec2(s.x, s.y);
  // A negative scale swaps the corners about the pivot; sorting them keeps width and height from
  // going negative.
  const Vec2 from = glm::min(lo, hi), to = glm::max(lo, hi);
  return {from.x, from.y, to.x - from.x, to.y - from.y};
}

}  // namespace engine
