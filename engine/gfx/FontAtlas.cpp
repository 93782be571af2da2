#include "engine/gfx/FontAtlas.h"

#include <cstddef>

namespace engine::gfx {

const std::uint8_t* BakedFont::Pixels() const {
  if (!drawn.empty()) return drawn.data();
  drawn.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
  // 128 on the outline, rising (inside) and falling (outside) to the padding's edge.
  const GlyphFieldScale scale{pixelsPerUnit, 128.f, 128.f / padding};
  for (int c = first; c <= last; ++c) {
    const GlyphOutline& o = outlines[c - first];
    if (o.count == 0) continue;
    const std::size_t at = static_cast<std::size_t>(o.atlasY) * static_cast<std::size_t>(width) +
                           static_cast<std::size_t>(o.atlasX);
    DrawGlyphField({points + o.first, o.count}, scale, o.box, &drawn[at], width);
  }
  return drawn.data();
}

}  // namespace engine::gfx
