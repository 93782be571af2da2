// RibbonTrail: a ribbon left behind a moving object. Each frame (on game time) it records its
// object's world position as a new point when the object has moved far enough, and drops points
// older than time. The renderer draws a strip from the object's current position through the points,
// newest to oldest.
//
// Colour of a point = startColor x colorOverLifetime(age / time) x colorOverLength(u), where u runs
// from 0 at the newest point to 1 at the oldest. Width = startWidth .. endWidth over u. Points live
// in a ring of fixed capacity: when it is full the oldest point gives way, and recording never
// allocates.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/math/Math.h"
#include "engine/render/Gradient.h"
#include "engine/scene/Component.h"

namespace engine {

class RibbonTrail : public Component {
 public:
  struct Point {
    Vec3 position;
    double birthTime;  // game time when recorded
  };

  explicit RibbonTrail(std::size_t capacity = 256);

  // Seconds a point lives.
  float time() const { return time_; }
  void SetTime(float seconds) { time_ = seconds; }
  float startWidth() const { return startWidth_; }
  void SetStartWidth(float w) { startWidth_ = w; }
  float endWidth() const { return endWidth_; }
  void SetEndWidth(float w) { endWidth_ = w; }
  // Smallest move, in world units, that records a new point.
  float minVertexDistance() const { return minVertexDistance_; }
  void SetMinVertexDistance(float d) { minVertexDistance_ = d; }

  Color startColor() const { return startColor_; }
  void SetStartColor(const Color& c) { startColor_ = c; }
  const Gradient& colorOverLifetime() const { return overLifetime_; }
  void SetColorOverLifetime(const Gradient& g) { overLifetime_ = g; }
  const Gradient& colorOverLength() const { return overLength_; }
  void SetColorOverLength(const Gradient& g) { overLength_ = g; }

  // While off, no new points are recorded; the existing ones still age and vanish.
  bool emitting() const { return emitting_; }
  void SetEmitting(bool on) { emitting_ = on; }
  // Drops every point at once.
  void Clear();

  std::size_t capacity() const { return ring_.size(); }
  std::size_t pointCount() const { return count_; }
  // Point i: 0 is the oldest, pointCount() - 1 the newest.
  const Point& point(std::size_t i) const { return ring_[(head_ + i) % ring_.size()]; }
  // Seconds since point i was recorded, at the current game time.
  float PointAge(std::size_t i) const;
  // u along the trail (0 newest .. 1 oldest) of point i.
  float PointLength(std::size_t i) const;
  Color PointColor(std::size_t i) const;
  float PointWidth(std::size_t i) const;

  // A fresh (or re-enabled) trail starts empty, so it never streaks from where it was last seen.
  void OnEnable() override { Clear(); }
  void Update() override;

 private:
  void Record(const Vec3& position, double now);
  void DropOlderThan(double now);

  float time_ = 1.f;
  float startWidth_ = 0.2f;
  float endWidth_ = 0.f;
  float minVertexDistance_ = 0.05f;
  Color startColor_ = Color::White();
  Gradient overLifetime_;
  Gradient overLength_;
  bool emitting_ = true;
  std::vector<Point> ring_;
  std::size_t head_ = 0;  // index of the oldest point
  std::size_t count_ = 0;
};

}  // namespace engine
