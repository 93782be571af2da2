// Vector, quaternion and colour types shared by every engine module and the game.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

// Colour value: r, g, b, a in 0..1.
struct Color {
  float r = 1.f, g = 1.f, b = 1.f, a = 1.f;

  constexpr Color() = default;
  constexpr Color(float red, float green, float blue, float alpha = 1.f)
      : r(red), g(green), b(blue), a(alpha) {}

  static constexpr Color White() { return {1.f, 1.f, 1.f, 1.f}; }
  static constexpr Color Black() { return {0.f, 0.f, 0.f, 1.f}; }
  static constexpr Color Clear() { return {0.f, 0.f, 0.f, 0.f}; }
  static constexpr Color Yellow() { return {1.f, 0.92f, 0.016f, 1.f}; }
  static constexpr Color Grey() { return {0.5f, 0.5f, 0.5f, 1.f}; }

  Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
  static Color Lerp(const Color& from, const Color& to, float t) {
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t,
            from.b + (to.b - from.b) * t, from.a + (to.a - from.a) * t};
  }
  friend bool operator==(const Color&, const Color&) = default;
};

// Euler angles in degrees, applied as the game expects: roll about z, then pitch about x, then yaw
// about y (so a camera pitched down by 39 degrees has euler (39, 0, 0)).
Quat QuatFromEulerDegrees(const Vec3& eulerDegrees);
// The inverse of QuatFromEulerDegrees; each angle is in [0, 360).
Vec3 EulerDegreesFromQuat(const Quat& q);

}  // namespace engine
