/*
 * Runs a pool of particles from emission to expiry. Update picks the clock and calls Simulate,
 * which ages, moves and removes particles before adding the new ones the rate calls for. Simulate
 * leaves colours and sizes stale and records in owedLooks_ how many leading particles are
 * affected; SettleLooks brings those up to date when they are read. Code that empties or reorders
 * the pool must keep that count within its size.
 */
#include "engine/render/ParticleEmitter.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/render/RenderLists.h"
#include "engine/scene/Transform.h"
#include "engine/services/Random.h"
#include "engine/services/Services.h"

namespace engine {

ParticleEmitter::ParticleEmitter(std::size_t capacity) : capacity_(capacity) {
  particles_.reserve(capacity_);
}

void ParticleEmitter::SetCapacity(std::size_t capacity) {
  capacity_ = capacity;
  // shrink_to_fit is only a request; a fresh vector gives exactly the reserved size.
  std::vector<Particle> fresh;
  fresh.reserve(capacity_);
  particles_.swap(fresh);
  // The pool is now empty, so a leftover count would send SettleLooks past its end.
  owedLooks_ = 0;
}

void ParticleEmitter::Clear() {
  particles_.clear();
  owedLooks_ = 0;
  emitDebt_ = 0.f;
}

int ParticleEmitter::Emit(int n) {
  return EmitAt(n, transform().position());
}

int ParticleEmitter::Emit(int n, const Vec3& worldPosition) {
  return EmitAt(n, worldPosition);
}

int ParticleEmitter::EmitAt(int n, const Vec3& worldCenter) {
  if (n <= 0) return 0;
  // Unsigned subtraction: it relies on the pool never holding more than capacity_.
  const std::size_t room = capacity_ - particles_.size();
  const int count = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(n), room));
  const Transform& t = transform();
  const bool local = space_ == SimulationSpace::Local;
  // Shape offsets and directions are in the emitter's orientation; in Local space they stay in its
  // frame, in World space they are turned into world axes now.
  const Quat turn = local ? Quat(1.f, 0.f, 0.f, 0.f) : t.rotation();
  // The centre always arrives in world space, so Local space has to bring it into the emitter's
  // frame.
  const Vec3 center = local ? t.InverseTransformPoint(worldCenter) : worldCenter;
  // Stops short of 90 degrees, where the tangent grows without bound.
  const float coneTan = std::tan(glm::radians(std::clamp(coneAngle_, 0.f, 89.f)));
  Random& random = World::Current().services().effectsRandom();
  for (int i = 0; i < count; ++i) {
    Vec3 offset, direction;
    if (shape_ == ParticleShape::Sphere) {
      direction = random.OnUnitSphere();
      // The cube root spreads evenly drawn values evenly through the ball's volume: 0.125 gives
      // half the radius, which encloses an eighth of the volume.
      offset = direction * (shapeRadius_ * std::cbrt(random.Value()));
    } else {
      const Vec2 d = random.InsideUnitCircle();
      offset = Vec3(d.x, 0.f, d.y) * shapeRadius_;
      // Directions lean outwards with distance from the axis: straight up at the centre, by the
      // full cone angle at the rim.
      direction = glm::normalize(Vec3(d.x * coneTan, 1.f, d.y * coneTan));
    }
    Particle p{};
    p.position = center + turn * offset;
    p.velocity = turn * direction * startSpeed_.Evaluate(random.Value());
    p.startColor = startColor_.Evaluate(random.Value());
    p.color = p.startColor;
    p.startSize = startSize_.Evaluate(random.Value());
    p.size = p.startSize;
    p.age = 0.f;
    // The floor keeps the lifetime above zero, as SettleLooks divides by it.
    p.lifetime = std::max(startLifetime_.Evaluate(random.Value()), 1e-4f);
    particles_.push_back(p);
  }
  return count;
}

Vec3 ParticleEmitter::WorldPosition(const Particle& p) const {
  return space_ == SimulationSpace::Local ? transform().TransformPoint(p.position) : p.position;
}

void ParticleEmitter::Simulate(float dt) {
  if (dt > 0.f) {
    Vec3 gravity(0.f, -kGravity * gravityModifier_, 0.f);
    // Local velocities are in the emitter's axes, so world down is turned into them and particles
    // still fall downwards under a tilted emitter.
    if (space_ == SimulationSpace::Local) gravity = glm::inverse(transform().rotation()) * gravity;
    for (std::size_t i = 0; i < particles_.size();) {
      Particle& p = particles_[i];
      p.age += dt;
      if (p.age >= p.lifetime) {
        p = particles_.back();  // order does not matter: swap the last one in
        particles_.pop_back();
        // Index i stays put so that the particle just swapped in is aged this step too.
        continue;
      }
      p.velocity += gravity * dt;
      p.position += p.velocity * dt;
      ++i;
    }
    // Set before the emission below, so new particles land after the owed range and keep their
    // start looks.
    owedLooks_ = particles_.size();
  }
  if (emitting_ && rateOverTime_ > 0.f && dt > 0.f) {
    emitDebt_ += rateOverTime_ * dt;
    // Whole particles go out and the fraction waits: at 30 per second and steps of 0.05 s, the
    // debt of 1.5 emits 1, then 0.5 + 1.5 emits 2. Particles dropped by a full pool are not owed
    // again.
    const float whole = std::floor(emitDebt_);
    emitDebt_ -= whole;
    Emit(static_cast<int>(whole));
  }
}

void ParticleEmitter::SettleLooks() const {
  for (std::size_t i = 0; i < owedLooks_; ++i) {
    Particle& p = particles_[i];
    const float life = p.age / p.lifetime;
    const Color k = colorOverLifetime_.Evaluate(life);
    p.color = {p.startColor.r * k.r, p.startColor.g * k.g, p.startColor.b * k.b,
               p.startColor.a * k.a};
    // With an end factor of 0.5, a particle halfway through its life has 0.75 of its start size.
    p.size = p.startSize * (1.f + (endSizeFactor_ - 1.f) * life);
  }
  owedLooks_ = 0;
}

void ParticleEmitter::OnEnable() {
  RenderLists::Current().particleEmitters.Add(*this);
  if (burstOnEnable_ > 0) Emit(burstOnEnable_);
}

void ParticleEmitter::OnDisable() {
  RenderLists::Current().particleEmitters.Remove(*this);
  Clear();
}

void ParticleEmitter::Update() {
  const Time& time = World::Current().time();
  Simulate(useUnscaledTime_ ? time.unscaledDeltaTime() : time.deltaTime());
}

}  // namespace engine
