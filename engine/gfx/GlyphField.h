// GlyphField: draws a glyph's signed distance field from its outline, the way the text atlas is
// made when the game starts. The game carries each glyph's outline (a few bytes per point) rather
// than the atlas's texels, which would be five times the download. The field is the one
// stb_truetype's SDF routine computes, texel for texel: the same distance to each line and curve,
// the same inside test, the same rounding, only skipping the edges too far from a texel to change
// it, which makes it fast enough for start-up.
#pragma once

#include <cstdint>
#include <span>

namespace engine::gfx {

// One point of a glyph's outline, in font units, y up: a move starts a contour, a line or a curve
// (a quadratic with control point cx, cy) runs to x, y from the point before.
struct GlyphPoint {
  enum Kind : std::uint8_t { Move = 1, Line = 2, Curve = 3 };
  std::int16_t x, y, cx, cy;
  Kind kind;
};

struct GlyphFieldBox {
  int left, top;      // the field's top-left texel in pixels from the pen, y down
  int width, height;  // texels, padding included
};

struct GlyphFieldScale {
  float pixelsPerUnit;  // font units to pixels
  float onEdge;         // the texel value on the outline
  float valuePerPixel;  // how much the value rises per pixel inside (and falls outside)
};

// Writes box.width x box.height texels (rows `stride` bytes apart, top row first) of the field of
// the outline.
void DrawGlyphField(std::span<const GlyphPoint> outline, const GlyphFieldScale& scale,
                    const GlyphFieldBox& box, std::uint8_t* out, int stride);

}  // namespace engine::gfx
