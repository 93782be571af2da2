/*
 * Runs coroutine routines on a host component and checks in which frame, and in what order, they
 * resume. StartRoutine runs a routine up to its first real wait; after that, the world's frames
 * drive it. Tests therefore start routines, step frames, and read counters or logged lines that
 * the routines write through references, so those variables must outlive the routines' last step.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/routine/RoutineScheduler.h"
#include "engine/scene/GameObject.h"
#include "support/WorldFixture.h"

namespace {

using namespace engine;
using Lines = std::vector<std::string>;

// Has no behaviour of its own; it only gives the routines a component to be started on.
class Host : public Component {
  PRISMHOP_COMPONENT(Host, Component);
};

class RoutineTest : public engine::testing::WorldFixture {
 protected:
  Host& host() {
    // Created on first use and then reused, so routines started in one test share a host. The
    // pointer does not own it.
    if (!host_) host_ = GameObject::Create("host").AddComponent<Host>();
    return *host_;
  }
  Host* host_ = nullptr;
};

// The wait is a parameter so that it lives in the coroutine's own frame until the await takes it
// over.
Routine WaitThen(WaitAwaiter wait, int& resumed) {
  co_await std::move(wait);
  ++resumed;
}

TEST_F(RoutineTest, FirstStepRunsAtOnceAndNextFrameResumesTheFrameAfter) {
  int steps = 0;
  auto r = [](int& s) -> Routine {
    ++s;
    co_await NextFrame();
    ++s;
  };
  host().StartRoutine(r(steps));
  EXPECT_EQ(steps, 1);
  Step();
  EXPECT_EQ(steps, 2);
  EXPECT_EQ(world().routines().runningCount(), 0u);
}

TEST_F(RoutineTest, NonPositiveWaitsResumeNextFrame) {
  for (double t : {0.0, -1.0}) {
    int resumed = 0;
    host().StartRoutine(WaitThen(Seconds(t), resumed));
    EXPECT_EQ(resumed, 0);
    Step();
    EXPECT_EQ(resumed, 1) << "wait of " << t;
  }
}

TEST_F(RoutineTest, TimeScaleZeroFreezesGameTimeWaitsButNotRealTimeWaits) {
  int scaled = 0, real = 0;
  host().StartRoutine(WaitThen(Seconds(0.5), scaled));
  host().StartRoutine(WaitThen(RealSeconds(0.5), real));
  // Set after both waits have begun, so the scale must affect waits already running. One second
  // then passes in real time and none in game time.
  world().time().SetTimeScale(0.f);
  StepSeconds(1.0);
  EXPECT_EQ(scaled, 0);
  EXPECT_EQ(real, 1);
  world().time().SetTimeScale(1.f);
  StepSeconds(0.5);
  EXPECT_EQ(scaled, 1);
}

TEST_F(RoutineTest, UntilResumesOnTheFirstFrameItsConditionHolds) {
  bool open = false;
  int resumed = 0;
  host().StartRoutine(WaitThen(Until([&] { return open; }), resumed));
  Step(3);
  EXPECT_EQ(resumed, 0);
  open = true;
  Step();
  EXPECT_EQ(resumed, 1);
  int immediate = 0;
  host().StartRoutine(WaitThen(Until([] { return true; }), immediate));
  EXPECT_EQ(immediate, 1) << "a condition already true does not wait";
}

TEST_F(RoutineTest, EndOfFrameRunsAfterRenderInTheSameFrame) {
  Lines order;
  world().SetRenderer([&] { order.push_back("render"); });
  auto r = [](Lines& o) -> Routine {
    co_await EndOfFrame();
    o.push_back("end of frame");
  };
  host().StartRoutine(r(order));
  Step();
  EXPECT_EQ(order, (Lines{"render", "end of frame"}));
}

TEST_F(RoutineTest, AwaitingARoutineStartsItAndContinuesWhenItEnds) {
  Lines order;
  auto child = [](Lines& o) -> Routine {
    o.push_back("child starts");
    co_await Seconds(1.0);
    o.push_back("child ends");
  };
  auto parent = [child](Lines& o) -> Routine {
    o.push_back("parent starts");
    // The child's first step runs inside this await, which is why both start lines are logged
    // before any frame.
    co_await child(o);
    o.push_back("parent continues");
  };
  host().StartRoutine(parent(order));
  EXPECT_EQ(order, (Lines{"parent starts", "child starts"}));
  StepSeconds(1.1);
  EXPECT_EQ(order, (Lines{"parent starts", "child starts", "child ends", "parent continues"}));
}

TEST_F(RoutineTest, OneHugeFrameRunsAChainOfWaitsAsSmallFramesWould) {
  // Two interleaved tickers: in small frames their ticks alternate by due time.
  auto ticker = [](Lines& o, std::string name, double period, int count) -> Routine {
    // The name is taken by value: the coroutine keeps its own copy across waits, after the
    // caller's temporary is gone.
    for (int i = 1; i <= count; ++i) {
      co_await Seconds(period);
      o.push_back(name + std::to_string(i));
    }
  };
  Lines big, small;
  host().StartRoutine(ticker(big, "a", 1.0, 30));
  host().StartRoutine(ticker(big, "b", 1.5, 20));
  // One 30-second frame must deliver all 50 ticks, so each new wait has to count from the moment
  // the last one was due. Counted from the end of the frame, each ticker would log only once.
  Step(1, 30.0);
  // Forget the host before its world is torn down, then build the second world. The test framework
  // calls TearDown again after the body, so it has to tolerate two calls.
  host_ = nullptr;
  TearDown();
  engine::World fresh;
  GameObject& g = GameObject::Create("host");
  auto* h = g.AddComponent<Host>();
  h->StartRoutine(ticker(small, "a", 1.0, 30));
  h->StartRoutine(ticker(small, "b", 1.5, 20));
  // 1/64 is exact in binary, so 1920 frames add up to exactly 30 seconds and the last ticks are
  // not lost to rounding. At 3 s both tickers are due at once, so ties must also resolve alike in
  // both runs.
  for (int i = 0; i < 30 * 64; ++i) fresh.Frame(1.0 / 64.0);
  EXPECT_EQ(big.size(), 50u);
  EXPECT_EQ(big, small);
}

TEST_F(RoutineTest, StoppingARoutineFromInsideItselfEndsItAtItsNextWait) {
  int steps = 0;
  RoutineHandle handle;
  // The handle is passed by pointer because it is assigned only after StartRoutine returns, when
  // the first step has already run. The first NextFrame delays the read until it is filled in.
  auto r = [](RoutineHandle* me, int& s) -> Routine {
    co_await NextFrame();
    World::Current().routines().Stop(*me);
    ++s;  // the current step still finishes
    co_await NextFrame();
    ++s;
  };
  handle = host().StartRoutine(r(&handle, steps));
  // The first frame stops the routine and raises steps to 1; the other two show that the second
  // increment is never reached.
  Step(3);
  EXPECT_EQ(steps, 1);
  EXPECT_FALSE(world().routines().IsRunning(handle));
  EXPECT_EQ(world().routines().runningCount(), 0u);
}

}  // namespace
