// GlyphCode: the compact form the game carries its glyph outlines in. tools/fontbake writes it and
// the font reads it back once, when the game starts (FontAtlas). The outlines are most of the
// font's download, so the form is the one that compresses best among the simple ones we tried:
//
//  - ops, one byte per point: Move, Line or Curve as in GlyphPoint, or CurveToMidpoint, a curve
//    that ends halfway between its control point and the next curve's control point (the on-curve
//    point TrueType leaves out between two control points and stb_truetype puts back, rounded
//    down). A zero byte ends the glyph.
//  - coordinates: a point's control point (a curve's), then its end (unless it is a midpoint),
//    x then y, each the difference from the coordinate read before it in the same glyph (from 0 at
//    a glyph's start), zigzag-coded (0, -1, 1, -2, ... as 0, 1, 2, 3, ...) into 16 bits whose low
//    bytes make one stream and high bytes another. Most differences are small, so the stream of
//    high bytes is nearly all zeros.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/gfx/GlyphField.h"

namespace engine::gfx {

enum GlyphOp : std::uint8_t {
  kGlyphEnd = 0,
  kGlyphMove = GlyphPoint::Move,
  kGlyphLine = GlyphPoint::Line,
  kGlyphCurve = GlyphPoint::Curve,
  kGlyphCurveToMidpoint = 4,
};

// Where TrueType's left-out point between control points a and b lies, as stb_truetype puts it.
inline std::int16_t GlyphMidpoint(std::int16_t a, std::int16_t b) {
  return static_cast<std::int16_t>((a + b) >> 1);
}

// Reads glyphs from the three streams, one after the other.
class GlyphCodeReader {
 public:
  GlyphCodeReader(const std::uint8_t* ops, const std::uint8_t* low, const std::uint8_t* high)
      : ops_(ops), low_(low), high_(high) {}

  // Writes the next glyph's points from out on; returns how many.
  std::size_t ReadGlyph(GlyphPoint* out) {
    x_ = y_ = 0;
    std::size_t n = 0;
    bool midpoint = false;  // the point before ends halfway to this one's control point
    for (std::uint8_t op = *ops_++; op != kGlyphEnd; op = *ops_++, ++n) {
      GlyphPoint& p = out[n];
      p = {};
      p.kind = op == kGlyphCurveToMidpoint ? GlyphPoint::Curve : static_cast<GlyphPoint::Kind>(op);
      if (p.kind == GlyphPoint::Curve) {
        ReadPair(p.cx, p.cy);
        if (midpoint) {
          GlyphPoint& before = out[n - 1];
          before.x = GlyphMidpoint(before.cx, p.cx);
          before.y = GlyphMidpoint(before.cy, p.cy);
        }
      }
      midpoint = op == kGlyphCurveToMidpoint;
      if (!midpoint) ReadPair(p.x, p.y);
    }
    return n;
  }

 private:
  void ReadPair(std::int16_t& x, std::int16_t& y) {
    x = x_ = static_cast<std::int16_t>(x_ + ReadDifference());
    y = y_ = static_cast<std::int16_t>(y_ + ReadDifference());
  }
  int ReadDifference() {
    const unsigned zigzag = static_cast<unsigned>(*low_++) | static_cast<unsigned>(*high_++) << 8;
    return static_cast<int>(zigzag >> 1) ^ -static_cast<int>(zigzag & 1);
  }

  const std::uint8_t* ops_;
  const std::uint8_t* low_;
  const std::uint8_t* high_;
  std::int16_t x_ = 0, y_ = 0;
};

}  // namespace engine::gfx
