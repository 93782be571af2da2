// A fresh headless World per test, stepped with a fixed frame time.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/World.h"

namespace engine::testing {

class WorldFixture : public ::testing::Test {
 protected:
  static constexpr double kDt = 1.0 / 60.0;

  // Unit tests drive exact frame lengths, long ones included: no cap on a frame's time.
  WorldFixture() : world_(FreshWorld()) { world_->SetMaxFrameTime(0.0); }

  // The World goes in TearDown, while the derived fixture's members still exist for the
  // callbacks that destroying the objects sends.
  void TearDown() override { world_.reset(); }

  World& world() { return *world_; }
  // Runs n frames of dt seconds each.
  void Step(int frames = 1, double dt = kDt) {
    for (int i = 0; i < frames; ++i) world_->Frame(dt);
  }
  // Runs frames until at least seconds of real time have passed.
  void StepSeconds(double seconds, double dt = kDt) {
    const double end = world_->time().realtimeSinceStartup() + seconds - 1e-9;
    while (world_->time().realtimeSinceStartup() < end) world_->Frame(dt);
  }

 private:
  // A World over the game's statics back at their start values, as a fresh process has them.
  static std::unique_ptr<World> FreshWorld();

  std::unique_ptr<World> world_;
};

}  // namespace engine::testing
