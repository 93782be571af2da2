/*
 * Copies the pending settings over the applied ones on request or on enabling, and computes fog
 * strength from the applied copy alone.
 */
#include "engine/render/Fog.h"

#include <algorithm>
#include <cmath>

#include "engine/render/RenderLists.h"

namespace engine {

void Fog::OnEnable() {
  Refresh();
  RenderLists::Current().fogs.Add(*this);
}

void Fog::OnDisable() {
  RenderLists::Current().fogs.Remove(*this);
}

void Fog::Refresh() {
  applied_ = pending_;
}

float Fog::Amount(float distance) const {
  const float d = std::max(distance, 0.f);
  switch (applied_.mode) {
    case FogMode::Linear: {
      const float span = applied_.endDistance - applied_.startDistance;
      // With equal or reversed distances there is no ramp to divide by, so fog becomes a hard step
      // at endDistance.
      if (span <= 0.f) return d >= applied_.endDistance ? 1.f : 0.f;
      // With start 10 and end 60, distance 35 gives 25 / 50 = 0.5.
      return std::clamp((d - applied_.startDistance) / span, 0.f, 1.f);
    }
    case FogMode::Exponential:
      return 1.f - std::exp(-applied_.density * d);
    case FogMode::ExponentialSquared: {
      const float k = applied_.density * d;
      return 1.f - std::exp(-k * k);
    }
  }
  return 0.f;
}

}  // namespace engine
