// HeadlessPlatform: the backend without a window. It steps the World with a fixed frame time and
// lets tests, simulations and the headless game inject touches and the application's pause,
// focus and quit notifications, so every run is exact and repeatable.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/math/Math.h"
#include "engine/platform/Backend.h"

namespace engine {

class World;

class HeadlessPlatform : public Backend {
 public:
  static constexpr double kDefaultFrameTime = 1.0 / 60.0;

  explicit HeadlessPlatform(World& world, double frameTime = kDefaultFrameTime);

  World& world() const { return world_; }
  double frameTime() const { return frameTime_; }
  // Non-positive or non-finite frame times are refused (the previous one stays).
  void SetFrameTime(double seconds);
  // Screen size in pixels and density in pixels per inch that the game will see.
  void SetScreen(int width, int height, float dpi);

  // One finger (id 0 unless given); positions in screen pixels, origin bottom-left.
  void TouchDown(Vec2 position, int finger = 0);
  void TouchMove(Vec2 position, int finger = 0);
  void TouchUp(Vec2 position, int finger = 0);
  void TouchCancel(int finger = 0);

  void Pause(bool paused);
  void Focus(bool focused);
  void Quit();

  // Backend: touches and notifications are injected by the calls above, nothing is shown, and
  // every frame lasts frameTime().
  void PollEvents() override {}
  double NextFrameTime() override { return frameTime_; }
  void Present() override {}

  void RunFrame();
  void RunFrames(int count);
  // Runs frames until at least seconds of real time have passed.
  void RunSeconds(double seconds);
  // Runs frames until done() holds, at most maxFrames; returns whether it held.
  bool RunUntil(const std::function<bool()>& done, std::int64_t maxFrames);
  std::int64_t framesRun() const { return framesRun_; }

 private:
  World& world_;
  double frameTime_;
  std::int64_t framesRun_ = 0;
};

}  // namespace engine
