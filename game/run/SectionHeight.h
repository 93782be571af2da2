// SectionHeight: how the non-flat variant lowers the sections of the track still ahead of the ball
// and puts pieces back level with it. A platform's height is its local y under the track parent
// (which stays at height 0): 0 on the track, kSunkenSectionDepth below it while its section waits
// for the ball to reach its gate (whose arrival raises it, and fever lowers or raises it too).
#pragma once

#include "engine/scene/Transform.h"

namespace game {

constexpr float kSunkenSectionDepth = 10.f;

inline void SetLocalHeight(engine::Transform& t, float y) {
  engine::Vec3 p = t.localPosition();
  p.y = y;
  t.SetLocalPosition(p);
}

}  // namespace game
