// The game's two clocks: scaled game time and real time, advanced once per frame by the World.
//
// The platform measures real elapsed time and hands it in; nothing else reads a clock. Time spent
// while the application is paused (in the background, tab hidden) is never handed in, so it does
// not count, as on phones.
#pragma once

#include <cstdint>

namespace engine {

class Time {
 public:
  // Scaled seconds of the current frame (unscaledDeltaTime x timeScale).
  float deltaTime() const { return deltaTime_; }
  // Real seconds of the current frame.
  float unscaledDeltaTime() const { return unscaledDeltaTime_; }
  // Scaled seconds since start-up.
  double time() const { return time_; }
  // Real seconds since start-up (paused time excluded).
  double realtimeSinceStartup() const { return realtime_; }
  double unscaledTime() const { return realtime_; }
  // Global factor of game time; 0 freezes everything on scaled time.
  float timeScale() const { return timeScale_; }
  void SetTimeScale(float scale) { timeScale_ = scale < 0.f ? 0.f : scale; }
  // Frames begun since start-up; the first frame is 1.
  std::int64_t frameCount() const { return frameCount_; }

  // Begins a frame that lasted realSeconds. Negative or non-finite durations count as 0.
  void BeginFrame(double realSeconds);

 private:
  float deltaTime_ = 0.f;
  float unscaledDeltaTime_ = 0.f;
  double time_ = 0.0;
  double realtime_ = 0.0;
  float timeScale_ = 1.f;
  std::int64_t frameCount_ = 0;
};

}  // namespace engine
