/*
 * Checks the camera's arithmetic against geometry worked out by hand: screen points to world
 * points and back, the ray under a pixel, the field of view on tall screens, the frustum planes
 * and the choice of main camera. Most tests place a camera through MakeCamera, with an 80 degree
 * vertical view on a 720 by 1280 screen, then compare its answers with its transform's axes.
 * Screen points are in pixels from the bottom left, and their z is the depth along the camera's
 * forward axis, not the distance from the camera.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "support/WorldFixture.h"

namespace {

using namespace engine;

// The tolerance is absolute and applies to each axis by itself, so callers scale it where the
// values grow large.
void ExpectNear(const Vec3& actual, const Vec3& expected, float tolerance, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
  EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
  EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// Each MakeCamera call adds another camera to the World of the test, which the main camera test
// relies on to have two.
class CameraTest : public engine::testing::WorldFixture {
 protected:
  // The game's view: high behind the ball, pitched down, portrait screen.
  Camera& MakeCamera(const Vec3& position = {0.f, 10.29f, -9.98f},
                     const Vec3& euler = {39.19f, 0.f, 0.f}) {
    GameObject& g = GameObject::Create("camera");
    g.transform().SetPosition(position);
    g.transform().SetEulerAngles(euler);
    Camera* cam = g.AddComponent<Camera>();
    cam->SetFieldOfView(80.f);
    // An aspect of 720 / 1280 = 0.5625. Half the 80 degree view is 40 degrees, the angle the
    // expected values below are built from.
    cam->SetScreenSize(720, 1280);
    return *cam;
  }
};

TEST_F(CameraTest, PitchedCameraLooksForwardAndDownAndCentresItsForwardAxis) {
  Camera& cam = MakeCamera();
  // A positive pitch looks down: for 39.19 degrees, y is -sin = -0.632 and z is cos = 0.775.
  const Vec3 forward = cam.transform().forward();
  EXPECT_LT(forward.y, -0.6f);
  EXPECT_GT(forward.z, 0.7f);
  EXPECT_NEAR(forward.x, 0.f, 1e-6f);

  // The middle pixel must stay on the forward axis at every depth. Float error grows with the
  // distance, so the tolerance does too.
  for (float depth : {0.5f, 10.f, 300.f}) {
    const Vec3 centre = cam.ScreenToWorldPoint({360.f, 640.f, depth});
    ExpectNear(centre, cam.transform().position() + forward * depth, 1e-3f * depth, "centre ray");
    ExpectNear(cam.WorldToScreenPoint(centre), {360.f, 640.f, depth}, 1e-2f, "back to screen");
  }
  // The ball on the track ahead (below the camera) is on screen, below the centre line's point.
  const Vec3 ball = cam.WorldToScreenPoint({0.f, 0.f, 0.f});
  // The ball lies about 14.2 units deep and 1.7 below the axis, which puts it near y = 551, under
  // the middle at 640.
  EXPECT_GT(ball.z, 0.f);
  EXPECT_GT(ball.y, 0.f);
  EXPECT_LT(ball.y, 1280.f);
}

TEST_F(CameraTest, ScreenOriginIsBottomLeftAndScreenToWorldRoundTrips) {
  Camera& cam = MakeCamera({3.f, 2.f, -5.f}, {20.f, 30.f, 0.f});
  const Transform& t = cam.transform();
  // Right and up of the camera land right of and above the centre.
  const Vec3 ahead = t.position() + t.forward() * 10.f;
  const Vec3 upRight = cam.WorldToScreenPoint(ahead + t.right() + t.up());
  EXPECT_GT(upRight.x, 360.f);
  EXPECT_GT(upRight.y, 640.f);
  // The screen corners at a depth are the frustum's corners there.
  const float halfH = 10.f * std::tan(glm::radians(40.f));
  // At depth 10 half the height is 10 * tan(40) = 8.39, and half the width is 8.39 * 0.5625 =
  // 4.72.
  const float halfW = halfH * cam.aspect();
  ExpectNear(cam.ScreenToWorldPoint({0.f, 0.f, 10.f}), ahead - t.right() * halfW - t.up() * halfH,
             1e-3f, "bottom-left corner");
  ExpectNear(cam.ScreenToWorldPoint({720.f, 1280.f, 10.f}),
             ahead + t.right() * halfW + t.up() * halfH, 1e-3f, "top-right corner");

  // Depths from 1 to 50, with the last point outside the screen: the conversion must not clamp to
  // the edges.
  const std::vector<Vec3> screens = {{0.f, 0.f, 1.f},
                                     {720.f, 1280.f, 50.f},
                                     {100.f, 900.f, 7.5f},
                                     {-200.f, 1500.f, 20.f}};  // off-screen pixels too
  for (const Vec3& s : screens) {
    ExpectNear(cam.WorldToScreenPoint(cam.ScreenToWorldPoint(s)), s, 2e-2f, "round trip");
  }
}

TEST_F(CameraTest, ScreenToWorldRatioAtADepthMatchesTheFrustumWidth) {
  // What the game measures at its first swipe: world units per pixel across the screen at the
  // ball's depth.
  Camera& cam = MakeCamera();
  // Close to the ball's real depth of about 14.2 in this view.
  const float depth = 14.f;
  // The camera is not turned sideways, so its right axis is the world's x and the x difference is
  // the full width.
  const float a = cam.ScreenToWorldPoint({720.f, 640.f, depth}).x;
  const float b = cam.ScreenToWorldPoint({0.f, 640.f, depth}).x;
  // The frustum's width over its pixels: 2 * 14 * 0.839 * 0.5625 = 13.2 units over 720 pixels,
  // about 0.0184 a pixel.
  const float expected = 2.f * depth * std::tan(glm::radians(40.f)) * cam.aspect() / 720.f;
  EXPECT_NEAR((a - b) / 720.f, expected, 1e-6f);
  // The vertical view stays at 80 degrees, so the aspect of 1.78 widens the right edge from 6.6 to
  // about 20.9.
  cam.SetScreenSize(1280, 720);  // a landscape screen sees wider
  EXPECT_GT(cam.ScreenToWorldPoint({1280.f, 360.f, depth}).x, a);
}

TEST_F(CameraTest, ATallerScreenThanTheFramingShapeWidensTheViewAndKeepsItsWidth) {
  Camera& cam = MakeCamera();
  cam.SetMinimumAspect(0.5625f);
  // tan(40) * 0.5625 / 0.45 = 1.0489: a vertical field of view of 92.73 degrees.
  EXPECT_NEAR(cam.FieldOfViewAt(0.45f), 92.73f, 0.01f);
  EXPECT_FLOAT_EQ(cam.FieldOfViewAt(0.5625f), 80.f);
  EXPECT_FLOAT_EQ(cam.FieldOfViewAt(1.6f), 80.f) << "wider screens keep the authored view";
  const float depth = 14.f;
  // The camera stands at x = 0, so the right edge's x is half the visible width, about 6.61.
  const float widthAtFraming = cam.ScreenToWorldPoint({720.f, 640.f, depth}).x;
  cam.SetScreenSize(360, 800);
  EXPECT_NEAR(cam.ScreenToWorldPoint({360.f, 400.f, depth}).x, widthAtFraming, 1e-3f)
      << "the tall phone sees the same width at the ball's depth";
  // With no minimum the view is 80 degrees again, and the 0.45 aspect shows only 11.75 * 0.45 =
  // 5.29 to the side, more than 1 short.
  cam.SetMinimumAspect(0.f);
  EXPECT_LT(cam.ScreenToWorldPoint({360.f, 400.f, depth}).x, widthAtFraming - 1.f);
}

TEST_F(CameraTest, ScreenPointToRayStartsOnTheNearPlaneAndPassesUnderThePixel) {
  Camera& cam = MakeCamera();
  const Vec3 pixel(100.f, 1000.f, 0.f);
  const Ray ray = cam.ScreenPointToRay(pixel);
  // The pixel's own z is 0, yet the ray must begin at the near plane's depth.
  EXPECT_NEAR(cam.WorldToScreenPoint(ray.origin).z, cam.nearClipPlane(), 1e-4f);
  const Vec3 far = cam.ScreenToWorldPoint({pixel.x, pixel.y, 40.f});
  // The direction has length 1, so the distance from the origin is also the ray's parameter at
  // that point.
  const float along = glm::length(far - ray.origin);
  ExpectNear(ray.GetPoint(along), far, 1e-3f, "ray through the pixel");
  EXPECT_NEAR(glm::length(ray.direction), 1.f, 1e-6f);
}

TEST_F(CameraTest, FrustumPlanesKeepWhatIsInViewAndRejectTheRest) {
  Camera& cam = MakeCamera();
  // Brought in to 100 so that the case at depth 120 lies beyond it.
  cam.SetFarClipPlane(100.f);
  const FrustumPlanes planes = cam.CalculateFrustumPlanes();
  const auto at = [&](float x, float y, float depth) {
    return cam.ScreenToWorldPoint({x, y, depth});
  };
  // Nearly a point, so the cases test its position. At depth 50 a pixel is about 0.066 units, so 5
  // pixels from the edge leaves 0.33, far more than the box.
  const Vec3 small(0.01f);
  struct Case {
    const char* what;
    Vec3 center;
    Vec3 size;
    bool visible;
  };
  const std::vector<Case> cases = {
      {"centre of view", at(360.f, 640.f, 20.f), small, true},
      {"just inside a corner", at(5.f, 1275.f, 50.f), small, true},
      {"the ball ahead below", {0.f, 0.f, 0.f}, Vec3(1.f), true},
      {"behind the camera", cam.transform().position() - cam.transform().forward() * 5.f, small,
       false},
      {"closer than the near plane", at(360.f, 640.f, 0.1f), small, false},
      {"beyond the far plane", at(360.f, 640.f, 120.f), small, false},
      {"left of the view", at(-100.f, 640.f, 20.f), small, false},
      {"above the view", at(360.f, 1400.f, 20.f), small, false},
      {"box straddling the right edge", at(720.f, 640.f, 20.f), Vec3(1.f), true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Camera::TestPlanesAABB(planes, Bounds(c.center, c.size)), c.visible) << c.what;
  }
  // Every normal points inwards: the centre of view is on the positive side of all six.
  for (const Plane& p : planes) EXPECT_GT(p.GetDistanceToPoint(at(360.f, 640.f, 20.f)), 0.f);
}

// The tag wins over an untagged camera, which otherwise serves as a fallback. A disabled camera or
// one on an inactive object does not count, so null is returned once neither is live.
TEST_F(CameraTest, MainCameraPrefersTheTaggedLiveCamera) {
  EXPECT_EQ(Camera::main(), nullptr);
  Camera& first = MakeCamera();
  EXPECT_EQ(Camera::main(), &first);
  Camera& tagged = MakeCamera();
  tagged.gameObject().SetTag("MainCamera");
  EXPECT_EQ(Camera::main(), &tagged);
  tagged.SetEnabled(false);
  EXPECT_EQ(Camera::main(), &first);
  first.gameObject().SetActive(false);
  EXPECT_EQ(Camera::main(), nullptr);
}

}  // namespace
