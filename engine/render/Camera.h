// Camera: a perspective view of the scene — field of view, clip planes, the screen it draws to —
// and the conversions between world, screen and view that game code and the renderer need.
//
// Conventions (the whole engine uses them):
//  - World and view space are left-handed: x right, y up, z forward. The camera looks along the +z
//    axis of its transform, so a camera with euler angles (39, 0, 0) looks forward and 39 degrees
//    down. The camera's scale is ignored.
//  - The projection maps view depth near..far to clip depth -1..1 (GL style); the renderer draws
//    with it unchanged on GLES3 and WebGL2.
//  - Screen points are in pixels with the origin at the bottom-left corner of the screen, x to the
//    right, y up; (pixelWidth, pixelHeight) is the top-right corner. The z of a screen point is the
//    depth: the distance in world units in front of the camera, measured along its forward axis.
#pragma once

#include <cstdint>

#include "engine/math/Math.h"
#include "engine/render/Plane.h"
#include "engine/render/Ray.h"
#include "engine/render/RenderLists.h"
#include "engine/scene/Component.h"

namespace engine {

class Camera : public Component {
  PRISMHOP_COMPONENT(Camera, Component);

 public:
  // The camera the game means by "the main camera": the first live camera whose object is tagged
  // "MainCamera", otherwise the first live camera; null when no camera is live.
  static Camera* main();

  // Found through its render list while live (see RenderLists).
  void OnEnable() override;
  void OnDisable() override;

  // Vertical field of view, in degrees (kept within 1..179), as authored.
  float fieldOfView() const { return fieldOfView_; }
  void SetFieldOfView(float degrees);
  // The narrowest shape (width / height) the authored field of view was framed for; 0 (the
  // default) for none. On a narrower screen the camera widens its vertical field of view so that
  // it still sees the width it shows at that shape (the track's lanes on a tall phone).
  float minimumAspect() const { return minimumAspect_; }
  void SetMinimumAspect(float aspect) { minimumAspect_ = aspect > 0.f ? aspect : 0.f; }
  // The vertical field of view, in degrees, used at a screen of the given shape.
  float FieldOfViewAt(float aspect) const;
  // Clip distances in world units; far is kept beyond near.
  float nearClipPlane() const { return near_; }
  void SetNearClipPlane(float distance);
  float farClipPlane() const { return far_; }
  void SetFarClipPlane(float distance);

  // Size in pixels of the screen the camera draws to; the platform sets it on start-up and resize.
  // Defaults to a portrait phone screen so that screen maths works before the platform reports.
  int pixelWidth() const { return pixelWidth_; }
  int pixelHeight() const { return pixelHeight_; }
  void SetScreenSize(int width, int height);
  float aspect() const {
    return static_cast<float>(pixelWidth_) / static_cast<float>(pixelHeight_);
  }

  Color backgroundColor() const { return backgroundColor_; }
  void SetBackgroundColor(const Color& c) { backgroundColor_ = c; }
  // Layers the camera draws (bit n = layer n).
  std::uint32_t cullingMask() const { return cullingMask_; }
  void SetCullingMask(std::uint32_t mask) { cullingMask_ = mask; }

  // World to view (camera) space: the inverse of the camera's position and rotation.
  Mat4 viewMatrix() const;
  // View to clip space.
  Mat4 projectionMatrix() const;
  Mat4 viewProjectionMatrix() const { return projectionMatrix() * viewMatrix(); }

  // Pixels (bottom-left origin) and, in z, the depth in front of the camera. A point behind the
  // camera gets a negative z and mirrored x and y.
  Vec3 WorldToScreenPoint(const Vec3& world) const;
  // The world point at depth screen.z in front of the camera, under pixel (screen.x, screen.y).
  // Pixels outside the screen are allowed: they extend the same view outwards.
  Vec3 ScreenToWorldPoint(const Vec3& screen) const;
  // The ray from the near plane through the pixel (screen.z is ignored), pointing away from the
  // eye.
  Ray ScreenPointToRay(const Vec3& screen) const;
  // Pixels to the 0..1 viewport square and back (z passes through unchanged).
  Vec3 ScreenToViewportPoint(const Vec3& screen) const;
  Vec3 ViewportToScreenPoint(const Vec3& viewport) const;

  // The six planes of the view volume, normals inward (see FrustumPlanes).
  FrustumPlanes CalculateFrustumPlanes() const;
  // Shorthand for TestPlanesAABB(planes, bounds), kept beside the camera where callers look for it.
  static bool TestPlanesAABB(const FrustumPlanes& planes, const Bounds& bounds) {
    return engine::TestPlanesAABB(planes, bounds);
  }

 private:
  RenderListSeat<Camera> seat_;
  float fieldOfView_ = 60.f;
  float minimumAspect_ = 0.f;
  float near_ = 0.3f;
  float far_ = 1000.f;
  int pixelWidth_ = 1080;
  int pixelHeight_ = 1920;
  Color backgroundColor_{0.19f, 0.3f, 0.47f, 1.f};
  std::uint32_t cullingMask_ = 0xFFFFFFFFu;
};

}  // namespace engine
