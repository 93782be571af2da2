#include "engine/render/RibbonTrail.h"

#include <algorithm>

#include "engine/platform/World.h"
#include "engine/scene/Transform.h"

namespace engine {

namespace {
double Now() { return World::Current().time().time(); }
}  // namespace

RibbonTrail::RibbonTrail(std::size_t capacity) : ring_(std::max<std::size_t>(capacity, 2)) {}

void RibbonTrail::Clear() {
  head_ = 0;
  count_ = 0;
}

void RibbonTrail::Update() {
  const double now = Now();
  DropOlderThan(now);
  if (!emitting_) return;
  const Vec3 p = transform().position();
  if (count_ > 0 && glm::distance(point(count_ - 1).position, p) < minVertexDistance_) return;
  Record(p, now);
}

void RibbonTrail::Record(const Vec3& position, double now) {
  if (count_ == ring_.size()) {
    head_ = (head_ + 1) % ring_.size();  // the oldest gives way
    --count_;
  }
  ring_[(head_ + count_) % ring_.size()] = {position, now};
  ++count_;
}

void RibbonTrail::DropOlderThan(double now) {
  while (count_ > 0 && now - ring_[head_].birthTime >= static_cast<double>(time_)) {
    head_ = (head_ + 1) % ring_.size();
    --count_;
  }
}

float RibbonTrail::PointAge(std::size_t i) const {
  return static_cast<float>(Now() - point(i).birthTime);
}

float RibbonTrail::PointLength(std::size_t i) const {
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
