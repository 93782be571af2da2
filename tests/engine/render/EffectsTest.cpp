#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/World.h"
#include "engine/render/Fog.h"
#include "engine/render/Gradient.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/RibbonTrail.h"
#include "engine/scene/GameObject.h"
#include "support/WorldFixture.h"

namespace {

using namespace engine;

const Color kRed{1.f, 0.f, 0.f, 1.f};
const Color kBlue{0.f, 0.f, 1.f, 1.f};

TEST(GradientTest, EvaluatesKeysBlendsBetweenThemAndHoldsPastTheEnds) {
  // Keys given out of order, colour and alpha keys at different times.
  const Gradient g({{kBlue, 0.8f}, {kRed, 0.2f}}, {{1.f, 0.f}, {0.f, 1.f}});
  struct Case {
    float t;
    Color expected;
  };
  const std::vector<Case> cases = {
      {-1.f, {1.f, 0.f, 0.f, 1.f}},  // clamped to 0: before the first colour key
      {0.2f, {1.f, 0.f, 0.f, 0.8f}}, {0.5f, {0.5f, 0.f, 0.5f, 0.5f}},
      {0.8f, {0.f, 0.f, 1.f, 0.2f}}, {2.f, {0.f, 0.f, 1.f, 0.f}},
  };
  for (const Case& c : cases) {
    const Color v = g.Evaluate(c.t);
    EXPECT_NEAR(v.r, c.expected.r, 1e-5f) << c.t;
    EXPECT_NEAR(v.b, c.expected.b, 1e-5f) << c.t;
    EXPECT_NEAR(v.a, c.expected.a, 1e-5f) << c.t;
  }
  EXPECT_EQ(Gradient().Evaluate(0.3f), Color::White());
  EXPECT_EQ(Gradient::Constant(kBlue.WithAlpha(0.5f)).Evaluate(0.9f), kBlue.WithAlpha(0.5f));
}

class TrailTest : public engine::testing::WorldFixture {
 protected:
  RibbonTrail& MakeTrail(std::size_t capacity = 256) {
    GameObject& g = GameObject::Create("trail");
    RibbonTrail* t = g.AddComponent<RibbonTrail>(capacity);
    t->SetTime(0.5f);
    t->SetMinVertexDistance(0.1f);
    return *t;
  }
};

TEST_F(TrailTest, RecordsMovedPositionsAgesThemAndDropsThemAfterItsTime) {
  RibbonTrail& trail = MakeTrail();
  trail.SetTime(0.51f);  // off the 1/60 s frame grid, so no point dies exactly on a frame
  Transform& t = trail.transform();
  for (int i = 0; i < 10; ++i) {
    t.SetPosition({0.f, 0.f, static_cast<float>(i)});
    Step();
  }
  ASSERT_EQ(trail.pointCount(), 10u);
  EXPECT_EQ(trail.point(0).position, Vec3(0.f, 0.f, 0.f));
  EXPECT_EQ(trail.point(9).position, Vec3(0.f, 0.f, 9.f));
  EXPECT_NEAR(trail.PointAge(0), 9.f / 60.f, 1e-5f);
  EXPECT_NEAR(trail.PointAge(9), 0.f, 1e-6f);

  Step();  // standing still records nothing new
  EXPECT_EQ(trail.pointCount(), 10u);
  // 22 frames after the first point was recorded it is older than 0.51 s; the second is not yet.
  Step(21);
  EXPECT_EQ(trail.pointCount(), 9u);
  EXPECT_EQ(trail.point(0).position.z, 1.f);

  trail.SetEmitting(false);
  t.SetPosition({5.f, 0.f, 0.f});
  Step();
  EXPECT_EQ(trail.point(trail.pointCount() - 1).position.z, 9.f) << "not emitting: no new points";
  world().time().SetTimeScale(0.f);
  Step(100);
  EXPECT_EQ(trail.pointCount(), 8u) << "frozen game time: the points do not age";
  world().time().SetTimeScale(1.f);
  Step(30);
  EXPECT_EQ(trail.pointCount(), 0u);
}

TEST_F(TrailTest, ColoursFadeWithAgeAndLengthAndTheRingKeepsTheNewestPoints) {
  RibbonTrail& trail = MakeTrail(4);
  // The combo trail's look: the ball's colour, alpha 1 -> 0 over lifetime and over length.
  const Gradient fade({{kBlue, 0.f}, {kBlue, 1.f}}, {{1.f, 0.f}, {0.f, 1.f}});
  trail.SetStartColor(kBlue);
  trail.SetColorOverLifetime(fade);
  trail.SetColorOverLength(fade);
  for (int i = 0; i < 6; ++i) {
    trail.transform().SetPosition({static_cast<float>(i), 0.f, 0.f});
    Step();
  }
  ASSERT_EQ(trail.pointCount(), 4u);
  EXPECT_EQ(trail.point(0).position.x, 2.f) << "the two oldest gave way";
  const Color newest = trail.PointColor(3);
  EXPECT_EQ(newest.b, 1.f);
  EXPECT_NEAR(newest.a, 1.f, 1e-6f);
  // The oldest is at the far end (length 1): fully faded, whatever its age.
  EXPECT_NEAR(trail.PointColor(0).a, 0.f, 1e-6f);
  // Point 2: one frame old (age 1/30 of its life) and a third along.
  EXPECT_NEAR(trail.PointColor(2).a, (1.f - 1.f / 30.f) * (1.f - 1.f / 3.f), 1e-4f);

  // Re-enabling starts a fresh ribbon.
  trail.gameObject().SetActive(false);
  trail.gameObject().SetActive(true);
  EXPECT_EQ(trail.pointCount(), 0u);
}

TEST_F(TrailTest, APointsSpaceDecidesWhetherTheRibbonTravelsWithTheParent) {
  struct Case {
    RibbonTrail::Space space;
    Vec3 shift;  // of every point's world position when the parent moves by (0, 0, 10)
  };
  for (const Case& c : {Case{RibbonTrail::Space::World, Vec3(0.f)},
                        Case{RibbonTrail::Space::Parent, Vec3(0.f, 0.f, 10.f)}}) {
    GameObject& body = GameObject::Create("body");
    body.transform().SetLocalScale(Vec3(2.f));
    RibbonTrail& trail = MakeTrail();
    trail.transform().SetParent(&body.transform(), false);
    trail.SetSpace(c.space);
    for (int i = 0; i < 3; ++i) {
      trail.transform().SetLocalPosition({static_cast<float>(i), 0.f, 0.f});
      Step();
    }
    ASSERT_EQ(trail.pointCount(), 3u);
    // 0.04 local is 0.08 world under the doubled scale: short of the 0.1 that records a point.
    trail.transform().SetLocalPosition({2.04f, 0.f, 0.f});
    Step();
    EXPECT_EQ(trail.pointCount(), 3u) << "the distance is in world units";

    body.transform().SetPosition({0.f, 0.f, 10.f});
    for (std::size_t i = 0; i < 3; ++i) {
      const Vec3 recorded(2.f * static_cast<float>(i), 0.f, 0.f);
      EXPECT_EQ(trail.PointPosition(i), recorded + c.shift);
      EXPECT_EQ(Vec3(trail.SpaceToWorld() * Vec4(trail.point(i).position, 1.f)),
                recorded + c.shift);
    }
  }
}

TEST_F(TrailTest, PointsAddedBetweenFramesKeepTheirTimesInOrder) {
  RibbonTrail& trail = MakeTrail();
  trail.transform().SetPosition({3.f, 0.f, 0.f});  // where the added path ends
  trail.SetEmitting(false);
  Step(10);
  trail.SetEmitting(true);
  const double now = world().time().time();
  trail.AddPoint({0.f, 0.f, 0.f}, now - 0.105);
  trail.AddPoint({1.f, 0.f, 0.f}, now - 0.05);
  trail.AddPoint({1.05f, 0.f, 0.f}, now - 0.04);  // closer than 0.1 to the last: not recorded
  trail.AddPoint({2.f, 0.f, 0.f}, now - 0.2);     // born before the newest: as old as it
  trail.AddPoint({3.f, 0.f, 0.f}, now + 1.0);     // not born yet: now
  ASSERT_EQ(trail.pointCount(), 4u);
  EXPECT_NEAR(trail.PointAge(0), 0.105f, 1e-6f);
  EXPECT_NEAR(trail.PointAge(1), 0.05f, 1e-6f);
  EXPECT_NEAR(trail.PointAge(2), 0.05f, 1e-6f);
  EXPECT_NEAR(trail.PointAge(3), 0.f, 1e-6f);

  trail.SetEmitting(false);
  trail.AddPoint({9.f, 0.f, 0.f}, now);
  EXPECT_EQ(trail.pointCount(), 4u) << "not emitting: nothing added";
  // The trail lives 0.5 s: the point born 0.105 s ago goes 0.395 s on, the others later.
  Step(23);
  EXPECT_EQ(trail.pointCount(), 4u);
  Step(1);
  EXPECT_EQ(trail.pointCount(), 3u);
}

class ParticleTest : public engine::testing::WorldFixture {
 protected:
  ParticleEmitter& MakeEmitter(std::size_t capacity) {
    GameObject& g = GameObject::Create("splash");
    g.transform().SetPosition({0.f, 5.f, 0.f});
    ParticleEmitter* e = g.AddComponent<ParticleEmitter>(capacity);
    e->SetStartLifetime(0.5f);
    e->SetStartSpeed(0.f);
    return *e;
  }
};

TEST_F(ParticleTest, PoolHasAFixedCapacityAndParticlesDieAtTheEndOfTheirLifetime) {
  ParticleEmitter& e = MakeEmitter(100);
  e.SetStartLifetime({0.25f, 0.5f});
  const ParticleEmitter::Particle* storage = e.particles().data();
  EXPECT_EQ(e.Emit(60), 60);
  EXPECT_EQ(e.Emit(60), 40) << "the pool holds at most its capacity";
  EXPECT_EQ(e.particleCount(), 100u);
  EXPECT_EQ(e.Emit(1), 0);
  EXPECT_EQ(e.particles().data(), storage) << "no reallocation";

  Step(14);  // 0.233 s: nobody is past the shortest lifetime yet
  EXPECT_EQ(e.particleCount(), 100u);
  Step(17);  // past 0.5 s: everyone is gone
  EXPECT_EQ(e.particleCount(), 0u);
  EXPECT_EQ(e.Emit(100), 100) << "expired particles free their slots";
  EXPECT_EQ(e.particles().data(), storage);

  e.gameObject().SetActive(false);
  EXPECT_EQ(e.particleCount(), 0u) << "deactivation clears";
  e.SetBurstOnEnable(12);
  e.gameObject().SetActive(true);
  EXPECT_EQ(e.particleCount(), 12u);
}

TEST_F(ParticleTest, EmitsAtAPositionWithColoursFromTheRangeAndFallsUnderGravity) {
  ParticleEmitter& e = MakeEmitter(1000);
  e.SetShape(ParticleShape::Sphere);
  e.SetShapeRadius(0.5f);
  e.SetGravityModifier(1.f);
  const Color lo = kBlue.WithAlpha(0.65f), hi = kBlue.WithAlpha(0.35f);
  e.SetStartColor(ColorRange(lo, hi));
  // The fever burst: the splash raised by 3 units.
  const Vec3 at(2.f, 3.f, 7.f);
  ASSERT_EQ(e.Emit(200, at), 200);
  for (const auto& p : e.particles()) {
    ASSERT_LE(glm::distance(p.position, at), 0.5f + 1e-5f);
    ASSERT_GE(p.startColor.a, 0.35f - 1e-6f);
    ASSERT_LE(p.startColor.a, 0.65f + 1e-6f);
  }
  // A range left in one-colour mode takes its maximum when code rewrites the ends.
  ColorRange single(kRed);
  single.colorMin = kBlue;
  single.colorMax = kBlue.WithAlpha(0.35f);
  e.SetStartColor(single);
  e.Clear();
  e.Emit(1, at);
  EXPECT_EQ(e.particles()[0].startColor, kBlue.WithAlpha(0.35f));

  // Still particles fall freely: 10 frames of 1/60 s drop them by about g t^2 / 2.
  const float y0 = e.particles()[0].position.y;
  Step(10);
  const float fallen = y0 - e.particles()[0].position.y;
  const float t = 10.f / 60.f;
  EXPECT_NEAR(fallen, 0.5f * ParticleEmitter::kGravity * t * t, 0.05f);
}

TEST_F(ParticleTest, LocalSpaceParticlesTravelWithTheEmitterAndWorldSpaceOnesStay) {
  ParticleEmitter& worldSpace = MakeEmitter(10);
  ParticleEmitter& localSpace = MakeEmitter(10);
  localSpace.SetSimulationSpace(SimulationSpace::Local);
  worldSpace.Emit(1);
  localSpace.Emit(1);
  const Vec3 move(4.f, 0.f, 0.f);
  worldSpace.transform().SetPosition(worldSpace.transform().position() + move);
  localSpace.transform().SetPosition(localSpace.transform().position() + move);
  EXPECT_EQ(worldSpace.WorldPosition(worldSpace.particles()[0]), Vec3(0.f, 5.f, 0.f));
  EXPECT_EQ(localSpace.WorldPosition(localSpace.particles()[0]), Vec3(4.f, 5.f, 0.f));
}

TEST_F(ParticleTest, ConeSprayOpensAlongTheEmittersTurnedUpAxis) {
  ParticleEmitter& e = MakeEmitter(500);
  e.transform().SetEulerAngles({90.f, 0.f, 0.f});  // up now points along world +z
  e.SetShape(ParticleShape::Cone);
  e.SetConeAngle(20.f);
  e.SetShapeRadius(0.3f);
  e.SetStartSpeed({2.f, 4.f});
  e.Emit(500);
  const Vec3 axis = e.transform().up();
  ASSERT_NEAR(axis.z, 1.f, 1e-5f);
  for (const auto& p : e.particles()) {
    const float speed = glm::length(p.velocity);
    ASSERT_GE(speed, 2.f - 1e-4f);
    ASSERT_LE(speed, 4.f + 1e-4f);
    ASSERT_GE(glm::dot(p.velocity / speed, axis), std::cos(glm::radians(20.f)) - 1e-4f);
    ASSERT_LE(glm::distance(p.position, e.transform().position()), 0.3f + 1e-5f);
    ASSERT_NEAR(glm::dot(p.position - e.transform().position(), axis), 0.f, 1e-5f)
        << "starts on the base disc";
  }
}

TEST_F(ParticleTest, ContinuousEmissionFollowsTheRateAndFreezesWithGameTime) {
  ParticleEmitter& e = MakeEmitter(1000);
  e.SetStartLifetime(100.f);
  e.SetRateOverTime(30.f);
  Step(60);
  EXPECT_NEAR(static_cast<double>(e.particleCount()), 30.0, 1.0);
  world().time().SetTimeScale(0.f);
  Step(60);
  EXPECT_NEAR(static_cast<double>(e.particleCount()), 30.0, 1.0);
  e.SetUseUnscaledTime(true);  // effects that must play on while the game is frozen
  Step(60);
  EXPECT_NEAR(static_cast<double>(e.particleCount()), 60.0, 1.0);
}

TEST(FogTest, ColourReachesTheRendererOnlyWhenRefreshed) {
  Fog fog;
  fog.SetColor(kRed);
  EXPECT_NE(fog.applied().color, kRed);
  fog.Refresh();
  EXPECT_EQ(fog.applied().color, kRed);
  fog.SetStartDistance(10.f);
  fog.SetEndDistance(30.f);
  fog.Refresh();
  EXPECT_FLOAT_EQ(fog.Amount(5.f), 0.f);
  EXPECT_FLOAT_EQ(fog.Amount(20.f), 0.5f);
  EXPECT_FLOAT_EQ(fog.Amount(100.f), 1.f);
}

}  // namespace
