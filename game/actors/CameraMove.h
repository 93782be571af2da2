// CameraMove: keeps its object (the camera rig) a fixed distance behind the ball along the track.
#pragma once

#include "engine/scene/Component.h"

namespace game {

class CameraMove : public engine::Component {
  PRISMHOP_COMPONENT(CameraMove, engine::Component);

 public:
  // Forward offset from the ball's root, world z units. Outside the race variant it becomes the
  // z the rig is placed at.
  float distZ = -9.98f;

  void Awake() override;
  void Start() override;
  void OnDisable() override;
  // Listener of onUpdateCamera: deltaZ is the ball's world z.
  void OnUpdateCamera(float deltaZ);
};

}  // namespace game
