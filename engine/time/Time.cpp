/*
 * Advances both clocks from one measured duration; the running totals add the double values rather
 * than the rounded float deltas.
 */
#include "engine/time/Time.h"

#include <cmath>

namespace engine {

void Time::BeginFrame(double realSeconds) {
  if (!std::isfinite(realSeconds) || realSeconds < 0.0) realSeconds = 0.0;
  unscaledDeltaTime_ = static_cast<float>(realSeconds);
  deltaTime_ = static_cast<float>(realSeconds * timeScale_);
  realtime_ += realSeconds;
  time_ += realSeconds * timeScale_;
  ++frameCount_;
}

}  // namespace engine
