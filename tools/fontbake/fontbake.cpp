// fontbake: turns a TrueType font into what the renderer's signed-distance-field text atlas is
// made from. The build runs it on the host (for the web build too) and compiles the .cpp it writes,
// so the game carries the glyphs without shipping or loading a font file.
//
//   fontbake FONT.ttf OUT.cpp
//
// The atlas holds the characters of kCharset (the ones the game's texts use) at kPixelHeight with
// kPadding pixels of distance field around each glyph; 0.5 (128) in a texel is the glyph's edge.
// The other printable ASCII characters keep their advance and draw nothing; a test plays the game
// and checks that every text it shows is in the atlas. Every glyph drawn is download, so the
// charset is what the texts need: all the capitals (the captions are capitals, and a new one
// should not have to come here first), the digits, the punctuation of the texts, and the lowercase
// letters of the praise words and of the race's places (1st, 2nd, 3rd, 4th).
//
// Sizes: a distance field keeps its edges sharp when drawn several times larger than it was
// rendered, so 32 px serves the biggest texts on a phone; the padding stays an eighth of the height
// so the outlines keep their width relative to the glyphs. What is written is each glyph's outline
// (its points in font units) and its place in the atlas, not the texels: the game draws the fields
// from the outlines when it starts (engine/gfx/GlyphField), the same texels stb_truetype's SDF
// routine gives, for a fifth of the download. The outlines are written as GlyphCode
// (engine/gfx/GlyphCode.h), read back here once to check that the game gets the very points the
// font has.
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/gfx/GlyphCode.h"

namespace {

using engine::gfx::GlyphCodeReader;
using engine::gfx::GlyphMidpoint;
using engine::gfx::GlyphPoint;

constexpr float kPixelHeight = 32.f;
constexpr int kPadding = 4;
constexpr int kAtlasWidth = 512;
constexpr int kFirst = 32;
constexpr const char* kCharset = " !+-.0123456789:ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghilmnoprstuvw";
constexpr int kLast = 126;

struct Glyph {
  int advance = 0;                   // font units
  int ax = 0, ay = 0, w = 0, h = 0;  // place in the atlas
  int left = 0, top = 0;             // the field's corner from the pen, y down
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
    g.advance = adv;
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
    penX += w + 1;
    if (h > rowH) rowH = h;
  }
  const int used = penY + rowH + 1;
  atlas.height = 1;
  while (atlas.height < used) atlas.height *= 2;
  return atlas;
}

// The glyph code of the outlines (engine/gfx/GlyphCode.h), as its three streams.
struct GlyphCode {
  std::vector<std::uint8_t> ops, low, high;

  void AppendDifference(int d) {
    const unsigned zigzag =
        d < 0 ? (static_cast<unsigned>(-d) << 1) - 1 : static_cast<unsigned>(d) << 1;
    if (zigzag > 0xFFFF) {
      std::fprintf(stderr, "fontbake: a glyph's points are too far apart for the glyph code\n");
      std::exit(1);
    }
    low.push_back(static_cast<std::uint8_t>(zigzag & 0xFF));
    high.push_back(static_cast<std::uint8_t>(zigzag >> 8));
  }

  void AppendGlyph(const std::vector<stbtt_vertex>& outline) {
    int x = 0, y = 0;  // the coordinate written before
    const auto pair = [&](int px, int py) {
      AppendDifference(px - x);
      AppendDifference(py - y);
      x = px;
      y = py;
    };
    for (std::size_t i = 0; i < outline.size(); ++i) {
      const stbtt_vertex& v = outline[i];
      const stbtt_vertex* next = i + 1 < outline.size() ? &outline[i + 1] : nullptr;
      const bool midpoint = v.type == STBTT_vcurve && next && next->type == STBTT_vcurve &&
                            v.x == GlyphMidpoint(v.cx, next->cx) &&
                            v.y == GlyphMidpoint(v.cy, next->cy);
      ops.push_back(midpoint ? engine::gfx::kGlyphCurveToMidpoint : v.type);
      if (v.type == STBTT_vcurve) pair(v.cx, v.cy);
      if (!midpoint) pair(v.x, v.y);
    }
    ops.push_back(engine::gfx::kGlyphEnd);
  }
};

// The glyphs' code, checked by reading it back as the game will: the same points the font has.
GlyphCode Encode(const Atlas& atlas) {
  GlyphCode code;
  for (const Glyph& g : atlas.glyphs) {
    if (!g.outline.empty()) code.AppendGlyph(g.outline);
  }
  GlyphCodeReader reader(code.ops.data(), code.low.data(), code.high.data());
  std::vector<GlyphPoint> points(code.ops.size());  // room for more than a glyph's points
  for (const Glyph& g : atlas.glyphs) {
    if (g.outline.empty()) continue;
    bool same = reader.ReadGlyph(points.data()) == g.outline.size();
    for (std::size_t i = 0; same && i < g.outline.size(); ++i) {
      const stbtt_vertex& v = g.outline[i];
      const GlyphPoint& p = points[i];
      same = p.kind == v.type && p.x == v.x && p.y == v.y &&
             (v.type != STBTT_vcurve || (p.cx == v.cx && p.cy == v.cy));
    }
    if (!same) {
      std::fprintf(stderr, "fontbake: the glyph code does not read back as the font's points\n");
      std::exit(1);
    }
  }
  return code;
}

void WriteBytes(std::FILE* out, const char* name, const std::vector<std::uint8_t>& bytes) {
  std::fprintf(out, "const std::uint8_t %s[] = {", name);
  for (std::size_t i = 0; i < bytes.size(); ++i)
    std::fprintf(out, "%s%d,", i % 32 == 0 ? "\n" : "", bytes[i]);
  std::fprintf(out, "\n};\n");
}

// Every character's advance, in font units.
void WriteAdvances(std::FILE* out, const Atlas& atlas) {
  std::fprintf(out, "const std::uint16_t kAdvances[] = {");
  for (std::size_t i = 0; i < atlas.glyphs.size(); ++i)
    std::fprintf(out, "%s%d,", i % 16 == 0 ? "\n" : "", atlas.glyphs[i].advance);
  std::fprintf(out, "\n};\n");
}

// Each drawn glyph's field: its character, its box and its place in the atlas.
void WritePlaces(std::FILE* out, const Atlas& atlas) {
  std::fprintf(out, "const GlyphPlace kPlaces[] = {\n");
  for (std::size_t i = 0; i < atlas.glyphs.size(); ++i) {
    const Glyph& g = atlas.glyphs[i];
    if (g.outline.empty()) continue;
    if (g.left < -128 || g.top < -128 || g.left > 127 || g.top > 127 || g.w > 255 || g.h > 255) {
      std::fprintf(stderr, "fontbake: a glyph's box does not fit a GlyphPlace\n");
      std::exit(1);
    }
    std::fprintf(out, "{%d,%d,%d,%d,%d,%d,%d},\n", kFirst + static_cast<int>(i), g.left, g.top, g.w,
                 g.h, g.ax, g.ay);
  }
  std::fprintf(out, "};\n");
}

void WriteCpp(std::FILE* out, const char* fontPath, const stbtt_fontinfo& info, float scale,
              const Atlas& atlas) {
  int ascent = 0, descent = 0, lineGap = 0;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
  std::fprintf(out, "// Written by tools/fontbake from %s; do not edit.\n", fontPath);
  std::fprintf(out,
               "#include \"engine/gfx/FontAtlas.h\"\n\nnamespace engine::gfx {\nnamespace {\n");
  // The outlines of the drawn glyphs, one after the other.
  const GlyphCode code = Encode(atlas);
  WriteBytes(out, "kOps", code.ops);
  WriteBytes(out, "kLow", code.low);
  WriteBytes(out, "kHigh", code.high);
  WriteAdvances(out, atlas);
  WritePlaces(out, atlas);
  std::size_t points = 0;
  for (const Glyph& g : atlas.glyphs) points += g.outline.size();
  std::fprintf(out,
               "// What the game reads out of the above when it starts.\n"
               "BakedGlyph glyphs[%zu];\nGlyphOutline outlines[%zu];\nGlyphPoint points[%zu];\n",
               atlas.glyphs.size(), atlas.glyphs.size(), points);
  std::fprintf(out, "}  // namespace\n\n");
  std::fprintf(out,
               "const BakedFont& DefaultFont() {\n  static const BakedFont font = WithGlyphs("
               "{%d, %d, %.9gf, %.4ff, %.4ff, %.4ff, %.4ff, %.4ff, %.4ff, %d, %d, \"%s\"}, "
               "{kAdvances, kPlaces, {kOps, kLow, kHigh}, glyphs, outlines, points});\n"
               "  return font;\n}\n\n"
               "}  // namespace engine::gfx\n",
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
