// When tweens end: kills with and without completion, stale handles, kill by target, and
// callbacks that create and kill tweens while the manager is stepping.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "TweenSupport.h"

namespace {

using namespace engine;
using engine::testing::TweenTest;
using Lines = std::vector<std::string>;

// Ends tweens from outside and from inside their own callbacks, then checks the value left behind,
// the callbacks fired and what the handles still report. A plain kill stops a tween where it
// stands, while Kill(true) first takes it to its final value and completes it. Handles outlive
// their tweens and turn inert, even when the slot is used again. Callbacks run in the middle of
// the manager's stepping, so the later tests pin down what they may create, kill or complete
// there.
TEST_F(TweenTest, KillWithoutCompletionStopsWhereItStandsAndFiresNothing) {
  TweenHandle h = Logged(ValueTo(10.f, 1.f).SetEase(Ease::Linear));
  Step(1, 0.5f);
  // Drops what was logged while the tween ran, so the next TakeLog shows just what the kill and
  // the later frames add.
  TakeLog();
  h.Kill();
  EXPECT_FALSE(h.IsPlaying());
  EXPECT_FALSE(h.IsActive());
  EXPECT_EQ(tweens.activeCount(), 0);
  Step(4, 0.5f);
  // Half of the linear way to 10. Two more seconds of frames leave it there.
  EXPECT_EQ(value, 5.f);
  EXPECT_EQ(TakeLog(), Lines{});
}

TEST_F(TweenTest, KillWithCompletionJumpsToTheFinalValueAndFiresUpdateThenComplete) {
  struct Case {
    int loops;
    LoopType type;
    float played;
    float finalValue;
    const char* name;
  };
  // The looping cases are stopped at 1.5 s, half-way into the second loop. The endless one has no
  // last loop to jump to, so it takes the end of the current one: 2 x 10 = 20.
  const Case cases[] = {
      {1, LoopType::Restart, 0.5f, 10.f, "single"},
      {2, LoopType::Yoyo, 1.5f, 0.f, "two yoyo loops end where they began"},
      {3, LoopType::Incremental, 1.5f, 30.f, "three incremental loops"},
      // Endless: the end of the loop it is in (the second).
      {-1, LoopType::Incremental, 1.5f, 20.f, "endless"},
  };
  for (const Case& c : cases) {
    value = 0.f;
    TweenHandle h = Logged(ValueTo(10.f, 1.f).SetLoops(c.loops, c.type));
    Step(1, c.played);
    TakeLog();
    h.Kill(true);
    EXPECT_FLOAT_EQ(value, c.finalValue) << c.name;
    // No step line appears: completing by a kill skips the loop-end callback, even though the
    // value lands on a loop's end.
    EXPECT_EQ(TakeLog(), (Lines{"update", "complete"})) << c.name;
    EXPECT_FALSE(h.IsActive()) << c.name;
  }
}

TEST_F(TweenTest, KillWithCompletionBeforeTheDelayEndsStillStartsFromTheCurrentValue) {
  value = 3.f;
  int calls = 0;
  // The delay has not passed, so the start is not known yet. Completing must read it first: 3 + 2
  // = 5, where a start assumed to be 0 would give 2.
  ValueTo(2.f, 1.f).SetRelative().SetDelay(5.f).SetTarget(this);
  tweens.DelayedCall(5.f, [&] { ++calls; }).SetTarget(this);
  Step(1, 0.1f);
  // The delayed call counts as a tween too, and completing it runs its function at once instead of
  // after 5 s.
  EXPECT_EQ(tweens.Kill(this, true), 2);
  EXPECT_EQ(value, 5.f);
  EXPECT_EQ(calls, 1);
}

TEST_F(TweenTest, StaleHandleIsInertEvenWhenItsSlotHoldsANewTween) {
  TweenHandle old = ValueTo(1.f, 1.f);
  old.Kill();
  float other = 0.f;
  TweenHandle fresh =
      tweens.To([&] { return other; }, [&](float v) { other = v; }, 1.f, 1.f).SetEase(Ease::Linear);
  // Setters on a dead handle can still be chained but change nothing. If they reached the slot's
  // new tween, it would run five times as fast and with another curve.
  old.SetTimeScale(5.f).SetEase(Ease::OutBack).SetLoops(-1);
  old.Kill();
  EXPECT_FALSE(old.IsPlaying());
  // A dead handle reports the neutral scale of 1, not the 5 just passed to it.
  EXPECT_EQ(old.timeScale(), 1.f);
  ASSERT_TRUE(fresh.IsPlaying());
  EXPECT_EQ(fresh.timeScale(), 1.f);
  Step(1, 0.5f);
  EXPECT_FLOAT_EQ(other, 0.5f) << "the new tween kept its own ease and speed";
  EXPECT_FALSE(TweenHandle().IsActive());
  TweenHandle().Kill();  // harmless
}

TEST_F(TweenTest, KillByTargetCountsAndLeavesOtherTargetsAlone) {
  int a = 0, b = 0;
  ValueTo(1.f, 1.f).SetTarget(&a);
  tweens.DelayedCall(1.f, [] {}).SetTarget(&a);
  TweenHandle other = ValueTo(1.f, 1.f).SetTarget(&b);
  TweenHandle untargeted = ValueTo(1.f, 1.f);
  EXPECT_TRUE(tweens.IsTweening(&a));
  EXPECT_EQ(tweens.activeCount(), 4);
  // Null is not a target that untargeted tweens share, so this must not sweep up the fourth tween.
  EXPECT_EQ(tweens.Kill(nullptr), 0);
  EXPECT_EQ(tweens.Kill(&a), 2);
  EXPECT_FALSE(tweens.IsTweening(&a));
  EXPECT_EQ(tweens.Kill(&a), 0);
  EXPECT_TRUE(other.IsPlaying());
  EXPECT_TRUE(untargeted.IsPlaying());
  // The two left are the one aimed at b and the one without a target.
  EXPECT_EQ(tweens.KillAll(), 2);
  EXPECT_EQ(tweens.activeCount(), 0);
}

TEST_F(TweenTest, ClearDropsEverythingAndTheManagerWorksOnAfterwards) {
  TweenHandle before = Logged(ValueTo(1.f, 1.f));
  tweens.Clear();
  EXPECT_FALSE(before.IsActive());
  EXPECT_EQ(tweens.activeCount(), 0);
  TweenHandle after = ValueTo(2.f, 0.5f);
  EXPECT_FALSE(before.IsActive()) << "a handle from before Clear never matches a new tween";
  Step(1, 0.5f);
  EXPECT_EQ(value, 2.f);
  EXPECT_FALSE(after.IsActive());
  // Clear fires neither update nor completion callbacks for what it drops.
  EXPECT_EQ(TakeLog(), Lines{});
}

TEST_F(TweenTest, CallbackMayKillItsOwnTween) {
  // Declared before the tween because the callback captures it by reference and uses it once it
  // has been assigned.
  TweenHandle h;
  int updates = 0, steps = 0, completes = 0;
  h = ValueTo(1.f, 1.f).SetLoops(-1).OnUpdate([&] {
    if (++updates == 2) h.Kill();
  });
  h.OnStepComplete([&] { ++steps; }).OnComplete([&] { ++completes; });
  // Updates come at 0.3 and 0.6 s and the second one kills, so the loop end at 1 s is not reached.
  Step(5, 0.3f);
  EXPECT_EQ(updates, 2);
  EXPECT_EQ(steps, 0);
  EXPECT_EQ(completes, 0);

  // Killed at its first loop end inside a frame that would pass many more.
  steps = 0;
  value = 0.f;
  TweenHandle g = ValueTo(1.f, 0.1f).SetLoops(-1, LoopType::Incremental);
  g.OnStepComplete([&] {
    ++steps;
    g.Kill();
  });
  // Ten seconds would hold about a hundred loops of 0.1 s. The kill in the first loop-end callback
  // has to break off the rest of that frame, leaving the value at 1.
  Step(1, 10.f);
  EXPECT_EQ(steps, 1);
  EXPECT_FLOAT_EQ(value, 1.f);
  EXPECT_EQ(tweens.activeCount(), 0);
}

TEST_F(TweenTest, CallbackThatCompletesItsOwnTweenCompletesItOnce) {
  TweenHandle h;
  int updates = 0, completes = 0;
  h = ValueTo(10.f, 1.f).SetLoops(-1).OnUpdate([&] {
    ++updates;
    // Completing fires update again, which calls this a second time from inside the first. That
    // inner call must do nothing, or the two would recurse without end.
    h.Kill(true);
  });
  h.OnComplete([&] { ++completes; });
  Step(3, 0.25f);
  EXPECT_EQ(value, 10.f);
  EXPECT_EQ(updates, 2) << "the frame's own update, then the completion's";
  EXPECT_EQ(completes, 1);
  EXPECT_FALSE(h.IsActive());
}

TEST_F(TweenTest, TweenCreatedDuringUpdateIsFirstSteppedNextFrame) {
  int childUpdates = 0;
  TweenHandle child;
  TweenHandle parent;
  parent = ValueTo(1.f, 0.5f).OnComplete([&] {
    // The parent's slot is free by now, but the child must not land in it and be stepped on.
    child = tweens.DelayedCall(10.f, [] {}).OnUpdate([&] { ++childUpdates; });
  });
  Step(1, 0.5f);
  EXPECT_TRUE(child.IsPlaying());
  EXPECT_NE(child, parent);
  EXPECT_EQ(childUpdates, 0);
  Step(1, 0.5f);
  EXPECT_EQ(childUpdates, 1);
}

TEST_F(TweenTest, TweenKilledByAnEarlierTweensCallbackIsNotSteppedThatFrame) {
  int laterUpdates = 0;
  TweenHandle later;
  // Created first, so it is stepped first and its callback reaches the other tween before that
  // one's turn in the same frame.
  ValueTo(1.f, 0.5f).OnUpdate([&] { later.Kill(); });
  later = tweens.DelayedCall(10.f, [] {}).OnUpdate([&] { ++laterUpdates; });
  Step(3, 0.1f);
  EXPECT_EQ(laterUpdates, 0);
  EXPECT_FALSE(later.IsActive());
}

TEST_F(TweenTest, CallbacksMayKillEverythingOrCompleteOthersWhileSteppingFrames) {
  // A chain: each completion starts the next tween on the same target, and one kills them all.
  int stage = 0;
  // A named std::function, because the callback passes itself on to the next tween and a lambda
  // has no name for itself. It has to outlive the chain, since it is captured by reference.
  std::function<void()> next = [&] {
    if (++stage == 4) {
      EXPECT_EQ(tweens.KillAll(true), 0) << "the completing tween no longer counts";
      tweens.Clear();
      return;
    }
    ValueTo(static_cast<float>(stage), 0.1f).SetTarget(&stage).OnComplete(next);
  };
  // Tweens to 0, 1, 2 and 3 complete in turn. The fourth completion clears the manager and returns
  // without starting another.
  ValueTo(0.f, 0.1f).SetTarget(&stage).OnComplete(next);
  Step(10, 0.1f);
  EXPECT_EQ(stage, 4);
  EXPECT_EQ(tweens.activeCount(), 0);

  // Completing another tween from inside a callback runs that tween's callbacks on the spot.
  int otherCompleted = 0;
  TweenHandle other = tweens.DelayedCall(100.f, [&] { ++otherCompleted; });
  // Fires at 0.2 s within the 0.3 s frame, long before the other call's own 100 s are up.
  ValueTo(1.f, 0.2f).OnStepComplete([&] { other.Kill(true); });
  Step(1, 0.3f);
  EXPECT_EQ(otherCompleted, 1);
  EXPECT_EQ(tweens.activeCount(), 0);
}

TEST_F(TweenTest, AnEmptyFunctionOrANullGivenAsACallbackIsNoCallback) {
  const std::function<void()> none;
  void (*nothing)() = nullptr;
  ValueTo(1.f, 0.1f).OnUpdate(none).OnStepComplete(nothing).OnComplete(nullptr);
  // With nothing to call, the delayed call must still run out and free its place.
  tweens.DelayedCall(0.05f, none);
  Step(3, 0.1f);  // calling any of them would throw
  EXPECT_EQ(value, 1.f);
  EXPECT_EQ(tweens.activeCount(), 0);
}

TEST_F(TweenTest, TweensAreSteppedInCreationOrderEvenWhenSlotsAreReused) {
  Lines order;
  auto make = [&](const char* name) {
    return tweens.DelayedCall(10.f, [] {}).OnUpdate([&order, name] { order.push_back(name); });
  };
  TweenHandle a = make("a");
  make("b");
  a.Kill();
  make("c");  // takes a's slot, but was created last
  Step(1, 0.1f);
  // Stepping in slot order would give c before b.
  EXPECT_EQ(order, (Lines{"b", "c"}));
}

}  // namespace
