// ParticleEmitter: a burst or a stream of small sprites (splashes, fountains, explosions, speed
// lines), simulated on the CPU each frame and handed to the renderer as a list of live particles.
//
// Particles start inside the emitter's shape — a ball (flying outwards) or a cone opening along the
// object's local +y (a disc of the shape radius at its base) — with a start colour, size, speed and
// lifetime drawn from their ranges, then fly straight, pulled down by gravity, until their lifetime
// is over. They live in a pool of fixed capacity reserved up front: emitting past it drops the
// extra particles, and simulation never allocates.
//
// In World space particles keep their world positions when the emitter moves; in Local space they
// are carried along with it (positions are then relative to the emitter's transform). Simulation
// runs on game time unless useUnscaledTime is set. Random draws come from the World's seeded
// effects generator (services().effectsRandom()), so runs replay exactly and emitting particles
// never shifts the game's own draws. Deactivating the object clears the
// particles; on activation the emitter fires burstOnEnable particles.
//
// A particle's colour and size follow from its age alone, and only a drawn frame looks at them:
// a simulation step leaves them owed, and reading the particles settles what is owed (the headless
// runs of the difficulty report never read them, and the colour curve was a good part of their
// frame). Changing the curve or the end size first settles what is owed under the old ones, so the
// values read are the ones the step would have written.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/math/Math.h"
#include "engine/render/ColorRange.h"
#include "engine/render/FloatRange.h"
#include "engine/render/Gradient.h"
#include "engine/render/RenderLists.h"
#include "engine/scene/Component.h"

namespace engine {

enum class ParticleShape { Sphere, Cone };
enum class SimulationSpace { Local, World };

class ParticleEmitter : public Component {
  PRISMHOP_COMPONENT(ParticleEmitter, Component);

 public:
  // Gravity at gravityModifier 1, world units per second squared, downwards (world -y).
  static constexpr float kGravity = 9.81f;

  struct Particle {
    Vec3 position;  // world, or local to the emitter in Local space
    Vec3 velocity;  // world units per second, in the same space
    Color startColor;
    Color color;  // startColor x colorOverLifetime at the current age
    float startSize;
    float size;      // world units across
    float age;       // seconds
    float lifetime;  // seconds
  };

  explicit ParticleEmitter(std::size_t capacity = 1000);

  ColorRange startColor() const { return startColor_; }
  void SetStartColor(const ColorRange& c) { startColor_ = c; }
  FloatRange startSize() const { return startSize_; }
  void SetStartSize(const FloatRange& r) { startSize_ = r; }
  FloatRange startSpeed() const { return startSpeed_; }
  void SetStartSpeed(const FloatRange& r) { startSpeed_ = r; }
  FloatRange startLifetime() const { return startLifetime_; }
  void SetStartLifetime(const FloatRange& r) { startLifetime_ = r; }
  // Multiple of kGravity; 0 floats, negative rises.
  float gravityModifier() const { return gravityModifier_; }
  void SetGravityModifier(float g) { gravityModifier_ = g; }
  const Gradient& colorOverLifetime() const { return colorOverLifetime_; }
  void SetColorOverLifetime(const Gradient& g) {
    SettleLooks();
    colorOverLifetime_ = g;
  }
  // Size at the end of a particle's life as a fraction of its start size (linear in between).
  float endSizeFactor() const { return endSizeFactor_; }
  void SetEndSizeFactor(float f) {
    SettleLooks();
    endSizeFactor_ = f;
  }

  ParticleShape shape() const { return shape_; }
  void SetShape(ParticleShape s) { shape_ = s; }
  // Sphere: radius of the ball; Cone: radius of the base disc. World units.
  float shapeRadius() const { return shapeRadius_; }
  void SetShapeRadius(float r) { shapeRadius_ = r; }
  // Cone: angle between the cone's axis and its side, degrees.
  float coneAngle() const { return coneAngle_; }
  void SetConeAngle(float degrees) { coneAngle_ = degrees; }

  SimulationSpace simulationSpace() const { return space_; }
  void SetSimulationSpace(SimulationSpace s) { space_ = s; }
  bool useUnscaledTime() const { return useUnscaledTime_; }
  void SetUseUnscaledTime(bool on) { useUnscaledTime_ = on; }

  // Continuous emission, particles per second, while emitting() is on.
  float rateOverTime() const { return rateOverTime_; }
  void SetRateOverTime(float rate) { rateOverTime_ = rate; }
  bool emitting() const { return emitting_; }
  void SetEmitting(bool on) { emitting_ = on; }
  // Particles fired each time the emitter becomes live.
  int burstOnEnable() const { return burstOnEnable_; }
  void SetBurstOnEnable(int n) { burstOnEnable_ = n; }

  // Emits n particles from the shape at the emitter's position, or with the shape moved to a world
  // position. Returns how many were emitted (fewer when the pool is full).
  int Emit(int n);
  int Emit(int n, const Vec3& worldPosition);
  // Removes every live particle.
  void Clear();

  std::size_t capacity() const { return capacity_; }
  // Changes the pool size; drops the live particles (call it while setting the emitter up).
  void SetCapacity(std::size_t capacity);
  // The live particles, in no particular order.
  const std::vector<Particle>& particles() const {
    SettleLooks();
    return particles_;
  }
  std::size_t particleCount() const { return particles_.size(); }
  Vec3 WorldPosition(const Particle& p) const;

  // Ages and moves the particles by dt seconds, removes the expired ones, then runs the continuous
  // emission for that time. Update calls it with the frame's time.
  void Simulate(float dt);

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  int EmitAt(int n, const Vec3& worldCenter);
  // Works out the colour and size owed by the last simulation step.
  void SettleLooks() const;

  ColorRange startColor_;
  FloatRange startSize_{0.2f};
  FloatRange startSpeed_{5.f};
  FloatRange startLifetime_{1.f};
  float gravityModifier_ = 0.f;
  Gradient colorOverLifetime_;
  float endSizeFactor_ = 1.f;
  ParticleShape shape_ = ParticleShape::Sphere;
  float shapeRadius_ = 0.f;
  float coneAngle_ = 25.f;
  SimulationSpace space_ = SimulationSpace::World;
  bool useUnscaledTime_ = false;
  float rateOverTime_ = 0.f;
  bool emitting_ = true;
  int burstOnEnable_ = 0;
  float emitDebt_ = 0.f;  // fraction of a particle owed by the continuous emission

  std::size_t capacity_;
  // Mutable for the colour and size that reading them settles (see the top of the file).
  mutable std::vector<Particle> particles_;
  // particles_[0, owedLooks_) were moved by the last step and have not had their colour and size
  // worked out since; the ones emitted after the step start with their start values.
  mutable std::size_t owedLooks_ = 0;
  RenderListSeat<ParticleEmitter> seat_;
};

}  // namespace engine
