/*
 * Drives a World in frames of fixed length. Touches reach the gesture source at once, while pause,
 * focus and quit wait in the World's queue until the next frame starts. The run helpers step
 * through RunFrame, so framesRun_ counts their frames too.
 */
#include "engine/platform/headless/HeadlessPlatform.h"

#include <cmath>

#include "engine/core/World.h"
#include "engine/input/GestureSource.h"

namespace engine {

HeadlessPlatform::HeadlessPlatform(World& world, double frameTime)
    : world_(world), frameTime_(kDefaultFrameTime) {
  // A refused value leaves the default set just above.
  SetFrameTime(frameTime);
}

void HeadlessPlatform::SetFrameTime(double seconds) {
  if (std::isfinite(seconds) && seconds > 0.0) frameTime_ = seconds;
}

void HeadlessPlatform::SetScreen(int width, int height, float dpi) {
  world_.screen().SetSize(width, height);
  world_.screen().SetDpi(dpi);
}

void HeadlessPlatform::TouchDown(Vec2 position, int finger) {
  world_.gestures().Feed(TouchPhase::Began, finger, position);
}
void HeadlessPlatform::TouchMove(Vec2 position, int finger) {
  world_.gestures().Feed(TouchPhase::Moved, finger, position);
}
void HeadlessPlatform::TouchUp(Vec2 position, int finger) {
  world_.gestures().Feed(TouchPhase::Ended, finger, position);
}
void HeadlessPlatform::TouchCancel(int finger) {
  world_.gestures().Feed(TouchPhase::Cancelled, finger, world_.gestures().currentPosition());
}

void HeadlessPlatform::Pause(bool paused) {
  world_.QueuePause(paused);
}
void HeadlessPlatform::Focus(bool focused) {
  world_.QueueFocus(focused);
}
void HeadlessPlatform::Quit() {
  world_.QueueQuit();
}

void HeadlessPlatform::RunFrame() {
  world_.Frame(frameTime_);
  ++framesRun_;
}

void HeadlessPlatform::RunFrames(int count) {
  for (int i = 0; i < count; ++i) RunFrame();
}

void HeadlessPlatform::RunSeconds(double seconds) {
  // The slack absorbs rounding: 60 frames of 1/60 s may sum to just under 1 and would otherwise
  // cost a 61st. Paused frames count no time, so without the pause check the loop would never end.
  const double end = world_.time().realtimeSinceStartup() + seconds - 1e-9;
  while (world_.time().realtimeSinceStartup() < end && !world_.paused()) RunFrame();
}

bool HeadlessPlatform::RunUntil(const std::function<bool()>& done, std::int64_t maxFrames) {
  for (std::int64_t i = 0; i < maxFrames; ++i) {
    if (done()) return true;
    RunFrame();
  }
  // The last frame may have met the condition.
  return done();
}

}  // namespace engine
