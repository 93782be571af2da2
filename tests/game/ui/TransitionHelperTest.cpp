// The timed transition: progress from 0 to 1 over game time, then exactly one 1, then the callback.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "game/ui/TransitionHelper.h"
#include "support/WorldFixture.h"

namespace game {
namespace {

using engine::testing::WorldFixture;

// Has no behaviour of its own: a routine needs a component to run on, and deactivating that
// component's object ends it.
class Host : public engine::Component {
  PRISMHOP_COMPONENT(Host, engine::Component);
};

class TransitionHelperTest : public WorldFixture {
 protected:
  void SetUp() override { host_ = engine::GameObject::Create("host").AddComponent<Host>(); }
  // Starts a transition on the host that logs each progress value, and in events_ the order of
  // steps and callback; with withCallback false it passes an empty std::function.
  engine::RoutineHandle Run(float totalTime, bool withCallback = true) {
    std::function<void()> done;
    if (withCallback) done = [this] { events_.push_back("done"); };
    return host_->StartRoutine(TransitionHelper::Transition(
        totalTime, [this](float p) { progress_.push_back(p), events_.push_back("step"); },
        std::move(done)));
  }

  Host* host_ = nullptr;
  std::vector<float> progress_;
  std::vector<std::string> events_;
};

// No Step() follows Run(), so the whole transition has to finish inside StartRoutine itself.
TEST_F(TransitionHelperTest, NoTimeMeansOneAndTheCallbackInTheFirstStep) {
  for (const float t : {0.f, -2.f}) {
    progress_.clear(), events_.clear();
    Run(t);
    EXPECT_EQ(progress_, std::vector<float>{1.f}) << t;
    EXPECT_EQ(events_, (std::vector<std::string>{"step", "done"})) << t;
  }
}

TEST_F(TransitionHelperTest, OneSecondAtSixtyFramesRisesThenEndsOnExactlyOne) {
  Run(1.f);
  // One second is 60 frames; the ten extra would expose late steps or a second callback.
  Step(70);
  ASSERT_GE(progress_.size(), 60u);
  ASSERT_LE(progress_.size(), 63u);
  EXPECT_EQ(progress_.front(), 0.f);
  // The last entry is left out, since the closing 1 may repeat a step that had already reached 1.
  for (std::size_t i = 1; i + 1 < progress_.size(); ++i) {
    EXPECT_GT(progress_[i], progress_[i - 1]) << i;
    EXPECT_LE(progress_[i], 1.f) << i;
  }
  EXPECT_EQ(progress_.back(), 1.f);
  EXPECT_EQ(events_.back(), "done");
  EXPECT_EQ(std::count(events_.begin(), events_.end(), "done"), 1);
}

TEST_F(TransitionHelperTest, FrozenGameTimeHoldsTheProgress) {
  Run(1.f);
  Step(10);
  world().time().SetTimeScale(0.f);
  const std::size_t before = progress_.size();
  Step(20);
  ASSERT_EQ(progress_.size(), before + 20) << "still called every frame";
  for (std::size_t i = before; i < progress_.size(); ++i)
    EXPECT_EQ(progress_[i], progress_[before - 1]);
  world().time().SetTimeScale(1.f);
  // Frozen frames add nothing, so 10 + 60 = 70 moving frames exceed the 60 that one second needs.
  Step(60);
  EXPECT_EQ(progress_.back(), 1.f);
  EXPECT_EQ(events_.back(), "done");
}

TEST_F(TransitionHelperTest, WithoutCallbackItEndsAfterTheLastOne) {
  Run(0.1f, false);
  Step(20);
  EXPECT_EQ(progress_.back(), 1.f);
  EXPECT_EQ(std::count(events_.begin(), events_.end(), "done"), 0);
}

TEST_F(TransitionHelperTest, StoppingTheHostStopsItWhereItIs) {
  Run(1.f);
  Step(10);
  // About 10 of 60 frames have played; the 90 that follow would finish the transition if
  // deactivation had not ended it.
  host_->gameObject().SetActive(false);
  Step(90);
  EXPECT_LT(progress_.back(), 1.f);
  EXPECT_EQ(std::count(events_.begin(), events_.end(), "done"), 0);
}

}  // namespace
}  // namespace game
