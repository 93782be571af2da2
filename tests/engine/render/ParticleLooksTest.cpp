// A particle's colour and size are only worked out when something reads them; what is read must
// be what the simulation step would have written at once, whatever changed in between.
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/Gradient.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/scene/GameObject.h"
#include "support/WorldFixture.h"

namespace {

using namespace engine;

const Color kRed{1.f, 0.f, 0.f, 1.f};
const Color kBlue{0.f, 0.f, 1.f, 1.f};

class ParticleLooksTest : public engine::testing::WorldFixture {
 protected:
  ParticleEmitter& MakeEmitter() {
    ParticleEmitter* e = GameObject::Create("sparks").AddComponent<ParticleEmitter>(64);
    e->SetStartLifetime({0.5f, 1.f});
    e->SetStartSize({0.2f, 0.4f});
    e->SetStartColor(ColorRange(kRed.WithAlpha(0.5f), kRed));
    e->SetColorOverLifetime(Gradient({{kRed, 0.f}, {kBlue, 1.f}}, {{1.f, 0.f}, {0.f, 1.f}}));
    e->SetEndSizeFactor(3.f);
    return *e;
  }
  // What a step leaves on a particle of that age under that curve and end size.
  static void ExpectLooks(const ParticleEmitter::Particle& p, const Gradient& curve,
                          float endSize) {
    const float life = p.age / p.lifetime;
    const Color k = curve.Evaluate(life);
    EXPECT_EQ(p.color.r, p.startColor.r * k.r);
    EXPECT_EQ(p.color.b, p.startColor.b * k.b);
    EXPECT_EQ(p.color.a, p.startColor.a * k.a);
    EXPECT_EQ(p.size, p.startSize * (1.f + (endSize - 1.f) * life));
  }
};

TEST_F(ParticleLooksTest, ReadLooksAreThoseOfTheLastStepUnderTheCurveItHad) {
  ParticleEmitter& e = MakeEmitter();
  const Gradient stepped = e.colorOverLifetime();
  e.Emit(20);
  Step(12);
  // Changed after the step: what is read is still the step's.
  e.SetColorOverLifetime(Gradient::Constant(kBlue));
  e.SetEndSizeFactor(0.5f);
  ASSERT_EQ(e.particleCount(), 20u);
  for (const auto& p : e.particles()) ExpectLooks(p, stepped, 3.f);

  // The next step uses the new ones; particles emitted after it keep their start looks.
  Step();
  e.Emit(5);
  const std::vector<ParticleEmitter::Particle> read = e.particles();
  ASSERT_EQ(read.size(), 25u);
  for (std::size_t i = 0; i < 20; ++i) ExpectLooks(read[i], Gradient::Constant(kBlue), 0.5f);
  for (std::size_t i = 20; i < 25; ++i) {
    EXPECT_EQ(read[i].color, read[i].startColor);
    EXPECT_EQ(read[i].size, read[i].startSize);
  }
}

}  // namespace
