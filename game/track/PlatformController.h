// PlatformController: in the moving-platform variant a swipe moves the object it sits on (the
// track) sideways under the ball instead of steering the ball. After every scene load the object
// stands at the origin again.
#pragma once

#include <string>

#include "engine/math/Math.h"
#include "engine/scene/Component.h"

namespace game {

class PlatformController : public engine::Component {
  PRISMHOP_COMPONENT(PlatformController, engine::Component);

 public:
  // The swipe's movement since the last swipe event (world units) and the width ratio.
  virtual void MoveX(engine::Vec3 touchPosition, float ratioWidth);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void OnSceneLoaded(const std::string& scene);
};

}  // namespace game
