// FontAtlas: the signed-distance-field glyph atlas of the game's font (see tools/fontbake): each
// ASCII glyph's metrics and place in the atlas, and the outlines its texels are drawn from the
// first time the renderer asks for them (carried as GlyphCode, read when the font is made).
#pragma once

#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "engine/gfx/GlyphCode.h"
#include "engine/gfx/GlyphField.h"

namespace engine::gfx {

struct BakedGlyph {
  float advance;         // pen advance, atlas pixels
  float x0, y0, x1, y1;  // quad around the glyph relative to the pen on the baseline, y up
  float u0, v0, u1, v1;  // texture coordinates of the quad's bottom-left and top-right corners
};

// A drawn glyph as tools/fontbake writes it: its character, its field's box (texels, from the pen,
// y down) and the field's top-left texel in the atlas.
struct GlyphPlace {
  char c;
  std::int8_t left, top;
  std::uint8_t width, height;
  std::uint16_t atlasX, atlasY;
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
  // The characters drawn in the atlas; the others of first..last keep their advance and draw
  // nothing.
  const char* charset;
  // first..last, and the drawn glyphs' outlines (see WithGlyphs).
  const BakedGlyph* glyphs = nullptr;
  const GlyphOutline* outlines = nullptr;
  const GlyphPoint* points = nullptr;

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

// What tools/fontbake writes of a font's glyphs, and the room they are read into when the game
// starts: every character's advance (font units, first..last), each drawn glyph's place, and the
// drawn glyphs' outlines one after the other, in the order of the places.
struct GlyphBake {
  const std::uint16_t* advances;
  std::span<const GlyphPlace> places;
  GlyphCodeReader code;
  BakedGlyph* glyphs;      // first..last
  GlyphOutline* outlines;  // first..last
  GlyphPoint* points;      // every point of the code
};

// The font with its glyphs read from the bake: each drawn glyph's quad and texture corners come
// from its place.
BakedFont WithGlyphs(BakedFont font, GlyphBake bake);

// The game's default font (DejaVu Sans Bold).
const BakedFont& DefaultFont();

}  // namespace engine::gfx
