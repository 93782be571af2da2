#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/render/RenderLists.h"
#include "engine/scene/GameObject.h"

namespace engine {

namespace {
// The plane of a clip-space inequality row . (x, y, z, w) >= 0, normalised.
Plane PlaneFromRow(const Vec4& row) {
  const Vec3 n(row);
  const float len = glm::length(n);
  return {n / len, row.w / len};
}
}  // namespace

Camera* Camera::main() {
  if (!World::Exists()) return nullptr;
  // Called every frame by the game and the renderer: the live cameras only, in creation order.
  const RenderList<Camera>& cameras = RenderLists::Current().cameras;
  Camera* firstLive = nullptr;
  for (Camera* c : cameras) {
    if (!c->isActiveAndEnabled()) continue;  // its object is being destroyed
    if (c->gameObject().tag() == "MainCamera") return c;
    if (!firstLive) firstLive = c;
  }
  return firstLive;
}

void Camera::OnEnable() {
  RenderLists::Current().cameras.Add(*this);
}

void Camera::OnDisable() {
  RenderLists::Current().cameras.Remove(*this);
}

void Camera::SetFieldOfView(float degrees) {
  fieldOfView_ = std::clamp(degrees, 1.f, 179.f);
}

float Camera::FieldOfViewAt(float aspect) const {
  if (!(minimumAspect_ > 0.f) || !(aspect > 0.f) || aspect >= minimumAspect_) return fieldOfView_;
  // Keep the horizontal half-angle of the framing shape: tan(h) = tan(v) * aspect.
  const float halfTan = std::tan(glm::radians(fieldOfView_) * 0.5f) * minimumAspect_ / aspect;
  return std::clamp(glm::degrees(2.f * std::atan(halfTan)), 1.f, 179.f);
}

void Camera::SetNearClipPlane(float distance) {
  near_ = std::max(distance, 1e-4f);
  far_ = std::max(far_, near_ * 1.001f);
}

void Camera::SetFarClipPlane(float distance) {
  far_ = std::max(distance, near_ * 1.001f);
}

void Camera::SetScreenSize(int width, int height) {
  pixelWidth_ = std::max(width, 1);
  pixelHeight_ = std::max(height, 1);
}

Mat4 Camera::viewMatrix() const {
  const Transform& t = transform();
  // Inverse of translate(p) * rotate(q): rotate by the conjugate, then move the eye to the origin.
  const Mat4 inverseRotation = glm::mat4_cast(glm::conjugate(t.rotation()));
  return glm::translate(inverseRotation, -t.position());
}

Mat4 Camera::projectionMatrix() const {
  return glm::perspectiveLH_NO(glm::radians(FieldOfViewAt(aspect())), aspect(), near_, far_);
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
  const Vec4 view = viewMatrix() * Vec4(world, 1.f);
  const Vec4 clip = projectionMatrix() * view;
  // At depth 0 the point sits in the eye's plane and has no screen position; report the centre
  // rather than dividing by zero.
  const float w = std::fabs(clip.w) < 1e-7f ? 1e-7f : clip.w;
  const float ndcX = clip.x / w;
  const float ndcY = clip.y / w;
  return {(ndcX + 1.f) * 0.5f * static_cast<float>(pixelWidth_),
          (ndcY + 1.f) * 0.5f * static_cast<float>(pixelHeight_), view.z};
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const {
  // Straight from the frustum's shape instead of inverting the projection, so the result stays
  // exact far from the camera.
  const float ndcX = 2.f * screen.x / static_cast<float>(pixelWidth_) - 1.f;
  const float ndcY = 2.f * screen.y / static_cast<float>(pixelHeight_) - 1.f;
  const float halfHeight = std::tan(glm::radians(FieldOfViewAt(aspect())) * 0.5f) * screen.z;
  const Vec3 view(ndcX * halfHeight * aspect(), ndcY * halfHeight, screen.z);
  const Transform& t = transform();
  return t.position() + t.rotation() * view;
}

Ray Camera::ScreenPointToRay(const Vec3& screen) const {
  const Vec3 onNear = ScreenToWorldPoint({screen.x, screen.y, near_});
  return {onNear, onNear - transform().position()};
}

Vec3 Camera::ScreenToViewportPoint(const Vec3& screen) const {
  return {screen.x / static_cast<float>(pixelWidth_), screen.y / static_cast<float>(pixelHeight_),
          screen.z};
}

Vec3 Camera::ViewportToScreenPoint(const Vec3& viewport) const {
  return {viewport.x * static_cast<float>(pixelWidth_),
          viewport.y * static_cast<float>(pixelHeight_), viewport.z};
}

FrustumPlanes Camera::CalculateFrustumPlanes() const {
  // A world point p is in view when -w <= x, y, z <= w for clip = M p; each inequality is a plane
  // made of rows of M (rows of a column-major glm matrix are gathered across columns).
  const Mat4 m = viewProjectionMatrix();
  const auto row = [&m](int i) { return Vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
  const Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
  return {PlaneFromRow(r3 + r0), PlaneFromRow(r3 - r0), PlaneFromRow(r3 + r1),
          PlaneFromRow(r3 - r1), PlaneFromRow(r3 + r2), PlaneFromRow(r3 - r2)};
}

}  // namespace engine
