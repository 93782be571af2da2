#include "engine/render/PortraitColumn.h"

#include <cmath>

namespace engine {

PixelRect PortraitColumn::For(int width, int height) {
  if (width <= 0 || height <= 0) return {0, 0, width, height};
  const double w = width, h = height;
  if (w / h <= kMaxFullAspect) return {0, 0, width, height};
  // Rounded as the page rounds its canvas, so a window and a browser tab of one size match.
  const int columnWidth = static_cast<int>(std::lround(h * kAspect));
  return {(width - columnWidth) / 2, 0, columnWidth, height};
}

PixelRect PortraitColumn::Fit(int width, int height, double aspect) {
  if (width <= 0 || height <= 0 || aspect <= 0.0) return {0, 0, width, height};
  const double w = width, h = height;
  if (w / h > aspect) {
    const int columnWidth = static_cast<int>(std::lround(h * aspect));
    return {(width - columnWidth) / 2, 0, columnWidth, height};
  }
  const int rowHeight = static_cast<int>(std::lround(w / aspect));
  return {0, (height - rowHeight) / 2, width, rowHeight};
}

}  // namespace engine
