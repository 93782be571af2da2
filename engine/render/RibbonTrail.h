// RibbonTrail: a ribbon left behind a moving object. Each frame (on game time) it records its
// object's position as a new point when the object has moved far enough, and drops points older
// than time. Its owner may also record points the object passed through between two frames
// (AddPoint), when it knows the path: a fast object then still leaves a smooth ribbon. The renderer
// draws a strip from the object's current position through the points, newest to oldest.
//
// Points are kept in the trail's space: world space (a wake that stays where the object passed),
// or the space of the object's parent, so the whole ribbon travels with the parent (a ribbon wound
// around a moving body).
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
#include "engine/render/RenderLists.h"
#include "engine/scene/Component.h"

namespace engine {

class RibbonTrail : public Component {
  PRISMHOP_COMPONENT(RibbonTrail, Component);

 public:
  struct Point {
    Vec3 position;     // in the trail's space
    double birthTime;  // game time when recorded
  };

  enum class Space {
    World,   // points stay where they were recorded
    Parent,  // points are kept relative to the object's parent (world space when it has none)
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
  Space space() const { return space_; }
  // Points of one space mean nothing in another: a change of space drops them.
  void SetSpace(Space s);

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

  // Records a point the object passed through since the last frame: worldPosition, born at
  // birthTime (game time; clamped between the newest point's birth and now, so births never run
  // backwards). Points are given oldest first. The frame's own recording rules apply: nothing while
  // not emitting, nothing closer than minVertexDistance to the newest point.
  void AddPoint(const Vec3& worldPosition, double birthTime);

  std::size_t capacity() const { return ring_.size(); }
  std::size_t pointCount() const { return count_; }
  // Point i: 0 is the oldest, pointCount() - 1 the newest.
  const Point& point(std::size_t i) const { return ring_[(head_ + i) % ring_.size()]; }
  // From the trail's space to world space, at the parent's current placement.
  Mat4 SpaceToWorld() const;
  // World position of point i.
  Vec3 PointPosition(std::size_t i) const;
  // Seconds since point i was recorded, at the current game time.
  float PointAge(std::size_t i) const;
  // u along the trail (0 newest .. 1 oldest) of point i.
  float PointLength(std::size_t i) const;
  Color PointColor(std::size_t i) const;
  float PointWidth(std::size_t i) const;

  // A fresh (or re-enabled) trail starts empty, so it never streaks from where it was last seen.
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  const Transform* SpaceTransform() const;
  Vec3 ToSpace(const Vec3& world) const;
  void TryRecord(const Vec3& position, double birthTime);
  void Record(const Vec3& position, double birthTime);
  void DropOlderThan(double now);

  float time_ = 1.f;
  float startWidth_ = 0.2f;
  float endWidth_ = 0.f;
  float minVertexDistance_ = 0.05f;
  Space space_ = Space::World;
  Color startColor_ = Color::White();
  Gradient overLifetime_;
  Gradient overLength_;
  bool emitting_ = true;
  std::vector<Point> ring_;
  std::size_t head_ = 0;  // index of the oldest point
  std::size_t count_ = 0;
  RenderListSeat<RibbonTrail> seat_;
};

}  // namespace engine
