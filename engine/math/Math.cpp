/*
 * Converts Euler angles in degrees to a quaternion and back; both directions rely on the same
 * product, y * x * z, and must change together.
 */
#include "engine/math/Math.h"

#include <cmath>

namespace engine {

namespace {
float Wrap360(float degrees) {
  float d = std::fmod(degrees, 360.f);
  if (d < 0.f) d += 360.f;
  // In float, -1e-6 + 360 rounds to 360 itself, which the range excludes.
  if (d >= 360.f - 1e-4f) d = 0.f;
  return d;
}
}  // namespace

Quat QuatFromEulerDegrees(const Vec3& e) {
  const Quat qx = glm::angleAxis(glm::radians(e.x), Vec3(1, 0, 0));
  const Quat qy = glm::angleAxis(glm::radians(e.y), Vec3(0, 1, 0));
  const Quat qz = glm::angleAxis(glm::radians(e.z), Vec3(0, 0, 1));
  // The rightmost factor turns a vector first.
  return qy * qx * qz;
}

Vec3 EulerDegreesFromQuat(const Quat& qIn) {
  const Quat q = glm::normalize(qIn);
  const Mat4 m = glm::mat4_cast(q);
  // m = Ry * Rx * Rz; m[col][row] in glm.
  const float sinX = glm::clamp(-m[2][1], -1.f, 1.f);
  float x = std::asin(sinX);
  float y, z;
  // Near 90 degrees of pitch, both arguments of each atan2 below approach 0 and the angles become
  // noise.
  if (std::fabs(sinX) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Gimbal lock: fold the roll into the yaw.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.f;
  }
  return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}

}  // namespace engine
