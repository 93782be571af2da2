// The camera rig, the aim point, the combo trail and the noise shake.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RibbonTrail.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Template.h"
#include "engine/services/Perlin.h"
#include "engine/tween/TweenManager.h"
#include "game/actors/AnimeDashShake.h"
#include "game/actors/CameraLookAt.h"
#include "game/actors/CameraMove.h"
#include "game/actors/Player.h"
#include "game/actors/TrailGravity.h"
#include "game/core/EventManager.h"
#include "game/run/GameManager.h"
#include "game/scene/Templates.h"
#include "support/WorldFixture.h"

namespace {

using namespace engine;
using game::AnimeDashShake;
using game::CameraLookAt;
using game::CameraMove;
using game::EventManager;
using game::GameManager;
using game::Player;
using game::TrailGravity;

// Builds small rigs of transforms and components, runs them for a few frames and compares the
// resulting positions, colours and rotations with values worked out by hand. The camera tests push
// a z value through a static event, the trail tests hang a spinning ribbon on a ball reached
// through GameManager::instance, and the shake tests recompute the noise from the component's own
// seed. Helpers set references inside a scene batch, so they are in place when the batch ends.
// Frozen-time checks compare exactly, because a held value must not change at all.
void ExpectNear(const Vec3& actual, const Vec3& expected, float tol = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tol);
  EXPECT_NEAR(actual.y, expected.y, tol);
  EXPECT_NEAR(actual.z, expected.z, tol);
}

// ---- Camera rig and aim point
// --------------------------------------------------------------------

class CameraTest : public engine::testing::WorldFixture {
 protected:
  // Gives the rig both a placed z and an authored distZ, so a test can tell which of the two the
  // component ends up using as its offset. Both are set before the Step that runs Start.
  CameraMove& Rig(const Vec3& placed, float authored = -9.98f) {
    world().scenes().BeginBatch();
    GameObject& g = GameObject::Create("rig");
    g.transform().SetPosition(placed);
    auto* rig = g.AddComponent<CameraMove>();
    rig->distZ = authored;
    world().scenes().EndBatch();
    Step();  // Start: starts listening
    return *rig;
  }
};

TEST_F(CameraTest, FollowsTheBallAlongTheTrackAtItsPlacedDistance) {
  CameraMove& rig = Rig({1.f, 10.f, -12.f}, -7.f);
  EXPECT_FLOAT_EQ(rig.distZ, -12.f) << "outside the race the placed z is the offset";
  // The raised z plus the offset gives the rig's z: 5 + (-12) = -7. The authored offset would have
  // given -2, and x and y keep their placed values.
  EventManager::onUpdateCamera->Raise(5.f);
  ExpectNear(rig.transform().position(), {1.f, 10.f, -7.f});

  rig.SetEnabled(false);
  // A rig that was still listening would move to 50 - 12 = 38.
  EventManager::onUpdateCamera->Raise(50.f);
  EXPECT_FLOAT_EQ(rig.transform().position().z, -7.f) << "a disabled rig stops following";
}

TEST_F(CameraTest, TheRaceKeepsTheAuthoredOffset) {
  // Has to be set before Rig, whose Step runs Start; by the time Rig returns, the offset has been
  // chosen.
  GameManager::isRaceMode = true;
  CameraMove& rig = Rig({0.f, 10.f, -12.f});
  EXPECT_FLOAT_EQ(rig.distZ, -9.98f);
  // 5 + (-9.98) = -4.98, where the placed offset of -12 would give -7.
  EventManager::onUpdateCamera->Raise(5.f);
  EXPECT_NEAR(rig.transform().position().z, -4.98f, 1e-5f);
}

TEST_F(CameraTest, AimPointStaysOnTheCentreLineAheadOfTheBall) {
  GameObject& ball = GameObject::Create("ball");
  ball.transform().SetPosition({2.5f, 1.f, 20.f});
  GameObject& aim = GameObject::Create("aim");
  aim.AddComponent<CameraLookAt>()->player = &ball.transform();
  Step();
  // The ball's x and y are dropped, and its z of 20 is led by 6.69.
  ExpectNear(aim.transform().position(), {0.f, 0.f, 26.69f});
}

// ---- Combo trail
// ---------------------------------------------------------------------------------

class TrailGravityTest : public engine::testing::WorldFixture {
 protected:
  // Builds a ball whose colour comes from a material the tests can change, then publishes it
  // through GameManager::instance and its player field. The GameManager object is kept inactive,
  // so the instance is assigned by hand. A test must call MakeTrail only after this, since the
  // trail takes its colour from the ball.
  void SetUp() override {
    SceneManager& scenes = world().scenes();
    scenes.BeginBatch();
    GameObject& gmObject = GameObject::Create("GameManager");
    gmObject.SetActive(false);
    gm = gmObject.AddComponent<GameManager>();
    GameObject& root = GameObject::Create("ball");
    GameObject& model = GameObject::Create("model", &root.transform());
    ballMaterial = Material::Create("ball", kRed);
    model.AddComponent<MeshRenderer>()->SetSharedMaterial(ballMaterial);
    ball = root.AddComponent<Player>();
    ball->m_renderer = model.GetComponent<MeshRenderer>();
    ball->playerModel = &model.transform();
    scenes.EndBatch();
    GameManager::instance = gm;
    gm->player = ball;
  }

  // The trail template: pivot and carried point under the root, the ribbon beside them. The
  // object starts inactive and is switched on, as the combo code does with a fresh copy.
  TrailGravity& MakeTrail() {
    SceneManager& scenes = world().scenes();
    scenes.BeginBatch();
    GameObject& root = GameObject::Create("trail");
    // Switched off before the component is added, so that the SetActive(true) at the end is the
    // first activation and finds trail, toRotate and toFollow already set.
    root.SetActive(false);
    GameObject& pivot = GameObject::Create("rotate", &root.transform());
    GameObject& point = GameObject::Create("follow", &pivot.transform());
    GameObject& ribbon = GameObject::Create("ribbon", &root.transform());
    auto* t = root.AddComponent<TrailGravity>();
    t->trail = ribbon.AddComponent<RibbonTrail>();
    t->toRotate = &pivot.transform();
    t->toFollow = &point.transform();
    scenes.EndBatch();
    root.SetActive(true);
    return *t;
  }

  static constexpr Color kRed{1.f, 0.f, 0.f, 1.f};
  GameManager* gm = nullptr;
  Player* ball = nullptr;
  engine::Shared<Material> ballMaterial;
};

TEST_F(TrailGravityTest, TakesTheBallsColourFadingOutAlongTheTrail) {
  TrailGravity& t = MakeTrail();
  EXPECT_EQ(t.trail->startColor(), kRed);
  // Both gradients must hold the same fade: full red at 0, the same red with alpha 0 at 1, and
  // alpha 0.5 halfway, which shows the fade is linear.
  for (const Gradient* g : {&t.trail->colorOverLifetime(), &t.trail->colorOverLength()}) {
    EXPECT_EQ(g->Evaluate(0.f), kRed);
    EXPECT_EQ(g->Evaluate(1.f), kRed.WithAlpha(0.f));
    EXPECT_NEAR(g->Evaluate(0.5f).a, 0.5f, 1e-5f);
  }

  // A gate recolours the ball; the environment change recolours the trail.
  const Color blue{0.f, 0.f, 1.f, 1.f};
  ballMaterial->SetColor(blue);
  // Changing the material is followed by an explicit call; the start colour and both gradients
  // must all be rebuilt from the new colour, with the far end still transparent.
  t.UpdateColor();
  EXPECT_EQ(t.trail->startColor(), blue);
  EXPECT_EQ(t.trail->colorOverLifetime().Evaluate(0.f), blue);
  EXPECT_EQ(t.trail->colorOverLength().Evaluate(0.f), blue);
  EXPECT_EQ(t.trail->colorOverLength().Evaluate(1.f).a, 0.f);
}

TEST_F(TrailGravityTest, SpiralsAUnitAroundTheBallAndFreezesWithGameTime) {
  TrailGravity& t = MakeTrail();
  // The trail still sits at the origin, so the carried point's length is its distance from the
  // trail's centre.
  EXPECT_NEAR(glm::length(t.toFollow->position()), 1.f, 1e-5f);

  // Hung on the ball's model as the combo code does it.
  ball->transform().SetPosition({1.f, 0.f, 8.f});
  ball->playerModel->SetLocalPosition({0.f, 2.f, 0.f});
  t.transform().SetParent(ball->playerModel);
  // Zeroed after the parent is set, so the trail's centre coincides with the model's: (1, 0, 8) +
  // (0, 2, 0) = (1, 2, 8).
  t.transform().SetLocalPosition({0.f, 0.f, 0.f});
  const Vec3 centre = ball->playerModel->position();

  Step();
  const Quat spin = t.toRotate->rotation();
  Step(5);
  EXPECT_NE(t.toRotate->rotation(), spin) << "the pivot spins";
  EXPECT_NEAR(glm::length(t.toFollow->position() - centre), 1.f, 1e-4f);
  // The ribbon is a sibling of the pivot, not its child, so it matches the carried point only
  // because the component moves it there.
  ExpectNear(t.trail->transform().position(), t.toFollow->position());

  world().time().SetTimeScale(0.f);
  const Quat frozen = t.toRotate->rotation();
  const Vec3 head = t.trail->transform().position();
  Step(10);
  EXPECT_EQ(t.toRotate->rotation(), frozen);
  EXPECT_EQ(t.trail->transform().position(), head);
}

TEST_F(TrailGravityTest, TheTemplatesRibbonIsADenseSpiralClearOfTheBallThatTravelsWithIt) {
  ball->playerModel->SetLocalScale(Vec3(1.46f));  // the ball's radius: 0.73
  ball->transform().SetPosition({1.f, 0.f, 8.f});
  // Sixty frames a second and a slow phone's thirty: the head sweeps a long way round per frame.
  for (const double dt : {1.0 / 60.0, 1.0 / 30.0}) {
    // Hung on the ball as the combo code does it.
    GameObject& root = Instantiate(game::templates::ComboTrail());
    root.SetActive(true);
    root.transform().SetParent(ball->playerModel, true);
    // Zeroing the local position moves the centre onto the ball without touching scale. The model
    // is scaled by 1.46, yet the points are still expected 1 world unit away.
    root.transform().SetLocalPosition(Vec3(0.f));
    TrailGravity& t = *root.GetComponent<TrailGravity>();
    RibbonTrail& ribbon = *t.trail;
    // Gives 30 frames at 1/60 s and 15 at 1/30 s. Rounding matters: a quotient just below a whole
    // number would lose a frame if it were truncated.
    Step(static_cast<int>(std::lround(0.5 / dt)), dt);  // longer than a point lives

    const Vec3 centre = ball->playerModel->position();
    const std::size_t n = ribbon.pointCount();
    ASSERT_GT(n, 8u) << dt;
    // Points are ordered oldest first, so the last one is the head and must sit on the carried
    // point.
    ExpectNear(ribbon.PointPosition(n - 1), t.toFollow->position());
    float widestStep = 0.f;
    for (std::size_t i = 0; i < n; ++i) {
      // On the spiral's sphere, which clears the ball by more than the ribbon's half width.
      EXPECT_NEAR(glm::distance(ribbon.PointPosition(i), centre), 1.f, 1e-3f)
          << dt << " point " << i;
      if (i == 0) continue;
      EXPECT_LE(ribbon.point(i - 1).birthTime, ribbon.point(i).birthTime) << dt << " point " << i;
      const Vec3 a = glm::normalize(ribbon.PointPosition(i - 1) - centre);
      const Vec3 b = glm::normalize(ribbon.PointPosition(i) - centre);
      // Rounding can push the dot product of two unit vectors just past 1, and acos would then
      // return NaN. std::max would drop that NaN silently, so the clamp keeps the step measurable.
      const float step = glm::degrees(std::acos(std::clamp(glm::dot(a, b), -1.f, 1.f)));
      widestStep = std::max(widestStep, step);
    }
    EXPECT_LT(widestStep, 25.f) << dt << ": the spin's path between frames is recorded";
    // Stamped with the times the spin passed them, not a frame's time for all of a frame's
    // points: the ribbon fades evenly and spans its whole life.
    std::size_t births = 1;
    // Counts distinct birth times, starting from 1 for the first point. Ten points stamped in four
    // groups would give 4, which is not above 10 / 2, so stamping by whole frames fails once a
    // frame adds more than a couple of points.
    for (std::size_t i = 1; i < n; ++i)
      births += ribbon.point(i).birthTime > ribbon.point(i - 1).birthTime;
    EXPECT_GT(births, n / 2) << dt;
    EXPECT_LE(ribbon.PointAge(0), ribbon.time()) << dt;
    // The oldest point may be short of the full life by less than two frames, about 0.067 s at
    // 1/30 s.
    EXPECT_GT(ribbon.PointAge(0), ribbon.time() - 2.f * static_cast<float>(dt)) << dt;

    // The ball hops on: the ribbon goes with it, still wound around it.
    ball->transform().SetPosition(ball->transform().position() + Vec3(0.5f, 2.f, 4.f));
    // No frame runs between the move and these reads, so the recorded points must follow the ball
    // at once rather than at the next update.
    for (std::size_t i = 0; i < n; ++i)
      EXPECT_NEAR(glm::distance(ribbon.PointPosition(i), ball->playerModel->position()), 1.f,
                  1e-3f);
    Destroy(&root);
    Step();
  }
}

TEST_F(TrailGravityTest, ReEnablingRestartsTheSpinFromRest) {
  TrailGravity& t = MakeTrail();
  Step(3);
  // Stops the test here if the head never left the centre, since the zero check after re-enabling
  // would then prove nothing.
  ASSERT_NE(t.trail->transform().localPosition(), Vec3(0.f)) << "the spin carried the head";
  t.gameObject().SetActive(false);
  EXPECT_FALSE(world().tweens().IsTweening(t.toRotate)) << "a put-away trail does not spin";
  t.gameObject().SetActive(true);
  EXPECT_EQ(t.toRotate->localEulerAngles(), Vec3(0.f));
  EXPECT_EQ(t.trail->transform().localPosition(), Vec3(0.f))
      << "its second life records from the ball, not from where the first one left off";
  // Kill returns how many tweens it ended on the pivot, so 2 would mean the first spin survived.
  // It also ends the spin, which is why it comes last.
  EXPECT_EQ(world().tweens().Kill(t.toRotate), 1) << "one spin, not two";
}

// ---- Noise shake
// ---------------------------------------------------------------------------------

class ShakeTest : public engine::testing::WorldFixture {
 protected:
  // Target is set inside the batch; passing null leaves it unset so the component's fallback can
  // be tested.
  AnimeDashShake& Shaker(Transform* target = nullptr) {
    world().scenes().BeginBatch();
    GameObject& g = GameObject::Create("shaker");
    auto* s = g.AddComponent<AnimeDashShake>();
    s->Target = target;
    world().scenes().EndBatch();
    return *s;
  }
};

TEST_F(ShakeTest, WalksPerlinNoiseOnTheSwitchedAxes) {
  AnimeDashShake& s = Shaker();
  // Checked before any Step, so the fallback and the random start must be settled as soon as the
  // batch ends.
  EXPECT_EQ(s.Target, &s.transform()) << "its own transform when unset";
  EXPECT_GE(s.randomStart, -1000.f);
  EXPECT_LE(s.randomStart, 1000.f);
  s.Speed = 3.f;
  s.Magnitude = 0.5f;
  s.pZ = true;
  Step(7);

  // Repeats the component's sampling: the seed plus speed times game time is the walk along the
  // noise. A noise of 0.75 maps to 2 x 0.75 - 1 = 0.5, and the magnitude of 0.5 halves it to 0.25.
  const float u = s.randomStart + 3.f * static_cast<float>(world().time().time());
  const float a = (2.f * Perlin::Noise(u, 0.f) - 1.f) * 0.5f;
  const float b = (2.f * Perlin::Noise(0.f, u) - 1.f) * 0.5f;
  // x walks the first noise axis while y and z share the second, so y and z are equal. Scale stays
  // at 1 and the roll at 0, as those switches were not turned on.
  ExpectNear(s.transform().localPosition(), {a, b, b}, 1e-5f);
  EXPECT_EQ(s.transform().localScale(), Vec3(1.f));
  const Quat expected = QuatFromEulerDegrees({a, b, 0.f});
  // A quaternion and its negative are the same rotation, so the absolute dot product is compared
  // with 1.
  EXPECT_NEAR(std::abs(glm::dot(s.transform().localRotation(), expected)), 1.f, 1e-6f);
}

TEST_F(ShakeTest, AllSwitchesOffPinTheTargetAndFrozenTimeHoldsIt) {
  GameObject& other = GameObject::Create("target");
  other.transform().SetLocalPosition({3.f, 3.f, 3.f});
  other.transform().SetLocalEulerAngles({10.f, 20.f, 30.f});
  other.transform().SetLocalScale({2.f, 2.f, 2.f});
  AnimeDashShake& s = Shaker(&other.transform());
  s.pX = s.pY = s.pZ = s.rX = s.rY = s.rZ = s.sX = s.sY = s.sZ = false;
  // A switched-off axis is written with its neutral value, not left alone: position (3, 3, 3)
  // becomes 0 and scale 2 becomes 1.
  Step();
  EXPECT_EQ(other.transform().localPosition(), Vec3(0.f));
  EXPECT_EQ(other.transform().localRotation(), Quat(1.f, 0.f, 0.f, 0.f));
  EXPECT_EQ(other.transform().localScale(), Vec3(1.f));
  EXPECT_EQ(s.transform().localPosition(), Vec3(0.f)) << "only the target moves";

  s.pX = s.pY = s.sX = true;
  Step(5);
  world().time().SetTimeScale(0.f);
  // One frame runs after the time scale is set to 0, so the sample and the later comparison both
  // come from frozen frames.
  Step();
  const Vec3 position = other.transform().localPosition();
  const Vec3 scale = other.transform().localScale();
  Step(10);
  EXPECT_EQ(other.transform().localPosition(), position);
  EXPECT_EQ(other.transform().localScale(), scale);
}

}  // namespace
