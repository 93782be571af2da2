/*
 * Turns a font's bake into glyph quads and outlines, then draws the atlas texels from those
 * outlines on demand. WithGlyphs fills the arrays the bake points to and the font only borrows
 * them, so they must outlive every copy of it. Pixels keeps its result in the font.
 */
#include "engine/gfx/FontAtlas.h"

#include <cstddef>

namespace engine::gfx {

namespace {

BakedGlyph QuadOf(const GlyphPlace& p, float advance, const BakedFont& font) {
  const float left = p.left, top = p.top, w = p.width, h = p.height;
  const float x = p.atlasX, y = p.atlasY;
  const float width = static_cast<float>(font.width), height = static_cast<float>(font.height);
  // Box y runs down and quad y up: top -10 and height 12 give y0 = -2 and y1 = 10.
  return {advance,         left,      -top - h, left + w, -top, x / width, (y + h) / height,
          (x + w) / width, y / height};
}

}  // namespace

BakedFont WithGlyphs(BakedFont font, GlyphBake bake) {
  // Advances come first, since the loop below passes them on to QuadOf.
  for (int i = 0; i <= font.last - font.first; ++i)
    bake.glyphs[i].advance = static_cast<float>(bake.advances[i]) * font.pixelsPerUnit;
  std::uint16_t points = 0;
  for (const GlyphPlace& p : bake.places) {
    const auto i = static_cast<std::size_t>(static_cast<unsigned char>(p.c) - font.first);
    bake.glyphs[i] = QuadOf(p, bake.glyphs[i].advance, font);
    const auto read = static_cast<std::uint16_t>(bake.code.ReadGlyph(bake.points + points));
    bake.outlines[i] = {points, read, {p.left, p.top, p.width, p.height}, p.atlasX, p.atlasY};
    points = static_cast<std::uint16_t>(points + read);
  }
  font.glyphs = bake.glyphs;
  font.outlines = bake.outlines;
  font.points = bake.points;
  return font;
}

const std::uint8_t* BakedFont::Pixels() const {
  if (!drawn.empty()) return drawn.data();
  drawn.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
  // 128 on the outline, rising (inside) and falling (outside) to the padding's edge.
  const GlyphFieldScale scale{pixelsPerUnit, 128.f, 128.f / padding};
  for (int c = first; c <= last; ++c) {
    const GlyphOutline& o = outlines[c - first];
    // WithGlyphs writes no outline for a character without a place, so that entry must start with
    // count 0 to be skipped.
    if (o.count == 0) continue;
    const std::size_t at = static_cast<std::size_t>(o.atlasY) * static_cast<std::size_t>(width) +
                           static_cast<std::size_t>(o.atlasX);
    DrawGlyphField({points + o.first, o.count}, scale, o.box, &drawn[at], width);
  }
  return drawn.data();
}

}  // namespace engine::gfx
