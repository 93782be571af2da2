// FontAtlas: the signed-distance-field glyph atlas of the game's font (see tools/fontbake): each
// ASCII glyph's metrics and place in the atlas, and the outlines its texels are drawn from the
// first time the renderer asks for them.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/gfx/GlyphField.h"

namespace engine::gfx {

struct BakedGlyph {
  float advance;         // pen advance, atlas pixels
  float x0, y0, x1, y1;  // quad around the glyph relative to the pen on the baseline, y up
  float u0, v0, u1, v1;  // texture coordinates of the quad's bottom-left and top-right corners
};

// Where a glyph's outline is in the font's points, and where its field goes in the atlas.
struct GlyphOutline {
  std::uint16_t first, count;  // points; none for a glyph that draws nothing
  GlyphFieldBox box;
  int atlasX, atlasY;  // the field's top-left texel in the atlas
};

struct BakedFont {
  int width, height;    // atlas size in texels (one byte each, 128 = on the edge)
  float pixelsPerUnit;  // font units to atlas pixels
  float pixelHeight;    // the size the glyphs were rendered at: ascent - descent
  float em;             // the font's em square at that size, in atlas pixels
  float ascent, descent, lineGap;
  float padding;  // texels of distance field around each glyph (distance 0.5 per padding)
  int first, last;
  const BakedGlyph* glyphs;      // first..last
  const GlyphOutline* outlines;  // first..last
  const GlyphPoint* points;
  // The characters drawn in the atlas; the others of first..last keep their advance and draw
  // nothing.
  const char* charset;

  bool Has(unsigned char c) const { return c != 0 && std::strchr(charset, c) != nullptr; }

  // The glyph for a character, or null outside the atlas.
  const BakedGlyph* Find(unsigned char c) const {
    return c >= first && c <= last ? &glyphs[c - first] : nullptr;
  }

  // The atlas's texels, row 0 first, drawn on the first call (a few milliseconds).
  const std::uint8_t* Pixels() const;
  // What Pixels() drew.
  mutable std::vector<std::uint8_t> drawn = {};
};

// The game's default font (DejaVu Sans Bold).
const BakedFont& DefaultFont();

}  // namespace engine::gfx
