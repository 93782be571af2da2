#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "support/WorldFixture.h"

namespace {

using namespace engine;

constexpr float kTol = 1e-4f;
constexpr std::uint32_t kTrack = 1u << 8;
constexpr std::uint32_t kGlow = 1u << 11;
const Vec3 kDown(0, -1, 0);

void ExpectNear(const Vec3& actual, const Vec3& expected, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, kTol) << what;
  EXPECT_NEAR(actual.y, expected.y, kTol) << what;
  EXPECT_NEAR(actual.z, expected.z, kTol) << what;
}

class PhysicsTest : public engine::testing::WorldFixture {
 protected:
  Physics& physics() { return world().physics(); }

  BoxCollider& Box(const std::string& name, const Vec3& position, const Vec3& size, int layer = 8,
                   Transform* parent = nullptr) {
    GameObject& g = GameObject::Create(name, parent);
    g.SetLayer(layer);
    g.transform().SetLocalPosition(position);
    return *g.AddComponent<BoxCollider>(Vec3(0.f), size);
  }
  static std::string NameOf(const std::optional<RaycastHit>& hit) {
    return hit ? hit->collider->gameObject().name() : std::string("(none)");
  }
};

// ---- Sphere casts against one box: faces, edges, corners ---------------------------------------
//
// A 2 x 1 x 2 box centred at the origin (top face at y = 0.5, edges at x, z = +-1) and a sphere of
// radius 0.2. Expected values are worked out by hand from the rounded-box picture: over an edge at
// horizontal offset u the sphere stops sqrt(r^2 - u^2) above the edge, over a corner at horizontal
// distance w it stops sqrt(r^2 - w^2) above the corner.
struct CastCase {
  const char* name;
  float yawDegrees;  // the box's rotation about y
  Vec3 origin;
  Vec3 direction;
  bool hits;
  float distance;
  Vec3 point;
  Vec3 normal;
};

const float kR = 0.2f;
const float kEdgeRise = std::sqrt(0.04f - 0.01f);          // 0.1 beyond an edge
const float kCornerRise = std::sqrt(0.04f - 0.02f);        // (0.1, 0.1) beyond a corner
const float kNearCornerRise = std::sqrt(0.04f - 0.0125f);  // (0.1, 0.05) beyond a corner
const float kGrazeRise = std::sqrt(0.04f - 0.1999f * 0.1999f);
const float kRoot2 = std::sqrt(2.f);

const CastCase kCastCases[] = {
    {"TopFaceCentre", 0, {0, 5, 0}, kDown, true, 4.3f, {0, 0.5f, 0}, {0, 1, 0}},
    {"TopFaceNearEdge", 0, {0.99f, 5, -0.5f}, kDown, true, 4.3f, {0.99f, 0.5f, -0.5f}, {0, 1, 0}},
    {"RightOverTheEdge", 0, {1, 5, 0}, kDown, true, 4.3f, {1, 0.5f, 0}, {0, 1, 0}},
    {"EdgeHalfARadiusOut",
     0,
     {1.1f, 5, 0},
     kDown,
     true,
     4.5f - kEdgeRise,
     {1, 0.5f, 0},
     Vec3(0.1f, kEdgeRise, 0) / kR},
    {"FarEdgeHalfARadiusOut",
     0,
     {-0.3f, 5, -1.1f},
     kDown,
     true,
     4.5f - kEdgeRise,
     {-0.3f, 0.5f, -1},
     Vec3(0, kEdgeRise, -0.1f) / kR},
    {"EdgeGrazed",
     0,
     {1.1999f, 5, 0},
     kDown,
     true,
     4.5f - kGrazeRise,
     {1, 0.5f, 0},
     Vec3(0.1999f, kGrazeRise, 0) / kR},
    {"EdgeMissedJustOutside", 0, {1.201f, 5, 0}, kDown, false, 0, {}, {}},
    {"CornerOnTheDiagonal",
     0,
     {1.1f, 5, 1.1f},
     kDown,
     true,
     4.5f - kCornerRise,
     {1, 0.5f, 1},
     Vec3(0.1f, kCornerRise, 0.1f) / kR},
    {"CornerOffTheDiagonal",
     0,
     {1.1f, 5, 1.05f},
     kDown,
     true,
     4.5f - kNearCornerRise,
     {1, 0.5f, 1},
     Vec3(0.1f, kNearCornerRise, 0.05f) / kR},
    // Inside the box grown by the radius, but beyond the rounded corner: a plain grown-box test
    // would call this a hit.
    {"CornerMissedInsideGrownBox", 0, {1.15f, 5, 1.15f}, kDown, false, 0, {}, {}},
    {"AlongTheEdgeNotTheCorner",
     0,
     {1.1f, 5, 0.95f},
     kDown,
     true,
     4.5f - kEdgeRise,
     {1, 0.5f, 0.95f},
     Vec3(0.1f, kEdgeRise, 0) / kR},
    {"SidewaysIntoAFace", 0, {-5, 0.2f, 0.3f}, {1, 0, 0}, true, 3.8f, {-1, 0.2f, 0.3f}, {-1, 0, 0}},
    {"SidewaysPastTheTopEdge",
     0,
     {-5, 0.6f, 0},
     {1, 0, 0},
     true,
     4 - kEdgeRise,
     {-1, 0.5f, 0},
     Vec3(-kEdgeRise, 0.1f, 0) / kR},
    {"UnnormalisedDirection", 0, {0, 5, 0}, {0, -7, 0}, true, 4.3f, {0, 0.5f, 0}, {0, 1, 0}},
    {"HeadingAway", 0, {0, 5, 0}, {0, 1, 0}, false, 0, {}, {}},
    // Turned 45 degrees about y, the box's corner (sqrt 2, 0.5, 0) points along +x.
    {"TurnedBoxCornerAhead",
     45,
     {kRoot2 + 0.1f, 5, 0},
     kDown,
     true,
     4.5f - kEdgeRise,
     {kRoot2, 0.5f, 0},
     Vec3(0.1f, kEdgeRise, 0) / kR},
    {"TurnedBoxMissedPastCorner", 45, {kRoot2 + 0.21f, 5, 0}, kDown, false, 0, {}, {}},
    {"TurnedBoxTopFace", 45, {1.2f, 5, 0}, kDown, true, 4.3f, {1.2f, 0.5f, 0}, {0, 1, 0}},
};

void PrintTo(const CastCase& c, std::ostream* os) {
  *os << c.name;
}

class SphereCastCaseTest : public PhysicsTest, public ::testing::WithParamInterface<CastCase> {};

TEST_P(SphereCastCaseTest, FirstTouchIsExact) {
  const CastCase& c = GetParam();
  BoxCollider& box = Box("box", {0, 0, 0}, {2, 1, 2});
  box.transform().SetLocalEulerAngles({0, c.yawDegrees, 0});

  const auto hit = physics().SphereCast(c.origin, kR, c.direction, 10.f, kTrack);
  ASSERT_EQ(hit.has_value(), c.hits);
  if (!hit) return;
  EXPECT_EQ(hit->collider, &box);
  EXPECT_NEAR(hit->distance, c.distance, kTol);
  ExpectNear(hit->point, c.point, "point");
  ExpectNear(hit->normal, c.normal, "normal");
}

INSTANTIATE_TEST_SUITE_P(EdgesAndCorners, SphereCastCaseTest, ::testing::ValuesIn(kCastCases),
                         [](const ::testing::TestParamInfo<CastCase>& c) {
                           return std::string(c.param.name);
                         });

// ---- Starting in contact ------------------------------------------------------------------------

TEST_F(PhysicsTest, SphereAlreadyTouchingReportsDistanceZeroAndNearestBoxPoint) {
  Box("box", {0, 0, 0}, {2, 1, 2});
  // Centre above the top face, closer than the radius: the nearest box point is straight below.
  auto hit = physics().SphereCast({0.3f, 0.6f, 0}, 0.2f, kDown, 10.f);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->distance, 0.f);
  ExpectNear(hit->point, {0.3f, 0.5f, 0}, "point");
  ExpectNear(hit->normal, {0, 1, 0}, "normal");

  // Centre inside the box: the centre itself, normal against the direction of travel.
  hit = physics().SphereCast({0.3f, 0.2f, 0.1f}, 0.2f, {1, 0, 0}, 10.f);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->distance, 0.f);
  ExpectNear(hit->point, {0.3f, 0.2f, 0.1f}, "point");
  ExpectNear(hit->normal, {-1, 0, 0}, "normal");

  // A ray starting inside behaves the same way.
  hit = physics().Raycast({0.3f, 0.2f, 0.1f}, kDown, 10.f);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->distance, 0.f);
  ExpectNear(hit->point, {0.3f, 0.2f, 0.1f}, "point");
}

TEST_F(PhysicsTest, TouchingAtTheStartBeatsABoxFurtherDown) {
  Box("below", {0, -3, 0}, {2, 1, 2});
  Box("around", {0, 1, 0}, {2, 1, 2});
  EXPECT_EQ(NameOf(physics().SphereCast({0, 1.6f, 0}, 0.2f, kDown, 10.f)), "around");
}

// ---- Several boxes -----------------------------------------------------------------------------

TEST_F(PhysicsTest, FirstHitAmongStackedBoxesWhateverTheRegistrationOrder) {
  // Registered bottom, top, middle; the cast from above must stop at the top one.
  Box("bottom", {0, 0, 0}, {2, 1, 2});
  Box("top", {0, 4, 0}, {2, 1, 2});
  Box("middle", {0, 2, 0}, {2, 1, 2});
  Box("above the origin", {0, 12, 0}, {2, 1, 2});

  const auto hit = physics().SphereCast({0, 10, 0}, 0.2f, kDown, 20.f);
  EXPECT_EQ(NameOf(hit), "top");
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 10 - 4.5f - 0.2f, kTol);

  // A wider box lower down whose grown edge is met first from the side of the stack.
  Box("wide", {0, 3.2f, 0}, {4, 0.2f, 4});
  EXPECT_EQ(NameOf(physics().SphereCast({1.5f, 10, 0}, 0.2f, kDown, 20.f)), "wide");
  EXPECT_EQ(NameOf(physics().Raycast({0, 10, 0}, kDown, 20.f)), "top");

  const auto all = physics().SphereCastAll({0, 10, 0}, 0.2f, kDown, 20.f);
  std::vector<std::string> names;
  for (const RaycastHit& h : all) names.push_back(h.collider->gameObject().name());
  EXPECT_EQ(names, (std::vector<std::string>{"top", "wide", "middle", "bottom"}));
}

TEST_F(PhysicsTest, EqualDistancesGoToTheEarlierCollider) {
  Box("first", {0, 0, 0}, {2, 1, 2});
  Box("second", {0, 0, 0}, {2, 1, 2});
  EXPECT_EQ(NameOf(physics().SphereCast({0, 5, 0}, 0.2f, kDown, 10.f)), "first");
  EXPECT_EQ(NameOf(physics().Raycast({0, 5, 0}, kDown, 10.f)), "first");
}

TEST_F(PhysicsTest, LayerMasksSelectWhatACastSees) {
  Box("glow", {0, 3, 0}, {2, 1, 2}, 11);
  Box("track", {0, 0, 0}, {2, 1, 2}, 8);
  const Vec3 from(0, 10, 0);
  EXPECT_EQ(NameOf(physics().SphereCast(from, 0.02f, kDown, 20.f, kTrack)), "track");
  EXPECT_EQ(NameOf(physics().Raycast(from, kDown, 20.f, kGlow)), "glow");
  EXPECT_EQ(NameOf(physics().Raycast(from, kDown, 20.f, kTrack | kGlow)), "glow");
  EXPECT_EQ(NameOf(physics().Raycast(from, kDown, 20.f, 0u)), "(none)");
  EXPECT_EQ(NameOf(physics().Raycast(from, kDown, 20.f)), "glow");  // all layers by default

  // The layer is read at query time, not when the collider joined.
  Box("moved", {0, 6, 0}, {2, 1, 2}, 0).gameObject().SetLayer(8);
  EXPECT_EQ(NameOf(physics().SphereCast(from, 0.02f, kDown, 20.f, kTrack)), "moved");
  Box("top layer", {0, 8, 0}, {2, 1, 2}, 31);
  EXPECT_EQ(NameOf(physics().Raycast(from, kDown, 20.f, 1u << 31)), "top layer");
}

TEST_F(PhysicsTest, OnlyLiveCollidersCount) {
  GameObject& parent = GameObject::Create("parent");
  BoxCollider& box = Box("box", {0, 0, 0}, {2, 1, 2}, 8, &parent.transform());
  auto found = [&] { return physics().SphereCast({0, 5, 0}, 0.2f, kDown, 10.f).has_value(); };
  ASSERT_TRUE(found());

  box.gameObject().SetActive(false);
  EXPECT_FALSE(found()) << "inactive object";
  box.gameObject().SetActive(true);
  ASSERT_TRUE(found());

  parent.SetActive(false);
  EXPECT_FALSE(found()) << "inactive parent";
  EXPECT_FALSE(box.registered());
  parent.SetActive(true);
  ASSERT_TRUE(found());

  box.SetEnabled(false);
  EXPECT_FALSE(found()) << "disabled collider";
  EXPECT_TRUE(physics().OverlapBox({0, 0, 0}, {5, 5, 5}).empty());
  box.SetEnabled(true);
  ASSERT_TRUE(found());
  EXPECT_EQ(physics().colliders().size(), 1u);

  // Destroyed objects stay findable until the end of the frame, as every other component does.
  world().scenes().Destroy(parent);
  EXPECT_TRUE(found());
  Step();
  EXPECT_FALSE(found()) << "destroyed";
  EXPECT_TRUE(physics().colliders().empty());

  // Created under an inactive object: never enabled, never found.
  GameObject& hidden = GameObject::Create("hidden");
  hidden.SetActive(false);
  Box("late", {0, 0, 0}, {2, 1, 2}, 8, &hidden.transform());
  EXPECT_FALSE(found());
  hidden.SetActive(true);
  EXPECT_TRUE(found());
}

TEST_F(PhysicsTest, MaxDistanceIsHonoured) {
  Box("box", {0, 0, 0}, {2, 1, 2});
  // The sphere touches after 4.3, the ray after 4.5.
  EXPECT_FALSE(physics().SphereCast({0, 5, 0}, 0.2f, kDown, 4.29f));
  EXPECT_TRUE(physics().SphereCast({0, 5, 0}, 0.2f, kDown, 4.31f));
  EXPECT_FALSE(physics().Raycast({0, 5, 0}, kDown, 4.49f));
  EXPECT_TRUE(physics().Raycast({0, 5, 0}, kDown, 4.51f));
  // Over an edge the limit applies to the real (rounded) contact, not the grown box's face.
  EXPECT_FALSE(physics().SphereCast({1.1f, 5, 0}, 0.2f, kDown, 4.31f));
  EXPECT_TRUE(physics().SphereCast({1.1f, 5, 0}, 0.2f, kDown, 4.33f));
  // A farther box is not preferred just because it is within reach and the nearer one is not.
  Box("far", {0, -5, 0}, {2, 1, 2});
  EXPECT_EQ(NameOf(physics().SphereCast({0, 5, 0}, 0.2f, kDown, 100.f)), "box");
  EXPECT_TRUE(physics().RaycastAll({0, 5, 0}, kDown, 4.51f).size() == 1u);
}

TEST_F(PhysicsTest, DegenerateQueriesFindNothing) {
  Box("box", {0, 0, 0}, {2, 1, 2});
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_FALSE(physics().Raycast({0, 5, 0}, {0, 0, 0}, 10.f));
  EXPECT_FALSE(physics().SphereCast({0, 5, 0}, 0.2f, {nan, -1, 0}, 10.f));
  EXPECT_FALSE(physics().SphereCast({nan, 5, 0}, 0.2f, kDown, 10.f));
  EXPECT_FALSE(physics().SphereCast({0, 5, 0}, -0.2f, kDown, 10.f));
  EXPECT_FALSE(physics().SphereCast({0, 5, 0}, 0.2f, kDown, -1.f));
  EXPECT_FALSE(physics().SphereCast({0, 5, 0}, 0.2f, kDown, nan));
  EXPECT_TRUE(physics().SphereCast({0, 5, 0}, 0.2f, kDown));  // no limit
  EXPECT_TRUE(physics().SphereCast({0, 5, 0}, 0.f, kDown, 10.f));
}

TEST_F(PhysicsTest, SphereGrazingTheTipOfAThinRodFindsIt) {
  // A rod 2 long and nearly no thickness: the sphere passes 0.3 beside its tip, within its
  // radius of 0.5, so it meets the tip 0.4 above it.
  Box("rod", {0, 0, 0}, {2, 0.001f, 0.001f});
  const auto hit = physics().SphereCast({1.3f, 5, 0}, 0.5f, kDown, 10.f);
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 5 - 0.0005f - 0.4f, kTol);
  ExpectNear(hit->point, {1, 0.0005f, 0}, "point");
  EXPECT_FALSE(physics().SphereCast({1.51f, 5, 0}, 0.5f, kDown, 10.f));
}

// ---- Transforms --------------------------------------------------------------------------------

TEST_F(PhysicsTest, WorldBoxFollowsRotatedAndScaledParents) {
  // Parent at (10, 0, 0), turned 90 degrees about y, scaled (2, 1, 3); the collider's child sits
  // one unit up with its centre one unit along its x. Local x lands on world -z (scaled 2), local
  // z on world +x (scaled 3), so the world box spans x 8.5..11.5, y 0.5..1.5, z -3..-1.
  GameObject& parent = GameObject::Create("parent");
  parent.transform().SetLocalPosition({10, 0, 0});
  parent.transform().SetLocalEulerAngles({0, 90, 0});
  parent.transform().SetLocalScale({2, 1, 3});
  BoxCollider& box = Box("child", {0, 1, 0}, {1, 1, 1}, 8, &parent.transform());
  box.SetCenter({1, 0, 0});

  struct Probe {
    float x, z;
    bool hits;
  };
  const Probe probes[] = {{11.4f, -1.1f, true}, {8.6f, -2.9f, true},  {11.6f, -2.f, false},
                          {8.4f, -2.f, false},  {10.f, -3.1f, false}, {10.f, -0.9f, false}};
  for (const Probe& p : probes) {
    const auto hit = physics().Raycast({p.x, 10, p.z}, kDown, 20.f);
    EXPECT_EQ(hit.has_value(), p.hits) << p.x << ", " << p.z;
    if (hit) {
      EXPECT_NEAR(hit->distance, 8.5f, kTol);
    }
  }
  const auto side = physics().Raycast({0, 1, -2}, {1, 0, 0}, 20.f);
  ASSERT_TRUE(side);
  EXPECT_NEAR(side->distance, 8.5f, kTol);
  ExpectNear(side->normal, {-1, 0, 0}, "side normal");

  // A child turned 90 degrees about z under a parent stretched along x: the child's local y lies
  // along the stretch. The box is 4 wide and 1 high (a per-axis product of scales would give it
  // the other way round).
  GameObject& stretched = GameObject::Create("stretched");
  stretched.transform().SetLocalPosition({0, 0, 20});
  stretched.transform().SetLocalScale({4, 1, 1});
  BoxCollider& turned = Box("turned", {0, 0, 0}, {1, 1, 1}, 8, &stretched.transform());
  turned.transform().SetLocalEulerAngles({0, 0, 90});
  auto down = physics().Raycast({1.9f, 10, 20}, kDown, 20.f);
  ASSERT_TRUE(down);
  EXPECT_EQ(down->collider, &turned);
  EXPECT_NEAR(down->distance, 9.5f, kTol);
  EXPECT_FALSE(physics().Raycast({2.1f, 10, 20}, kDown, 20.f));

  // Uniform scale with a 45-degree turn: the corner reaches sqrt(2) * half size * scale.
  GameObject& spun = GameObject::Create("spun");
  spun.transform().SetLocalPosition({0, 0, 40});
  spun.transform().SetLocalScale({2, 2, 2});
  Box("diamond", {0, 0, 0}, {1, 1, 1}, 8, &spun.transform())
      .transform()
      .SetLocalEulerAngles({0, 45, 0});
  EXPECT_TRUE(physics().SphereCast({kRoot2 + 0.05f, 10, 40}, 0.1f, kDown, 20.f));
  EXPECT_FALSE(physics().SphereCast({kRoot2 + 0.11f, 10, 40}, 0.1f, kDown, 20.f));

  // Moving the parent moves the box at the next query.
  parent.transform().SetLocalPosition({10, 5, 0});
  EXPECT_NEAR(physics().Raycast({10, 10, -2}, kDown, 20.f)->distance, 3.5f, kTol);
}

TEST_F(PhysicsTest, ObjectScaledToNothingStillHasAFlatBox) {
  BoxCollider& box = Box("flat", {0, 0, 0}, {2, 2, 2});
  box.transform().SetLocalEulerAngles({0, 90, 0});
  box.transform().SetLocalScale({3, 0, 1});
  const OrientedBox w = box.worldBox();
  ExpectNear(w.halfExtents, {3, 0, 1}, "half extents");
  ExpectNear(w.axes[0], {0, 0, -1}, "x axis follows the rotation");
  // The flat box lies in y = 0: a ray down hits it, at the plane.
  const auto hit = physics().Raycast({0.5f, 5, 2.5f}, kDown, 10.f);
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 5.f, kTol);
  EXPECT_FALSE(physics().Raycast({2.5f, 5, 0.5f}, kDown, 10.f));
}

// ---- Overlaps ----------------------------------------------------------------------------------

TEST_F(PhysicsTest, OverlapBoxFindsTheRowInRegistrationOrder) {
  // Three lanes of platforms, a row every 4 units, 3.5 long (sizes that floats hold exactly, so
  // touching really is touching), and a decoration on another layer.
  for (int row = 0; row < 3; ++row)
    for (int lane = -1; lane <= 1; ++lane)
      Box("r" + std::to_string(row) + "l" + std::to_string(lane),
          {2.f * static_cast<float>(lane), 0, 4.f * static_cast<float>(row)}, {1.8f, 0.2f, 3.5f});
  Box("decor", {0, 0, 4}, {1, 1, 1}, 3);

  auto names = [](const std::vector<BoxCollider*>& cs) {
    std::vector<std::string> out;
    for (BoxCollider* c : cs) out.push_back(c->gameObject().name());
    return out;
  };
  EXPECT_EQ(names(physics().OverlapBox({0, 0, 4}, {30, 1, 1}, kTrack)),
            (std::vector<std::string>{"r1l-1", "r1l0", "r1l1"}));
  EXPECT_EQ(names(physics().OverlapBox({0, 0, 4}, {30, 1, 1}, kTrack | (1u << 3))).size(), 4u);

  // Touching counts: the row-1 platforms end at z = 5.75.
  EXPECT_EQ(physics().OverlapBox({0, 0, 6.75f}, {30, 1, 1}, kTrack).size(), 6u);
  EXPECT_EQ(physics().OverlapBox({0, 0, 6.8f}, {30, 1, 1}, kTrack).size(), 3u);

  // The buffer form stores what fits and says how many.
  std::array<BoxCollider*, 2> two{};
  EXPECT_EQ(physics().OverlapBoxNonAlloc({0, 0, 4}, {30, 1, 1}, two, kTrack), 2u);
  EXPECT_EQ(names({two[0], two[1]}), (std::vector<std::string>{"r1l-1", "r1l0"}));
  std::array<BoxCollider*, 16> many{};
  EXPECT_EQ(physics().OverlapBoxNonAlloc({0, 0, 8}, {30, 1, 1}, many, kTrack), 3u);
  EXPECT_EQ(physics().OverlapBoxNonAlloc({0, 0, 8}, {30, 1, 1}, std::span<BoxCollider*>(), kTrack),
            0u);
}

TEST_F(PhysicsTest, OverlapBoxUsesTrueOrientations) {
  // A unit-half cube turned 45 degrees about y reaches sqrt 2 along x and z, but its slanted face
  // x + z = sqrt 2 keeps it away from a small box near (1.3, 1.3) although their world-aligned
  // bounds overlap.
  Box("diamond", {0, 0, 0}, {2, 2, 2}).transform().SetLocalEulerAngles({0, 45, 0});
  EXPECT_TRUE(physics().OverlapBox({1.3f, 0, 1.3f}, {0.2f, 1, 0.2f}).empty());
  EXPECT_EQ(physics().OverlapBox({1.3f, 0, 0}, {0.2f, 1, 0.2f}).size(), 1u);
  // A long query box reaches the face only when turned so that its long side points at it.
  const Vec3 longBox(0.2f, 1, 0.9f);
  EXPECT_TRUE(physics().OverlapBox({1.3f, 0, 1.3f}, longBox).empty());
  const Quat towardsFace =
      glm::angleAxis(glm::radians(45.f), Vec3(0, 1, 0));  // z -> (1, 0, 1) / sqrt 2
  EXPECT_EQ(physics().OverlapBox({1.3f, 0, 1.3f}, longBox, Physics::kAllLayers, towardsFace).size(),
            1u);
}

// The queries reuse ancestor matrices between neighbouring colliders and skip far ones by a
// bounding sphere; neither may change an answer. A random hierarchy (non-uniform scales, any
// rotations, colliders at every depth, in an order that mixes branches) is queried both ways:
// through Physics and by asking every collider's own worldBox directly.
TEST_F(PhysicsTest, QueriesAgreeWithEachCollidersOwnBox) {
  std::mt19937 rng(99u);
  std::uniform_real_distribution<float> unit(-1.f, 1.f);
  std::uniform_real_distribution<float> scale(0.3f, 2.f);
  std::vector<GameObject*> objects;
  for (int i = 0; i < 80; ++i) {
    Transform* parent = nullptr;
    if (!objects.empty() && i % 4 != 0)
      parent = &objects[static_cast<std::size_t>(rng() % objects.size())]->transform();
    GameObject& g = GameObject::Create("o" + std::to_string(i), parent);
    g.SetLayer(static_cast<int>(rng() % 3) + 7);
    g.transform().SetLocalPosition(Vec3(unit(rng), unit(rng), unit(rng)) * 4.f);
    g.transform().SetLocalRotation(
        glm::normalize(Quat(unit(rng), unit(rng), unit(rng), unit(rng))));
    g.transform().SetLocalScale({scale(rng), scale(rng), scale(rng)});
    if (i % 5 != 0)
      g.AddComponent<BoxCollider>(Vec3(unit(rng), unit(rng), unit(rng)),
                                  Vec3(scale(rng), scale(rng), scale(rng)));
    objects.push_back(&g);
  }
  const auto& colliders = physics().colliders();
  int hits = 0, overlaps = 0;
  for (int n = 0; n < 300; ++n) {
    const Vec3 origin = Vec3(unit(rng), unit(rng), unit(rng)) * 15.f;
    // Mostly aimed near some object, so that hits are common.
    const Vec3 target =
        objects[static_cast<std::size_t>(rng() % objects.size())]->transform().position();
    // Physics gets the raw direction; the reference normalises it the same way.
    const Vec3 raw = target + Vec3(unit(rng), unit(rng), unit(rng)) - origin;
    const Vec3 dir = raw / glm::length(raw);
    const float radius = n % 3 == 0 ? 0.f : scale(rng) * 0.3f;
    const float maxDistance = 5.f + 25.f * (unit(rng) + 1.f);
    const std::uint32_t mask = (n % 2 == 0) ? Physics::kAllLayers : (1u << 8) | (1u << 9);

    std::optional<RaycastHit> expected;
    for (BoxCollider* c : colliders) {
      if (!(mask & (1u << c->gameObject().layer()))) continue;
      const auto h = c->worldBox().SphereCast(origin, radius, dir, maxDistance);
      if (h && (!expected || h->distance < expected->distance))
        expected = RaycastHit{c, h->point, h->normal, h->distance};
    }
    const auto actual = physics().SphereCast(origin, radius, raw, maxDistance, mask);
    ASSERT_EQ(actual.has_value(), expected.has_value()) << "cast " << n;
    if (actual) {
      ++hits;
      EXPECT_EQ(actual->collider, expected->collider) << "cast " << n;
      EXPECT_EQ(actual->distance, expected->distance) << "cast " << n;
    }

    const Vec3 half = Vec3(scale(rng), scale(rng), scale(rng));
    const Quat turn = glm::normalize(Quat(unit(rng), unit(rng), unit(rng), unit(rng)));
    std::vector<BoxCollider*> expectedOverlap;
    const OrientedBox query(origin * 0.5f, half, turn);
    for (BoxCollider* c : colliders)
      if ((mask & (1u << c->gameObject().layer())) && c->worldBox().Overlaps(query))
        expectedOverlap.push_back(c);
    EXPECT_EQ(physics().OverlapBox(origin * 0.5f, half, mask, turn), expectedOverlap)
        << "overlap " << n;
    overlaps += static_cast<int>(expectedOverlap.size());
  }
  EXPECT_GT(hits, 120);
  EXPECT_GT(overlaps, 75);
}

}  // namespace
