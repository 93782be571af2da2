/*
 * Turns normalised time into an eased fraction, with one closed formula per curve.
 */
#include "engine/tween/Ease.h"

#include <cmath>
#include <numbers>

namespace engine {

namespace {
constexpr float kBack = 1.70158f;
constexpr float kPi = std::numbers::pi_v<float>;
}  // namespace

float EaseValue(Ease ease, float t) {
  // Answering both ends here means the formulas below only need to hold strictly between 0 and 1,
  // and time outside that range is clamped.
  if (t <= 0.f) return 0.f;
  if (t >= 1.f) return 1.f;
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return 1.f - (1.f - t) * (1.f - t);
    case Ease::InOutQuad:
      return t < 0.5f ? 2.f * t * t : 1.f - 2.f * (1.f - t) * (1.f - t);
    case Ease::InCubic:
      return t * t * t;
    case Ease::OutCubic: {
      const float u = 1.f - t;
      return 1.f - u * u * u;
    }
    case Ease::InOutCubic: {
      // The halves meet at t = 0.5, where both give 0.5.
      if (t < 0.5f) return 4.f * t * t * t;
      const float u = 1.f - t;
      return 1.f - 4.f * u * u * u;
    }
    case Ease::InSine:
      return 1.f - std::cos(t * kPi * 0.5f);
    case Ease::OutSine:
      return std::sin(t * kPi * 0.5f);
    case Ease::InOutSine:
      return 0.5f * (1.f - std::cos(t * kPi));
    case Ease::InBack:
      // Dips below 0 first: t = 0.5 gives about -0.088, and OutBack mirrors that with 1.088.
      return t * t * ((kBack + 1.f) * t - kBack);
    case Ease::OutBack: {
      const float u = t - 1.f;
      return 1.f + u * u * ((kBack + 1.f) * u + kBack);
    }
  }
  return t;
}

}  // namespace engine
