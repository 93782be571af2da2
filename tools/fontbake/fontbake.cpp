// fontbake: turns a TrueType font into the signed-distance-field atlas the renderer draws text
// with. The build runs it on the host (for the web build too) and compiles the .cpp it writes, so
// the game carries the glyphs without shipping or loading a font file.
//
//   fontbake FONT.ttf OUT.cpp
//
// The atlas holds the characters of kCharset (the ones the game's texts use) rendered at
// kPixelHeight with kPadding pixels of distance field around each glyph; 0.5 (128) in a texel is
// the glyph's edge. The other printable ASCII characters keep their advance and draw nothing, which
// saves a fifth of the atlas; a test plays the game and checks that every text it shows is in it.
//
// Sizes: a distance field keeps its edges sharp when drawn several times larger than it was
// rendered, so 32 px serves the biggest texts on a phone; the padding stays an eighth of the height
// so the outlines keep their width relative to the glyphs. The texels are written as differences
// from the row above (as PNG's "up" filter does): the field changes smoothly, so the differences
// are mostly small and the browser download (the wasm, compressed) shrinks by a fifth; the game
// undoes the filter once, on first use.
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
};

// The glyphs rendered as distance fields and packed in rows into one atlas kAtlasWidth wide and a
// power of two high.
struct Atlas {
  std::vector<Glyph> glyphs;
  std::vector<unsigned char> pixels;
  int height = 0;
};

Atlas Bake(const stbtt_fontinfo& info, float scale) {
  Atlas atlas;
  atlas.glyphs.resize(kLast - kFirst + 1);
  std::vector<unsigned char*> bitmaps(atlas.glyphs.size(), nullptr);
  int penX = 1, penY = 1, rowH = 0;
  for (int c = kFirst; c <= kLast; ++c) {
    Glyph& g = atlas.glyphs[static_cast<size_t>(c - kFirst)];
    int adv = 0, lsb = 0;
    stbtt_GetCodepointHMetrics(&info, c, &adv, &lsb);
    g.advance = static_cast<float>(adv) * scale;
    if (!std::strchr(kCharset, c)) continue;
    int w = 0, h = 0, xoff = 0, yoff = 0;
    unsigned char* sdf = stbtt_GetCodepointSDF(
        &info, scale, c, kPadding, 128, 128.f / static_cast<float>(kPadding), &w, &h, &xoff, &yoff);
    if (!sdf) continue;
    bitmaps[static_cast<size_t>(c - kFirst)] = sdf;
    if (penX + w + 1 > kAtlasWidth) {
      penX = 1;
      penY += rowH + 1;
      rowH = 0;
    }
    g.ax = penX;
    g.ay = penY;
    g.w = w;
    g.h = h;
    g.x0 = static_cast<float>(xoff);
    g.x1 = static_cast<float>(xoff + w);
    g.y1 = static_cast<float>(-yoff);
    g.y0 = static_cast<float>(-yoff - h);
    penX += w + 1;
    if (h > rowH) rowH = h;
  }
  const int used = penY + rowH + 1;
  atlas.height = 1;
  while (atlas.height < used) atlas.height *= 2;
  // Indices in size_t from the start: the products of ints would overflow before a widening cast.
  const auto width = static_cast<size_t>(kAtlasWidth);
  atlas.pixels.assign(width * static_cast<size_t>(atlas.height), 0);
  for (size_t i = 0; i < atlas.glyphs.size(); ++i) {
    if (!bitmaps[i]) continue;
    const Glyph& g = atlas.glyphs[i];
    const auto w = static_cast<size_t>(g.w);
    for (size_t y = 0; y < static_cast<size_t>(g.h); ++y)
      for (size_t x = 0; x < w; ++x)
        atlas.pixels[(static_cast<size_t>(g.ay) + y) * width + static_cast<size_t>(g.ax) + x] =
            bitmaps[i][y * w + x];
    stbtt_FreeSDF(bitmaps[i], nullptr);
  }
  return atlas;
}

void WriteCpp(std::FILE* out, const char* fontPath, const stbtt_fontinfo& info, float scale,
              const Atlas& atlas) {
  int ascent = 0, descent = 0, lineGap = 0;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
  std::fprintf(out, "// Written by tools/fontbake from %s; do not edit.\n", fontPath);
  std::fprintf(out,
               "#include \"engine/gfx/FontAtlas.h\"\n\nnamespace engine::gfx {\nnamespace {\n");
  // Each texel minus the one above it, modulo 256; the first row as it is.
  std::fprintf(out, "const unsigned char kRowDeltas[] = {\n");
  const auto width = static_cast<size_t>(kAtlasWidth);
  for (size_t i = 0; i < atlas.pixels.size(); ++i) {
    const unsigned above = i >= width ? atlas.pixels[i - width] : 0u;
    std::fprintf(out, "%u,", (static_cast<unsigned>(atlas.pixels[i]) - above) & 0xffu);
    if (i % 40 == 39) std::fprintf(out, "\n");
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
  std::fprintf(out, "};\n");
  std::fprintf(out, "constexpr int kWidth = %d, kHeight = %d;\n", kAtlasWidth, atlas.height);
  std::fprintf(out,
               "const unsigned char* UnfilteredPixels() {\n"
               "  static unsigned char pixels[kWidth * kHeight];\n"
               "  for (int i = 0; i < kWidth * kHeight; ++i)\n"
               "    pixels[i] = static_cast<unsigned char>(kRowDeltas[i] + (i >= kWidth ? "
               "pixels[i - kWidth] : 0));\n"
               "  return pixels;\n}\n");
  std::fprintf(out, "}  // namespace\n\n");
  std::fprintf(out,
               "const BakedFont& DefaultFont() {\n  static const BakedFont font{kWidth, kHeight, "
               "UnfilteredPixels(), %.4ff, %.4ff, "
               "%.4ff, %.4ff, %.4ff, %.4ff, %d, %d, kGlyphs, \"%s\"};\n  return font;\n}\n\n}  // "
               "namespace engine::gfx\n",
               kPixelHeight, scale / stbtt_ScaleForMappingEmToPixels(&info, 1.f),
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
