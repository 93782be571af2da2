// FontAtlas: the signed-distance-field glyph atlas baked from the game's font at build time (see
// tools/fontbake): the texels, and each ASCII glyph's metrics and place in the atlas.
#pragma once

#include <cstring>

namespace engine::gfx {

struct BakedGlyph {
  float advance;         // pen advance, atlas pixels
  float x0, y0, x1, y1;  // quad around the glyph relative to the pen on the baseline, y up
  float u0, v0, u1, v1;  // texture coordinates of the quad's bottom-left and top-right corners
};

struct BakedFont {
  int width, height;            // atlas size in texels (one byte each, 128 = on the edge)
  const unsigned char* pixels;  // row 0 first
  float pixelHeight;            // the size the glyphs were rendered at: ascent - descent
  float em;                     // the font's em square at that size, in atlas pixels
  float ascent, descent, lineGap;
  float padding;  // texels of distance field around each glyph (distance 0.5 per padding)
  int first, last;
  const BakedGlyph* glyphs;  // first..last
  // The characters drawn in the atlas; the others of first..last keep their advance and draw
  // nothing.
  const char* charset;

  bool Has(unsigned char c) const { return c != 0 && std::strchr(charset, c) != nullptr; }

  // The glyph for a character, or null outside the atlas.
  const BakedGlyph* Find(unsigned char c) const {
    return c >= first && c <= last ? &glyphs[c - first] : nullptr;
  }
};

// The game's default font (DejaVu Sans Bold).
const BakedFont& DefaultFont();

}  // namespace engine::gfx
