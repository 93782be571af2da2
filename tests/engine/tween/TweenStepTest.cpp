// How a tween's time turns into values and callbacks: eases, loops, zero durations, long frames,
// delays, clocks and time scales.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "TweenSupport.h"

namespace {

using namespace engine;
using engine::testing::TweenTest;
using Lines = std::vector<std::string>;

// Feeds fixed time steps to the tween manager and compares the resulting values and callback log
// with figures worked out by hand. A frame's time is scaled, spent on any delay first, then
// carried through as many loops as it covers, with each loop end reported at its own value. The
// start value is read when the tween starts and not when it is created. Update takes scaled and
// unscaled time separately, which lets the clock tests freeze one while the other runs. Many steps
// are binary fractions such as 0.25, so they add up exactly to the loop boundaries.
TEST_F(TweenTest, DefaultEaseIsOutQuadAndTheEndIsReachedExactly) {
  value = 2.f;
  Logged(ValueTo(10.f, 1.f));
  EXPECT_EQ(value, 2.f) << "nothing is written before the first update";
  Step(1, 0.5f);
  // OutQuad at half time is 1 - 0.5 x 0.5 = 0.75, so 8 of the distance gives a value of 2 + 6 = 8.
  EXPECT_FLOAT_EQ(value, 2.f + 8.f * 0.75f);
  Step(1, 0.5f);
  EXPECT_EQ(value, 10.f);
  // The last frame reports in a fixed order: the value is written and updated, then the loop ends,
  // then the tween completes.
  EXPECT_EQ(TakeLog(), (Lines{"update", "update", "step 10.000", "complete"}));
  EXPECT_EQ(tweens.activeCount(), 0);
}

TEST_F(TweenTest, SetEaseShapesTheCurve) {
  ValueTo(10.f, 1.f).SetEase(Ease::OutCubic);
  Step(1, 0.5f);
  // 1 - 0.5 cubed = 0.875 of the way to 10.
  EXPECT_FLOAT_EQ(value, 8.75f);
}

TEST_F(TweenTest, ZeroOrNegativeDurationReachesTheEndAtTheFirstUpdate) {
  struct Case {
    float duration;
    int loops;
    LoopType type;
    float endValue;
    Lines log;
  };
  // A loop without length still counts as a full loop, with its own update and step. Three
  // incremental loops therefore walk through 5, 10 and 15 within one frame.
  const Case cases[] = {
      {0.f, 1, LoopType::Restart, 5.f, {"update", "step 5.000", "complete"}},
      {-1.f, 1, LoopType::Restart, 5.f, {"update", "step 5.000", "complete"}},
      {0.f,
       3,
       LoopType::Incremental,
       15.f,
       {"update", "step 5.000", "update", "step 10.000", "update", "step 15.000", "complete"}},
      // Endless loops of no length would never let the frame end: they count as one.
      {0.f, -1, LoopType::Incremental, 5.f, {"update", "step 5.000", "complete"}},
  };
  for (const Case& c : cases) {
    value = 0.f;
    TweenHandle h = Logged(ValueTo(5.f, c.duration).SetLoops(c.loops, c.type));
    // Even with no duration, nothing finishes at creation. The handle stays live until the manager
    // is updated, which leaves time to attach callbacks.
    EXPECT_TRUE(h.IsPlaying());
    Step(1, 1.f / 60.f);
    EXPECT_FLOAT_EQ(value, c.endValue) << "duration " << c.duration << ", loops " << c.loops;
    EXPECT_EQ(TakeLog(), c.log) << "duration " << c.duration << ", loops " << c.loops;
    EXPECT_FALSE(h.IsPlaying());
  }
}

TEST_F(TweenTest, LoopCountZeroPlaysOnceLikeOne) {
  for (int loops : {0, 1}) {
    value = 0.f;
    Logged(ValueTo(1.f, 1.f).SetLoops(loops, LoopType::Yoyo));
    Step(3, 0.5f);
    // A second yoyo loop would have added a step back to 0 within the 1.5 s played.
    EXPECT_EQ(TakeEnds(), (Lines{"step 1.000", "complete"})) << loops << " loops";
  }
}

// Three loops of 0 -> 10 over 1 s, linear: the value at each loop end, half-way into the second
// loop, and at the end.
TEST_F(TweenTest, LoopTypesDecideWhereEachLoopGoes) {
  struct Case {
    LoopType type;
    const char* name;
    Lines ends;
    float midSecondLoop;
  };
  const Case cases[] = {
      {LoopType::Restart,
       "Restart",
       {"step 10.000", "step 10.000", "step 10.000", "complete"},
       5.f},
      {LoopType::Yoyo, "Yoyo", {"step 10.000", "step 0.000", "step 10.000", "complete"}, 5.f},
      {LoopType::Incremental,
       "Incremental",
       {"step 10.000", "step 20.000", "step 30.000", "complete"},
       15.f},
  };
  for (const Case& c : cases) {
    value = 0.f;
    Logged(ValueTo(10.f, 1.f).SetEase(Ease::Linear).SetLoops(3, c.type));
    Step(6, 0.25f);
    // At 1.5 s the second loop is half done: Restart is at 5 on the way up, Yoyo at 5 on the way
    // down, Incremental at 10 + 5 = 15.
    EXPECT_FLOAT_EQ(value, c.midSecondLoop) << c.name;
    Step(6, 0.25f);
    EXPECT_EQ(TakeEnds(), c.ends) << c.name;
    EXPECT_EQ(tweens.activeCount(), 0) << c.name;
  }
}

TEST_F(TweenTest, YoyoPlaysTheEasedCurveBackwards) {
  ValueTo(10.f, 1.f).SetEase(Ease::OutCubic).SetLoops(2, LoopType::Yoyo);
  Step(1, 0.25f);
  const float forwardAtQuarter = value;
  Step(1, 1.5f);  // 0.75 s into the way back: the mirror of 0.25 s
  // The way back reads the same curve at mirrored time: 1 - 0.75 cubed = 0.578, a value of 5.78.
  // Easing the return afresh from 10 to 0 would give 0.16 here instead.
  EXPECT_FLOAT_EQ(value, forwardAtQuarter);
}

// One frame of 30 s against 1800 frames of 1/60 s: the same loop ends in the same order, each
// seeing its own end value, and the same final state.
TEST_F(TweenTest, OneLongFrameFiresEveryLoopEndAndEndsWhereShortFramesWould) {
  struct Case {
    LoopType type;
    Ease ease;
    int loops;
    const char* name;
  };
  const Case cases[] = {
      {LoopType::Incremental, Ease::Linear, -1, "endless incremental"},
      {LoopType::Yoyo, Ease::OutCubic, -1, "endless yoyo"},
      {LoopType::Restart, Ease::OutQuad, -1, "endless restart"},
      {LoopType::Yoyo, Ease::Linear, 7, "seven yoyo loops"},
  };
  for (const Case& c : cases) {
    struct Run {
      Lines ends;
      float final;
      int loops;
    };
    // Plays one case from the same start of 1 with the given frames and collects everything to
    // compare.
    auto run = [&](int frames, float dt) {
      value = 1.f;
      TweenHandle h =
          Logged(ValueTo(4.f, 0.7f).SetRelative().SetEase(c.ease).SetLoops(c.loops, c.type));
      Step(frames, dt);
      // Collected before the kill, while the handle of an endless tween is still live.
      Run r{TakeEnds(), value, h.completedLoops()};
      // An endless tween left running would go on writing to the shared value during the next run.
      h.Kill();
      return r;
    };
    const Run big = run(1, 30.f);
    const Run small = run(1800, 1.f / 60.f);
    EXPECT_EQ(big.ends, small.ends) << c.name;
    // Looser than elsewhere, because 1800 added float steps do not sum to exactly the same time as
    // one step of 30 s.
    EXPECT_NEAR(big.final, small.final, 2e-3f) << c.name;
    EXPECT_EQ(big.loops, small.loops) << c.name;
    // The seven-loop case is over after 4.9 s and logs seven steps and a completion, so the count
    // of 42 does not apply to it.
    if (c.loops < 0) {
      EXPECT_EQ(big.ends.size(), 42u) << c.name;  // 30 / 0.7 = 42.86
    }
  }
}

TEST_F(TweenTest, IncrementalLoopEndsLandOnWholeSteps) {
  std::vector<float> landings;
  TweenHandle h =
      ValueTo(4.f, 0.5f).SetRelative().SetEase(Ease::Linear).SetLoops(-1, LoopType::Incremental);
  h.OnStepComplete([&] { landings.push_back(value); });
  Step(1, 2.2f);
  // The callback sees the value of the loop that just ended, not the one the frame will finish on.
  EXPECT_EQ(landings, (std::vector<float>{4.f, 8.f, 12.f, 16.f}));
  // 2.2 s are four loops of 0.5 s and 0.2 s more, which is 0.4 of the fifth.
  EXPECT_NEAR(value, 16.f + 4.f * 0.4f, 1e-4f);
}

TEST_F(TweenTest, DelayWaitsOnTheTweensClockThenStartsFromTheValueAtThatMoment) {
  ValueTo(10.f, 1.f).SetEase(Ease::Linear).SetDelay(0.5f);
  Step(1, 0.25f);
  EXPECT_EQ(value, 0.f);
  value = 4.f;    // someone else moves it during the delay
  Step(1, 0.5f);  // the delay ends 0.25 s into this frame; the rest goes into the tween
  // The start is 4, the value found when the delay ran out, so a quarter of the remaining 6 gives
  // 5.5.
  EXPECT_FLOAT_EQ(value, 4.f + 6.f * 0.25f);
}

TEST_F(TweenTest, RelativeEndIsResolvedWhenTheTweenStarts) {
  ValueTo(10.f, 1.f).SetRelative().SetDelay(0.5f);
  Step(1, 0.25f);
  value = 4.f;
  Step(10, 0.25f);
  // 4 + 10. Had the end been fixed at creation, when the value was 0, it would be 10.
  EXPECT_EQ(value, 14.f);
}

TEST_F(TweenTest, GlobalTimeScaleZeroFreezesScaledTweensButNotUnscaledOnes) {
  float scaled = 0.f, real = 0.f;
  int scaledCalls = 0;
  tweens.To([&] { return scaled; }, [&](float v) { scaled = v; }, 1.f, 1.f).OnUpdate([&] {
    ++scaledCalls;
  });
  tweens.To([&] { return real; }, [&](float v) { real = v; }, 1.f, 1.f).SetUpdate(true);
  int scaledDelayed = 0, realDelayed = 0;
  tweens.DelayedCall(0.5f, [&] { ++scaledDelayed; });
  tweens.DelayedCall(
      0.5f, [&] { ++realDelayed; }, true);
  // No scaled time and two seconds of real time, enough for both unscaled tweens to finish.
  for (int i = 0; i < 120; ++i) tweens.Update(0.f, 1.f / 60.f);
  EXPECT_EQ(scaled, 0.f);
  EXPECT_EQ(scaledCalls, 0) << "a frozen tween fires nothing";
  EXPECT_EQ(scaledDelayed, 0);
  EXPECT_EQ(real, 1.f);
  EXPECT_EQ(realDelayed, 1);
  // Once scaled time flows again the frozen tweens continue from where they stood, and the 0.5 s
  // delay is used up in this one frame.
  Step(1, 0.5f);
  EXPECT_EQ(scaledDelayed, 1);
  EXPECT_GT(scaled, 0.f);
}

TEST_F(TweenTest, OwnTimeScaleMultipliesEitherClockAndMayChangeEveryFrame) {
  float scaled = 0.f, real = 0.f;
  TweenHandle s = tweens.To([&] { return scaled; }, [&](float v) { scaled = v; }, 1.f, 1.f)
                      .SetEase(Ease::Linear)
                      .SetTimeScale(2.f);
  TweenHandle r = tweens.To([&] { return real; }, [&](float v) { real = v; }, 1.f, 1.f)
                      .SetEase(Ease::Linear)
                      .SetUpdate(true)
                      .SetTimeScale(0.5f);
  // The tween's own scale applies on top of the clock it follows: 0.125 x 2 = 0.25 for the scaled
  // one and 0.25 x 0.5 = 0.125 for the real one.
  tweens.Update(0.125f, 0.25f);  // global time scale 0.5
  EXPECT_FLOAT_EQ(scaled, 0.25f);
  EXPECT_FLOAT_EQ(real, 0.125f);
  EXPECT_EQ(s.timeScale(), 2.f);
  for (int i = 0; i < 4; ++i) {
    s.SetTimeScale(0.25f * static_cast<float>(i));  // 0, 0.25, 0.5, 0.75
    tweens.Update(0.1f, 0.1f);
  }
  // The four scales add up to 1.5, so 0.15 s of tween time is added to 0.25. A scale of 0 in the
  // first round holds the tween without ending it.
  EXPECT_NEAR(scaled, 0.25f + 0.1f * 1.5f, 1e-6f);
  r.SetTimeScale(-3.f);
  EXPECT_EQ(r.timeScale(), 0.f) << "a negative scale stops the tween rather than reversing it";
}

TEST_F(TweenTest, PausedTweenKeepsItsPlaceUntilPlayed) {
  TweenHandle h = ValueTo(1.f, 1.f).SetEase(Ease::Linear);
  Step(1, 0.25f);
  h.Pause();
  // Paused is a state between the two queries: not playing, yet still active and able to go on.
  EXPECT_FALSE(h.IsPlaying());
  EXPECT_TRUE(h.IsActive());
  // A full second passes while paused, which would have finished the tween if any of it had
  // counted.
  Step(4, 0.25f);
  EXPECT_FLOAT_EQ(value, 0.25f);
  h.Play();
  Step(1, 0.25f);
  EXPECT_FLOAT_EQ(value, 0.5f);
}

TEST_F(TweenTest, DelayedCallFiresOnceInTheFrameThatPassesItsDelay) {
  int calls = 0;
  TweenHandle h = tweens.DelayedCall(1.f, [&] { ++calls; });
  // 0.9 s, just short of the delay. The next frame reaches 1.2 s and fires.
  Step(3, 0.3f);
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(h.IsPlaying());
  Step(1, 0.3f);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(h.IsPlaying());
  Step(10, 0.3f);
  EXPECT_EQ(calls, 1);
}

TEST_F(TweenTest, VectorColourAlphaAndVirtualValues) {
  Vec3 v(0.f);
  tweens.To([&] { return v; }, [&](const Vec3& x) { v = x; }, Vec3(2.f, 4.f, -6.f), 1.f)
      .SetEase(Ease::Linear);
  Color c(0.f, 0.f, 0.f, 0.f);
  tweens.To([&] { return c; }, [&](const Color& x) { c = x; }, Color(1.f, 0.5f, 0.f, 1.f), 1.f)
      .SetEase(Ease::Linear);
  Color faded(1.f, 0.f, 0.f, 1.f);
  // Takes the whole colour through the getter but changes just its alpha, so the other channels
  // have to be read anew at each write.
  tweens.ToAlpha([&] { return faded; }, [&](const Color& x) { faded = x; }, 0.f, 1.f)
      .SetEase(Ease::Linear);
  std::vector<float> virtualValues;
  // There is no getter here. Both ends are given, and the values go straight to the function.
  tweens.VirtualFloat(5.f, 15.f, 1.f, [&](float x) { virtualValues.push_back(x); })
      .SetEase(Ease::Linear);

  Step(1, 0.5f);
  EXPECT_EQ(v, Vec3(1.f, 2.f, -3.f));
  EXPECT_EQ(c, Color(0.5f, 0.25f, 0.f, 0.5f));
  EXPECT_EQ(faded, Color(1.f, 0.f, 0.f, 0.5f));
  faded = Color(0.f, 1.f, 0.f, faded.a);  // recoloured meanwhile: the alpha tween keeps the new rgb
  Step(1, 0.25f);
  EXPECT_EQ(faded, Color(0.f, 1.f, 0.f, 0.25f));
  Step(1, 0.25f);
  // One call per frame, at 0.5, 0.75 and 1 s. The start value of 5 is not reported.
  EXPECT_EQ(virtualValues, (std::vector<float>{10.f, 12.5f, 15.f}));
}

TEST_F(TweenTest, EulerTweensGoTheShortWayOrExactlyAsFarAsAsked) {
  struct Case {
    RotateMode mode;
    Vec3 end;
    Vec3 atHalf;
    const char* name;
  };
  // Fast takes the difference to the nearest equal angle: 270 becomes -90, and 720 becomes no turn
  // at all. From 20 to 350 it goes -30, so half-way is 20 - 15 = 5. FastBeyond360 takes the end as
  // given, so half of 720 is 360.
  const Case cases[] = {
      {RotateMode::Fast, Vec3(0.f, 270.f, 0.f), Vec3(0.f, -45.f, 0.f), "fast 270"},
      {RotateMode::FastBeyond360, Vec3(0.f, 270.f, 0.f), Vec3(0.f, 135.f, 0.f), "beyond 270"},
      {RotateMode::Fast, Vec3(0.f, 720.f, 0.f), Vec3(0.f), "fast 720"},
      {RotateMode::FastBeyond360, Vec3(0.f, 720.f, -90.f), Vec3(0.f, 360.f, -45.f), "beyond 720"},
      {RotateMode::Fast, Vec3(350.f, 0.f, 0.f), Vec3(5.f, 0.f, 0.f), "fast across 0"},
  };
  for (const Case& c : cases) {
    // The name is turned into a std::string because comparing two char pointers would compare
    // addresses and not text.
    Vec3 euler = c.name == std::string("fast across 0") ? Vec3(20.f, 0.f, 0.f) : Vec3(0.f);
    tweens.ToEuler([&] { return euler; }, [&](const Vec3& e) { euler = e; }, c.end, 1.f, c.mode)
        .SetEase(Ease::Linear);
    Step(1, 0.5f);
    EXPECT_NEAR(euler.x, c.atHalf.x, 1e-4f) << c.name;
    EXPECT_NEAR(euler.y, c.atHalf.y, 1e-4f) << c.name;
    EXPECT_NEAR(euler.z, c.atHalf.z, 1e-4f) << c.name;
    // The tween is only half done and holds references to this round's local angles, so it must be
    // gone before they go out of scope.
    tweens.KillAll();
  }
}

}  // namespace
