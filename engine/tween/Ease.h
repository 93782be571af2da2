// Ease: the easing curves a tween can follow, and their evaluation on normalised time.
#pragma once

namespace engine {

enum class Ease {
  Linear,
  InQuad,
  OutQuad,  // the default of every tween
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InSine,
  OutSine,
  InOutSine,
  InBack,
  OutBack,  // overshoots by the usual 1.70158 before settling
};

// The eased fraction of t in [0, 1]. Every curve gives exactly 0 at 0 and exactly 1 at 1, so a
// loop's end value is always hit exactly; the Back curves leave [0, 1] in between.
float EaseValue(Ease ease, float t);

}  // namespace engine
