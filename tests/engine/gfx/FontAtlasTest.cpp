// The atlas the game draws from the glyph outlines against the one stb_truetype's SDF routine
// bakes from the font file itself, texel for texel.
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/gfx/FontAtlas.h"

namespace {

using engine::gfx::BakedFont;
using engine::gfx::DefaultFont;

TEST(FontAtlasTest, EveryGlyphsFieldIsTheOneTheFontBakesTexelForTexel) {
  std::ifstream in(PRISMHOP_FONT_FILE, std::ios::binary);
  ASSERT_TRUE(in) << "cannot read " << PRISMHOP_FONT_FILE;
  // The extra parentheses keep this from parsing as a function declaration. The font info points
  // into these bytes, so they must outlive every stb call below.
  const std::vector<unsigned char> ttf((std::istreambuf_iterator<char>(in)),
                                       std::istreambuf_iterator<char>());
  stbtt_fontinfo info;
  ASSERT_TRUE(stbtt_InitFont(&info, ttf.data(), 0));

  const BakedFont& font = DefaultFont();
  const std::uint8_t* atlas = font.Pixels();
  const float scale = font.pixelsPerUnit;
  const int padding = static_cast<int>(font.padding);
  int glyphs = 0;
  for (const char* c = font.charset; *c; ++c) {
    const auto& outline = font.outlines[*c - font.first];
    int w = 0, h = 0, xoff = 0, yoff = 0;
    // The outline lies at 128 and the value drops by 128 over the padding, reaching 0 just at its
    // outer edge: a padding of 8 would give 16 a pixel.
    unsigned char* sdf = stbtt_GetCodepointSDF(
        &info, scale, *c, padding, 128, 128.f / static_cast<float>(padding), &w, &h, &xoff, &yoff);
    // Null comes back for a character with no shape, such as a space; the atlas must then hold no
    // outline either.
    if (!sdf) {
      EXPECT_EQ(outline.count, 0) << "'" << *c << "' draws nothing";
      continue;
    }
    ++glyphs;
    // The texel loop indexes both bitmaps by this size, so a mismatch ends the test, whereas a
    // wrong offset is only reported.
    ASSERT_EQ(w, outline.box.width) << *c;
    ASSERT_EQ(h, outline.box.height) << *c;
    EXPECT_EQ(xoff, outline.box.left) << *c;
    EXPECT_EQ(yoff, outline.box.top) << *c;
    int differing = 0, worst = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // The atlas is one sheet with rows font.width apart; stb's bitmap is packed w to a row.
        const int ours = atlas[(outline.atlasY + y) * font.width + outline.atlasX + x];
        const int theirs = sdf[y * w + x];
        differing += ours != theirs;
        worst = std::max(worst, std::abs(ours - theirs));
      }
    EXPECT_EQ(differing, 0) << "'" << *c << "': " << differing << " of " << w * h
                            << " texels differ, by up to " << worst;
    stbtt_FreeSDF(sdf, nullptr);
  }
  // Without this, a charset of blanks would pass with nothing compared.
  EXPECT_GT(glyphs, 60);
}

}  // namespace
