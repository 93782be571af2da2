// fontbake: turns a TrueType font into what the renderer's signed-distance-field text atlas is
// made from. The build runs it on the host (for the web build too) and compiles the .cpp it writes,
// so the game carries the glyphs without shipping or loading a font file.
//
//   fontbake FONT.ttf OUT.cpp
//
// The atlas holds the characters of kCharset (the ones the game's texts use) at kPixelHeight with
// kPadding pixels of distance field around each glyph; 0.5 (128) in a texel is the glyph's edge.
// The other printable ASCII characters keep their advance and draw nothing; a test plays the game
// and checks that every text it shows is in the atlas.
//
// Sizes: a distance field keeps its edges sharp when drawn several times larger than it was
// rendered, so 32 px serves the biggest texts on a phone; the padding stays an eighth of the height
// so the outlines keep their width relative to the glyphs. What is written is each glyph's outline
// (its points in font units) and its place in the atlas, not the texels: the game draws the fields
// from the outlines when it starts (engine/gfx/GlyphField), the same texels stb_truetype's SDF
// routine gives, for a fifth of the download.
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr float kPixelHeight = 32.f;
constexpr int kPadding = 4;
constexpr int kAtlasWidth = 512;
constexpr int kFirst = 32;
constexpr const char* kCharset =
    " !%'+,-./0123456789:?ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr int kLast = 126;

struct Glyph {
  float advance = 0, x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // pixels, y up from the baseline
  int ax = 0, ay = 0, w = 0, h = 0;                   // place in the atlas
  int left = 0, top = 0;                              // the field's corner from the pen, y down
  std::vector<stbtt_vertex> outline;
};

// The glyphs' places, packed in rows into one atlas kAtlasWidth wide and a power of two high.
struct Atlas {
  std::vector<Glyph> glyphs;
  int height = 0;
};

Atlas Bake(const stbtt_fontinfo& info, float scale) {
  Atlas atlas;
  atlas.glyphs.resize(kLast - kFirst + 1);
  int penX = 1, penY = 1, rowH = 0;
  for (int c = kFirst; c <= kLast; ++c) {
    Glyph& g = atlas.glyphs[static_cast<size_t>(c - kFirst)];
    int adv = 0, lsb = 0;
    stbtt_GetCodepointHMetrics(&info, c, &adv, &lsb);
    g.advance = static_cast<float>(adv) * scale;
    if (!std::strchr(kCharset, c)) continue;
    // The box of the glyph's field, as stb_truetype's SDF routine takes it.
    int ix0 = 0, iy0 = 0, ix1 = 0, iy1 = 0;
    stbtt_GetCodepointBitmapBoxSubpixel(&info, c, scale, scale, 0.f, 0.f, &ix0, &iy0, &ix1, &iy1);
    if (ix0 == ix1 || iy0 == iy1) continue;  // nothing to draw (a space)
    ix0 -= kPadding;
    iy0 -= kPadding;
    ix1 += kPadding;
    iy1 += kPadding;
    const int w = ix1 - ix0, h = iy1 - iy0;
    stbtt_vertex* verts = nullptr;
    const int count = stbtt_GetCodepointShape(&info, c, &verts);
    g.outline.assign(verts, verts + count);
    stbtt_FreeShape(&info, verts);
    if (penX + w + 1 > kAtlasWidth) {
      penX = 1;
      penY += rowH + 1;
      rowH = 0;
    }
    g.ax = penX;
    g.ay = penY;
    g.w = w;
    g.h = h;
    g.left = ix0;
    g.top = iy0;
    g.x0 = static_cast<float>(ix0);
    g.x1 = static_cast<float>(ix0 + w);
    g.y1 = static_cast<float>(-iy0);
    g.y0 = static_cast<float>(-iy0 - h);
    penX += w + 1;
    if (h > rowH) rowH = h;
  }
  const int used = penY + rowH + 1;
  atlas.height = 1;
  while (atlas.height < used) atlas.height *= 2;
  return atlas;
}

void WriteCpp(std::FILE* out, const char* fontPath, const stbtt_fontinfo& info, float scale,
              const Atlas& atlas) {
  int ascent = 0, descent = 0, lineGap = 0;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
  std::fprintf(out, "// Written by tools/fontbake from %s; do not edit.\n", fontPath);
  std::fprintf(out,
               "#include \"engine/gfx/FontAtlas.h\"\n\nnamespace engine::gfx {\nnamespace {\n");
  // Every glyph's outline, one after the other: kind, x, y and a curve's control point.
  std::fprintf(out, "const GlyphPoint kPoints[] = {\n");
  size_t first = 0;
  std::vector<size_t> firsts;
  for (const Glyph& g : atlas.glyphs) {
    firsts.push_back(first);
    for (const stbtt_vertex& v : g.outline) {
      if (v.type == STBTT_vcurve)
        std::fprintf(out, "{%d,%d,%d,%d,GlyphPoint::Curve},\n", v.x, v.y, v.cx, v.cy);
      else
        std::fprintf(out, "{%d,%d,0,0,GlyphPoint::%s},\n", v.x, v.y,
                     v.type == STBTT_vmove ? "Move" : "Line");
    }
    first += g.outline.size();
  }
  std::fprintf(out, "};\nconst GlyphOutline kOutlines[] = {\n");
  for (size_t i = 0; i < atlas.glyphs.size(); ++i) {
    const Glyph& g = atlas.glyphs[i];
    std::fprintf(out, "{%zu,%zu,{%d,%d,%d,%d},%d,%d},\n", firsts[i], g.outline.size(), g.left,
                 g.top, g.w, g.h, g.ax, g.ay);
  }
  std::fprintf(out, "};\nconst BakedGlyph kGlyphs[] = {\n");
  const float iw = 1.f / static_cast<float>(kAtlasWidth);
  const float ih = 1.f / static_cast<float>(atlas.height);
  for (const Glyph& g : atlas.glyphs) {
    std::fprintf(out, "{%.4ff,%.4ff,%.4ff,%.4ff,%.4ff,%.6ff,%.6ff,%.6ff,%.6ff},\n", g.advance, g.x0,
                 g.y0, g.x1, g.y1, static_cast<float>(g.ax) * iw,
                 static_cast<float>(g.ay + g.h) * ih, static_cast<float>(g.ax + g.w) * iw,
                 static_cast<float>(g.ay) * ih);
  }
  std::fprintf(out, "};\n}  // namespace\n\n");
  std::fprintf(out,
               "const BakedFont& DefaultFont() {\n  static const BakedFont font{%d, %d, %.9gf, "
               "%.4ff, %.4ff, %.4ff, %.4ff, %.4ff, %.4ff, %d, %d, kGlyphs, kOutlines, kPoints, "
               "\"%s\"};\n  return font;\n}\n\n}  // namespace engine::gfx\n",
               kAtlasWidth, atlas.height, static_cast<double>(scale), kPixelHeight,
               scale / stbtt_ScaleForMappingEmToPixels(&info, 1.f),
               static_cast<float>(ascent) * scale, static_cast<float>(descent) * scale,
               static_cast<float>(lineGap) * scale, static_cast<float>(kPadding), kFirst, kLast,
               kCharset);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: fontbake FONT.ttf OUT.cpp\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "fontbake: cannot read %s\n", argv[1]);
    return 1;
  }
  std::vector<unsigned char> ttf((std::istreambuf_iterator<char>(in)),
                                 std::istreambuf_iterator<char>());
  stbtt_fontinfo info;
  if (!stbtt_InitFont(&info, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0))) {
    std::fprintf(stderr, "fontbake: %s is not a TrueType font\n", argv[1]);
    return 1;
  }
  const float scale = stbtt_ScaleForPixelHeight(&info, kPixelHeight);
  const Atlas atlas = Bake(info, scale);

  std::FILE* out = std::fopen(argv[2], "w");
  if (!out) {
    std::fprintf(stderr, "fontbake: cannot write %s\n", argv[2]);
    return 1;
  }
  WriteCpp(out, argv[1], info, scale, atlas);
  std::fclose(out);
  return 0;
}
