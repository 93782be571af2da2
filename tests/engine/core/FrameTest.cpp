/*
 * Runs a world frame by frame, through the headless platform or by calling its Frame directly, and
 * checks what happens in which order and how far the clocks move. A component writes a word into a
 * list for each callback it gets, and the tests add words of their own from touches, routines,
 * tweens and the renderer. The finished list is then the order of the frame's phases. Time is
 * passed in as numbers, so the results do not depend on how fast the test runs.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/input/GestureSource.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Template.h"
#include "engine/tween/TweenManager.h"
#include "support/WorldFixture.h"

namespace {

using namespace engine;
using Lines = std::vector<std::string>;

class Probe : public Component {
  PRISMHOP_COMPONENT(Probe, Component);

 public:
  explicit Probe(Lines& lines) : lines_(lines) {}
  void Start() override { lines_.push_back("Start"); }
  void Update() override { lines_.push_back("Update"); }
  void OnApplicationPause(bool p) override { lines_.push_back(p ? "Pause" : "Resume"); }
  void OnApplicationFocus(bool f) override { lines_.push_back(f ? "Focus" : "Blur"); }
  void OnApplicationQuit() override { lines_.push_back("Quit"); }
  void OnDestroy() override { lines_.push_back("OnDestroy"); }

 private:
  // The list belongs to the test and must outlive the component, which still writes to it in
  // OnDestroy.
  Lines& lines_;
};

class FrameTest : public engine::testing::WorldFixture {
 protected:
  Lines lines;
};

TEST_F(FrameTest, OneFrameRunsItsPhasesInTheFixedOrder) {
  HeadlessPlatform platform(world());
  GameObject& g = GameObject::Create("probe");
  auto* probe = g.AddComponent<Probe>(lines);
  world().gestures().onTouchStart.Add(this, nullptr, [&](Vec2) { lines.push_back("touch"); });
  // The list is passed as a parameter and not captured: the coroutine keeps its parameters across
  // each co_await, but a capture would live in the lambda, which is gone once this statement ends.
  probe->StartRoutine([](Lines& l) -> Routine {
    co_await NextFrame();
    l.push_back("routine");
    co_await EndOfFrame();
    l.push_back("end of frame");
  }(lines));
  // Even with no delay the call waits for the tween phase, after the routine's step.
  world().tweens().DelayedCall(0.f, [&] { lines.push_back("tween"); });
  platform.Focus(false);
  platform.TouchDown({10, 10});
  GameObject& victim = GameObject::Create("victim");
  Lines victimLines;
  victim.AddComponent<Probe>(victimLines);
  Destroy(&victim);
  world().SetRenderer([&] {
    lines.push_back("render");
    EXPECT_TRUE(victimLines.empty()) << "a pending destroy gets no callbacks";
  });
  platform.RunFrame();
  // The victim has a list of its own, so OnDestroy stands last because it is appended here; the
  // check in the renderer shows that it had not come by then.
  lines.insert(lines.end(), victimLines.begin(), victimLines.end());
  EXPECT_EQ(lines, (Lines{"Blur", "touch", "Start", "Update", "routine", "tween", "render",
                          "end of frame", "OnDestroy"}));
}

TEST_F(FrameTest, PauseStopsTheClocksAndEveryLiveComponentHearsTheNotifications) {
  HeadlessPlatform platform(world(), 0.1);
  GameObject::Create("probe").AddComponent<Probe>(lines);
  platform.RunFrame();
  platform.Pause(true);
  platform.RunFrames(5);
  platform.Pause(false);
  platform.Quit();
  platform.RunFrame();
  // Only the first and the last frame count, 2 * 0.1 s; the five paused ones add nothing.
  EXPECT_NEAR(world().time().realtimeSinceStartup(), 0.2, 1e-9);
  EXPECT_TRUE(world().quitRequested());
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Pause"), 1);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Resume"), 1);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Quit"), 1);
}

TEST_F(FrameTest, ALongFrameAdvancesBothClocksByAtMostTheCapSoNoFadeIsSwallowed) {
  world().SetMaxFrameTime(World::kDefaultMaxFrameTime);
  float alpha = 1.f;
  // A 0.3 s fade on real time, started just before a 0.8 s frame (a scene build).
  world()
      .tweens()
      .VirtualFloat(1.f, 0.f, 0.3f, [&](float v) { alpha = v; })
      .SetEase(Ease::Linear)
      .SetUpdate(true);
  world().Frame(0.8);
  EXPECT_NEAR(world().time().unscaledDeltaTime(), 0.05, 1e-6);
  EXPECT_NEAR(world().time().deltaTime(), 0.05, 1e-6);
  EXPECT_NEAR(world().time().realtimeSinceStartup(), 0.05, 1e-9);
  // The fade has moved by 0.05 of its 0.3 s, to about 0.83; the full 0.8 s would have ended it at
  // once.
  EXPECT_NEAR(alpha, 1.f - 0.05f / 0.3f, 1e-4);
  // The remaining 0.25 s take 15 frames of a sixtieth. The limit of 1000 ends the loop should the
  // fade never finish.
  int frames = 0;
  while (alpha > 0.f && frames < 1000) world().Frame(1.0 / 60.0), ++frames;
  EXPECT_NEAR(frames, 15, 1) << "the rest of the fade plays over a quarter of a second of frames";

  // Short frames, non-finite ones and a lifted cap.
  world().Frame(0.01);
  EXPECT_NEAR(world().time().unscaledDeltaTime(), 0.01, 1e-6);
  // An endless frame is cut to the cap like any long one, so the clock stays finite.
  world().Frame(std::numeric_limits<double>::infinity());
  EXPECT_NEAR(world().time().unscaledDeltaTime(), 0.05, 1e-6);
  // A cap of zero means no cap, so the same 0.8 s now pass whole.
  world().SetMaxFrameTime(0.0);
  world().Frame(0.8);
  EXPECT_NEAR(world().time().unscaledDeltaTime(), 0.8, 1e-6);
}

}  // namespace
