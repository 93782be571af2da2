// TrailStrip: the triangles of a ribbon trail — a camera-facing strip through the trail's points,
// smoothed between them. GL-free, so tests can check the strip without a context.
//
// - Between two knots the centre line follows a centripetal Catmull-Rom curve (no loops or
//   overshoot where the knots are unevenly spaced), cut finer where the line bends: a trail whose
//   head moved far in a frame still reads as a curve, and a straight one costs no extra vertices.
// - The strip's side is perpendicular to the line and to the view. It is kept continuous: where it
//   would turn over from one sample to the next (the line swinging through the view direction) it
//   is flipped back, and where the line points straight at the eye the last side is kept, so the
//   strip never twists into crossed quads.
// - Colour and width are blended between knots; the knots carry the fade and the taper.
#pragma once

#include <span>
#include <vector>

#include "engine/math/Math.h"

namespace engine::gfx {

struct TrailKnot {
  Vec3 position;  // world
  Vec4 color;     // straight (not premultiplied) alpha
  float width = 0.f;
};

struct TrailVertex {
  Vec3 position;
  Vec4 color;
};

class TrailStripBuilder {
 public:
  // Largest bend, in degrees, of the centre line from one sample to the next before a segment is
  // cut finer, and the most pieces one segment is cut into.
  static constexpr float kMaxBendDegrees = 8.f;
  static constexpr int kMaxPieces = 12;

  // Room for a few long trails up front, so the first frames that draw them do not grow it.
  TrailStripBuilder() {
    knots_.reserve(512);
    samples_.reserve(2048);
  }

  // Appends the strip through knots (head first, then towards the tail) to out as a triangle list,
  // six vertices a piece. fallbackSide is the side used when no other can be found (the camera's
  // right, say). Fewer than two distinct knots draw nothing. Allocates only while its scratch and
  // out grow past what earlier frames needed.
  void Build(std::span<const TrailKnot> knots, const Vec3& eye, const Vec3& fallbackSide,
             std::vector<TrailVertex>& out);

 private:
  void DropRepeatedKnots(std::span<const TrailKnot> knots);
  // The smoothed centre line through knots_ into samples_.
  void SampleCentreLine();
  void AppendStrip(const Vec3& eye, const Vec3& fallbackSide, std::vector<TrailVertex>& out) const;

  std::vector<TrailKnot> knots_;    // the input without repeated positions
  std::vector<TrailKnot> samples_;  // points of the smoothed centre line
};

}  // namespace engine::gfx
