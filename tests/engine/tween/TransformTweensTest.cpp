// The transform helpers inside a running World: which property they write, how they share a
// transform with other code, their clocks, and how they die with their object.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Template.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenManager.h"
#include "support/WorldFixture.h"

namespace {

using namespace engine;

// Runs transform tweens in a World stepped frame by frame: a helper starts a tween on an object's
// Transform, the fixture's Step or StepSeconds advances the frames, and the result is read back
// from the transform. The tweens live in the world's manager, which finds them by the transform's
// address, so kills and queries take that pointer. Tweens started here run on game time unless
// SetUpdate(true) moves them to the unscaled clock. Destroy takes effect at the end of a frame, so
// a test must step once before expecting an object's tweens to be gone.
class TransformTweensTest : public engine::testing::WorldFixture {
 protected:
  // The tolerance absorbs the rounding of rotations and easing. The label names the failing check,
  // and the EXPECT macros let the remaining axes report as well.
  static void ExpectNear(const Vec3& actual, const Vec3& expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
  }
};

TEST_F(TransformTweensTest, ForwardHopsLandEveryLoopWhileOtherCodeSteersSideways) {
  GameObject& ball = GameObject::Create("ball");
  Transform& t = ball.transform();
  t.SetPosition(Vec3(0.f, 0.f, 2.f));
  std::vector<Vec3> landings;
  // Relative and incremental, so loops end at z = 6, 10 and 14 from the start at 2. The callback
  // reads the transform itself, which has to stand exactly on the landing even when the frame runs
  // past the loop's end.
  DOMoveZ(t, 4.f, 0.5f)
      .SetRelative()
      .SetEase(Ease::Linear)
      .SetLoops(-1, LoopType::Incremental)
      .OnStepComplete([&] { landings.push_back(t.position()); });
  // 100 frames of 1/60 s make about 1.67 s, enough for the loop ends at 0.5, 1.0 and 1.5 s but not
  // for the fourth at 2.0 s.
  for (int frame = 0; frame < 100; ++frame) {
    // Steering writes x each frame; the z tween must leave it alone.
    t.SetPosition(Vec3(static_cast<float>(frame), t.position().y, t.position().z));
    Step(1, 1.0 / 60.0);
  }
  ASSERT_EQ(landings.size(), 3u);
  for (std::size_t i = 0; i < landings.size(); ++i)
    EXPECT_NEAR(landings[i].z, 2.f + 4.f * static_cast<float>(i + 1), 1e-4f);
  // The last steering write comes before the last step, so an exact 99 shows that the tween kept
  // its hands off x.
  EXPECT_EQ(t.position().x, 99.f);
}

TEST_F(TransformTweensTest, WorldAndLocalMovesWriteTheirOwnSpace) {
  GameObject& parent = GameObject::Create("parent");
  parent.transform().SetPosition(Vec3(10.f, 0.f, 0.f));
  // The offset and quarter turn pull the two spaces apart: local (1, 2, 3) under this parent is
  // world (13, 2, -1), so a tween writing to the wrong space would miss its target.
  parent.transform().SetEulerAngles(Vec3(0.f, 90.f, 0.f));
  GameObject& a = GameObject::Create("a", &parent.transform());
  GameObject& b = GameObject::Create("b", &parent.transform());
  DOMove(a.transform(), Vec3(1.f, 2.f, 3.f), 0.5f);
  DOLocalMove(b.transform(), Vec3(1.f, 2.f, 3.f), 0.5f);
  StepSeconds(0.6);
  ExpectNear(a.transform().position(), Vec3(1.f, 2.f, 3.f), "world move");
  ExpectNear(b.transform().localPosition(), Vec3(1.f, 2.f, 3.f), "local move");
}

TEST_F(TransformTweensTest, ScaleHelpersWriteTheWholeScaleOrOneAxis) {
  Transform& t = GameObject::Create("piece").transform();
  t.SetLocalScale(Vec3(1.f, 0.1f, 1.f));
  DOScaleY(t, 1.621f, 0.25f).SetLoops(2, LoopType::Yoyo);
  // Four steps of 0.0625 s add up to exactly 0.25 s, so the sample falls on the turning point of
  // the yoyo.
  StepSeconds(0.25, 0.0625);
  ExpectNear(t.localScale(), Vec3(1.f, 1.621f, 1.f), "y only, at the top of the yoyo");
  StepSeconds(0.25, 0.0625);
  ExpectNear(t.localScale(), Vec3(1.f, 0.1f, 1.f), "back after the second loop");
  // A single number is the end for all three axes, although the scale starts out uneven at (1,
  // 0.1, 1).
  DOScale(t, 0.8f, 0.3f);
  StepSeconds(0.35);
  ExpectNear(t.localScale(), Vec3(0.8f), "uniform");
}

TEST_F(TransformTweensTest, RotateModesDecideHowFarTheObjectTurns) {
  Transform& beyond = GameObject::Create("beyond").transform();
  Transform& fast = GameObject::Create("fast").transform();
  // Linear keeps the angle proportional to time. With the default ease, an eighth of the way in
  // time would already be 168.75 degrees instead of 90.
  DORotate(beyond, Vec3(0.f, 720.f, 0.f), 1.f, RotateMode::FastBeyond360).SetEase(Ease::Linear);
  DORotate(fast, Vec3(0.f, 270.f, 0.f), 1.f).SetEase(Ease::Linear);
  Step(1, 0.125);  // beyond: 90 degrees; fast: -11.25 degrees, the short way to 270
  ExpectNear(beyond.forward(), Vec3(1.f, 0.f, 0.f), "a quarter turn");
  const float a = glm::radians(-11.25f);
  ExpectNear(fast.forward(), Vec3(std::sin(a), 0.f, std::cos(a)), "the short way");
  Step(1, 0.125);
  ExpectNear(beyond.forward(), Vec3(0.f, 0.f, -1.f), "half a turn");
  Step(1, 0.75);
  // Two full turns end facing the way they began, so this check alone could not tell them from no
  // turn. The quarter and half turn above supply the proof.
  ExpectNear(beyond.forward(), Vec3(0.f, 0.f, 1.f), "two full turns");
  ExpectNear(fast.eulerAngles(), Vec3(0.f, 270.f, 0.f), "fast reaches its end");
}

TEST_F(TransformTweensTest, LocalRotationBeyond360ReachesItsEulerAngles) {
  GameObject& parent = GameObject::Create("parent");
  // The turned parent makes local and world angles differ, so the end value is reached only if the
  // tween works on the local rotation.
  parent.transform().SetEulerAngles(Vec3(0.f, 45.f, 0.f));
  Transform& caption = GameObject::Create("caption", &parent.transform()).transform();
  caption.SetLocalEulerAngles(Vec3(60.f, 0.f, 0.f));
  DOLocalRotate(caption, Vec3(43.f, 0.f, 0.f), 0.3f, RotateMode::FastBeyond360);
  StepSeconds(0.4);
  ExpectNear(caption.localEulerAngles(), Vec3(43.f, 0.f, 0.f), "local euler");
}

TEST_F(TransformTweensTest, UnscaledShakeRunsWhileGameTimeIsFrozenAndReturnsToTheStart) {
  Transform& camera = GameObject::Create("camera").transform();
  Transform& ball = GameObject::Create("ball").transform();
  camera.SetPosition(Vec3(0.f, 10.f, -8.f));
  bool shaken = false, done = false;
  // SetUpdate(true) puts the shake on unscaled time. The ball's move below stays on game time and
  // serves as the control.
  DOShakePosition(camera, 1.f, 1.f, 1000, 90.f, true)
      .SetUpdate(true)
      .OnUpdate([&] { shaken = shaken || camera.position() != Vec3(0.f, 10.f, -8.f); })
      .OnComplete([&] { done = true; });
  DOMoveZ(ball, 4.f, 0.5f);
  world().time().SetTimeScale(0.f);
  StepSeconds(1.05);
  EXPECT_TRUE(shaken);
  EXPECT_TRUE(done);
  // Compared exactly, because a shake has to finish on its start and not merely near it, or
  // repeated shakes would make the camera drift.
  EXPECT_EQ(camera.position(), Vec3(0.f, 10.f, -8.f));
  EXPECT_EQ(ball.position().z, 0.f) << "game-time tweens stand still";
  // A tween with no time passing is still registered with its target; frozen does not mean ended.
  EXPECT_TRUE(world().tweens().IsTweening(&ball));
}

TEST_F(TransformTweensTest, HelpersTargetTheirTransform) {
  Transform& root = GameObject::Create("root").transform();
  Transform& model = GameObject::Create("model", &root).transform();
  DOMoveZ(root, 4.f, 0.5f).SetLoops(-1, LoopType::Incremental);
  DOLocalMoveY(model, 3.f, 0.25f).SetLoops(-1, LoopType::Yoyo);
  DOScale(model, 2.f, 1.f);
  EXPECT_TRUE(world().tweens().IsTweening(&root));
  // Both tweens on the model count, though no frame has been stepped yet. Its parent's tween is
  // left alone, since the match is by transform and not by hierarchy.
  EXPECT_EQ(world().tweens().Kill(&model), 2);
  EXPECT_EQ(DOKill(root), 1);
  EXPECT_EQ(world().tweens().activeCount(), 0);
}

TEST_F(TransformTweensTest, DestroyingTheObjectKillsItsTweensSilently) {
  GameObject& doomed = GameObject::Create("doomed");
  GameObject& holder = GameObject::Create("holder");
  int callbacks = 0;
  auto count = [&] { ++callbacks; };
  // Bound to the transform's object by the helper, even when linked to another object.
  DOMoveZ(doomed.transform(), 4.f, 0.5f)
      .SetLoops(-1, LoopType::Incremental)
      .SetLink(holder)
      .OnUpdate(count)
      .OnComplete(count);
  DOShakePosition(doomed.transform(), 5.f).OnUpdate(count);
  // A plain value linked to the object.
  float v = 0.f;
  // The getter and setter touch just the local float, so SetLink is the one thing that ties this
  // tween to the doomed object.
  world()
      .tweens()
      .To([&] { return v; }, [&](float x) { v = x; }, 1.f, 1.f)
      .SetLink(doomed)
      .OnComplete(count);
  Step();
  EXPECT_EQ(world().tweens().activeCount(), 3);
  Destroy(&doomed);
  Step();  // the destroy happens at the end of this frame
  // The tweens may still fire during the frame in which the destroy is pending, so counting starts
  // afresh after it.
  callbacks = 0;
  Step(60);  // under the address sanitizer a write to the dead transform would fail here
  EXPECT_EQ(callbacks, 0);
  EXPECT_EQ(world().tweens().activeCount(), 0);
}

TEST_F(TransformTweensTest, DestroyingALinkedObjectKillsTheTweenButNotOthers) {
  GameObject& owner = GameObject::Create("owner");
  Transform& other = GameObject::Create("other").transform();
  // The tween moves one object and is linked to another. Losing the owner must end it even though
  // the moved object lives on, while the unlinked tween on that same object continues.
  TweenHandle linked = DOMoveX(other, 5.f, 1.f).SetLink(owner);
  TweenHandle free = DOMoveY(other, 5.f, 1.f);
  Destroy(&owner);
  Step();
  EXPECT_FALSE(linked.IsActive());
  EXPECT_TRUE(free.IsActive());
}

}  // namespace
