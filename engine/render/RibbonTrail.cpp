/*
 * Records a moving object's path in a ring of points and computes each point's place, age, colour
 * and width on demand. Update first drops expired points, then offers the current position;
 * AddPoint takes the same path through TryRecord into Record. Expiry looks only at the oldest
 * point, so births must ascend from head_.
 */
#include "engine/render/RibbonTrail.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/render/RenderLists.h"
#include "engine/scene/Transform.h"

namespace engine {

namespace {
double Now() {
  return World::Current().time().time();
}
}  // namespace

// The minimum of 2 keeps the modulo by ring_.size() defined even for a capacity of 0.
RibbonTrail::RibbonTrail(std::size_t capacity) : ring_(std::max<std::size_t>(capacity, 2)) {}

void RibbonTrail::Clear() {
  head_ = 0;
  count_ = 0;
}

void RibbonTrail::SetSpace(Space s) {
  if (s == space_) return;
  space_ = s;
  Clear();
}

void RibbonTrail::OnEnable() {
  Clear();
  RenderLists::Current().ribbonTrails.Add(*this);
}

void RibbonTrail::OnDisable() {
  RenderLists::Current().ribbonTrails.Remove(*this);
}

void RibbonTrail::Update() {
  const double now = Now();
  DropOlderThan(now);
  if (!emitting_) return;
  TryRecord(transform().position(), now);
}

void RibbonTrail::AddPoint(const Vec3& worldPosition, double birthTime) {
  if (!emitting_) return;
  const double now = Now();
  // With the newest point born at 5.0 and now at 5.2, a birthTime of 4.9 becomes 5.0 and 6.0
  // becomes 5.2.
  double birth = std::min(birthTime, now);
  if (count_ > 0) birth = std::max(birth, point(count_ - 1).birthTime);
  TryRecord(worldPosition, birth);
}

const Transform* RibbonTrail::SpaceTransform() const {
  return space_ == Space::Parent ? transform().parent() : nullptr;
}

Mat4 RibbonTrail::SpaceToWorld() const {
  const Transform* s = SpaceTransform();
  return s ? s->localToWorldMatrix() : Mat4(1.f);
}

Vec3 RibbonTrail::ToSpace(const Vec3& world) const {
  const Transform* s = SpaceTransform();
  return s ? s->InverseTransformPoint(world) : world;
}

Vec3 RibbonTrail::PointPosition(std::size_t i) const {
  const Transform* s = SpaceTransform();
  return s ? s->TransformPoint(point(i).position) : point(i).position;
}

void RibbonTrail::TryRecord(const Vec3& worldPosition, double birthTime) {
  // The distance is measured in world units whatever the space.
  if (count_ > 0 && glm::distance(PointPosition(count_ - 1), worldPosition) < minVertexDistance_)
    return;
  Record(ToSpace(worldPosition), birthTime);
}

void RibbonTrail::Record(const Vec3& position, double birthTime) {
  if (count_ == ring_.size()) {
    head_ = (head_ + 1) % ring_.size();  // the oldest gives way
    --count_;
  }
  // With 4 slots, head_ 3 and count_ 2, the new point lands in slot (3 + 2) % 4 = 1.
  ring_[(head_ + count_) % ring_.size()] = {position, birthTime};
  ++count_;
}

void RibbonTrail::DropOlderThan(double now) {
  // The comparison includes equality, so a time_ of 0 drops even a point born at now.
  while (count_ > 0 && now - ring_[head_].birthTime >= static_cast<double>(time_)) {
    head_ = (head_ + 1) % ring_.size();
    --count_;
  }
}

float RibbonTrail::PointAge(std::size_t i) const {
  return static_cast<float>(Now() - point(i).birthTime);
}

float RibbonTrail::PointLength(std::size_t i) const {
  // With 3 points, indices 0, 1 and 2 give 1, 0.5 and 0; a single point would divide by zero
  // below.
  if (count_ < 2) return 0.f;
  return static_cast<float>(count_ - 1 - i) / static_cast<float>(count_ - 1);
}

Color RibbonTrail::PointColor(std::size_t i) const {
  const float life = time_ > 0.f ? PointAge(i) / time_ : 1.f;
  const Color a = overLifetime_.Evaluate(life);
  const Color b = overLength_.Evaluate(PointLength(i));
  return {startColor_.r * a.r * b.r, startColor_.g * a.g * b.g, startColor_.b * a.b * b.b,
          startColor_.a * a.a * b.a};
}

float RibbonTrail::PointWidth(std::size_t i) const {
  return startWidth_ + (endWidth_ - startWidth_) * PointLength(i);
}

}  // namespace engine
