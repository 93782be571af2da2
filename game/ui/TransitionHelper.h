// TransitionHelper: a ready tool for hand-made screen transitions — drives a function with a
// progress from 0 to 1 over some game time, one call per frame, then calls a completion function.
#pragma once

#include <functional>

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"

namespace game {

class TransitionHelper : public engine::Component {
  PRISMHOP_COMPONENT(TransitionHelper, engine::Component);

 public:
  // Run the result on any live component (StartRoutine); its first step runs at once. transition
  // must be given; callback may be empty.
  static engine::Routine Transition(float totalTime, std::function<void(float)> transition,
                                    std::function<void()> callback = {});
};

}  // namespace game
