// SceneConfig: the authored values of the game scene — tuned numbers and palettes — read from the
// compiled-in assets/scene.json. A value missing from the file keeps the default written here.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Math.h"
#include "game/scoring/ColorManager.h"

namespace game {

struct SceneConfig {
  // Track (world units): sizeBlock + deltaBetweenBlocks is the row pitch, the ball's 4-unit hop.
  float sizeBlock = 3.f;
  float deltaBetweenBlocks = 1.f;
  // Run controller.
  bool doGameOver = true;
  float timeToMaxSpeed = 100.f;
  float rotationCameraNormal = 39.19f;
  float rotationCameraSpeed = 26.76f;
  float posYCameraNormal = 10.29f;
  float posYCameraSpeed = 7.53f;
  // Camera (world units, degrees).
  engine::Vec3 cameraPosition{0.f, 10.29f, -9.98f};
  float cameraPitch = 39.19f;
  float fieldOfView = 80.f;
  // The narrowest screen shape (width / height) the field of view frames; taller screens widen it.
  float cameraMinimumAspect = 0.5625f;
  float nearClip = 0.3f;
  float farClip = 200.f;
  // Fog distances from the camera (world units).
  float fogStart = 40.f;
  float fogEnd = 120.f;
  engine::Color fogColor{0.1f, 0.11f, 0.2f, 1.f};
  std::vector<OvColor> palettes;
  std::vector<std::string> paletteNames;

  // Parses the JSON text; on a malformed document returns the defaults and sets error.
  static SceneConfig Parse(std::string_view json, std::string& error);
  // The compiled-in scene data, parsed once.
  static const SceneConfig& Authored();
};

}  // namespace game
