// The ribbon strip: smooth through sparse points, never turned over, fading and tapering head to
// tail.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/gfx/TrailStrip.h"

namespace engine::gfx {
namespace {

constexpr float kPi = 3.14159265f;

// One cross-section of the strip: where the sample's left and right edges are, and its colour.
struct Section {
  Vec3 left, right;
  Vec4 color;
  Vec3 centre() const { return (left + right) * 0.5f; }
  float width() const { return glm::distance(left, right); }
};

// The strip's cross-sections, head first (each piece is prevL, prevR, r, prevL, r, l).
std::vector<Section> Sections(const std::vector<TrailVertex>& v) {
  std::vector<Section> s;
  for (std::size_t i = 0; i + 6 <= v.size(); i += 6) {
    if (s.empty()) s.push_back({v[i].position, v[i + 1].position, v[i].color});
    s.push_back({v[i + 5].position, v[i + 2].position, v[i + 2].color});
  }
  return s;
}

std::vector<TrailKnot> Knots(int count, const std::function<Vec3(float)>& at, float width = 0.2f) {
  std::vector<TrailKnot> k;
  for (int i = 0; i < count; ++i) {
    const float u = count > 1 ? static_cast<float>(i) / static_cast<float>(count - 1) : 0.f;
    k.push_back({at(u), Vec4(1.f, 0.f, 0.f, 1.f), width});
  }
  return k;
}

std::vector<TrailVertex> Build(const std::vector<TrailKnot>& knots, const Vec3& eye) {
  TrailStripBuilder builder;
  std::vector<TrailVertex> out;
  builder.Build(knots, eye, Vec3(1.f, 0.f, 0.f), out);
  return out;
}

TEST(TrailStripTest, NeverTurnsOverFromOneSectionToTheNext) {
  struct Case {
    std::string name;
    std::vector<TrailKnot> knots;
    Vec3 eye;
  };
  // Sparse spirals like a fast-spinning head leaves: six points a turn.
  const auto helix = [](float turns, float pitch) {
    return [=](float u) {
      const float a = 2.f * kPi * turns * u;
      return Vec3(std::cos(a), std::sin(a), pitch * turns * u);
    };
  };
  const std::vector<Case> cases = {
      {"spiral seen along its axis", Knots(19, helix(3.f, 0.6f)), {0.f, 0.f, -10.f}},
      {"spiral seen from the side", Knots(19, helix(3.f, 0.6f)), {10.f, 0.f, 1.f}},
      {"spiral seen from above and behind, as the game's camera does",
       Knots(19, helix(3.f, 0.6f)),
       {0.f, 10.f, -10.f}},
      // Seen edge on, the line swings through the view direction twice a turn.
      {"circle seen edge on", Knots(13, helix(2.f, 0.f)), {10.f, 0.f, 0.f}},
      // The first stretch runs straight away from the eye, so it has no side of its own.
      {"line pointing at the eye, then turning",
       {{{0.f, 0.f, 0.f}, Vec4(1.f), 0.2f},
        {{0.f, 0.f, 1.f}, Vec4(1.f), 0.2f},
        {{0.f, 0.f, 2.f}, Vec4(1.f), 0.2f},
        {{1.f, 0.f, 3.f}, Vec4(1.f), 0.2f},
        {{2.f, 1.f, 3.f}, Vec4(1.f), 0.2f}},
       {0.f, 0.f, -10.f}},
  };
  for (const Case& c : cases) {
    const std::vector<Section> s = Sections(Build(c.knots, c.eye));
    ASSERT_GT(s.size(), c.knots.size() - 1) << c.name;
    for (std::size_t i = 0; i < s.size(); ++i) {
      const Vec3 across = s[i].right - s[i].left;
      ASSERT_TRUE(std::isfinite(across.x) && std::isfinite(across.y) && std::isfinite(across.z))
          << c.name << " section " << i;
      EXPECT_NEAR(glm::length(across), 0.2f, 1e-4f) << c.name << " section " << i;
      if (i > 0) {
        EXPECT_GT(glm::dot(across, s[i - 1].right - s[i - 1].left), 0.f)
            << c.name << ": the strip turns over between sections " << i - 1 << " and " << i;
      }
    }
  }
}

TEST(TrailStripTest, SmoothsSparsePointsAndLeavesStraightRunsAlone) {
  // A circle of radius 1 given by six points (one a frame of a fast spin): between its inner
  // points the strip's centre line stays on the circle, where the chords would cut 13% inside it,
  // and it bends gently all along.
  const std::vector<TrailKnot> hexagon =
      Knots(7, [](float u) { return Vec3(std::cos(2.f * kPi * u), std::sin(2.f * kPi * u), 0.f); });
  const std::vector<Section> s = Sections(Build(hexagon, {0.f, 0.f, 10.f}));
  ASSERT_GT(s.size(), 12u);
  float worstBend = 0.f;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const Vec3 c = s[i].centre();
    const float angle = std::atan2(c.y, c.x) + (c.y < 0.f ? 2.f * kPi : 0.f);
    if (angle >= kPi / 3.f && angle <= 5.f * kPi / 3.f) {
      EXPECT_NEAR(glm::length(c), 1.f, 0.03f) << "section " << i;
    }
    if (i >= 2) {
      const Vec3 a = glm::normalize(s[i - 1].centre() - s[i - 2].centre());
      const Vec3 b = glm::normalize(s[i].centre() - s[i - 1].centre());
      worstBend = std::max(worstBend, std::acos(std::clamp(glm::dot(a, b), -1.f, 1.f)));
    }
  }
  EXPECT_LT(glm::degrees(worstBend), 2.f * TrailStripBuilder::kMaxBendDegrees);

  // A straight trail needs no more than its own points.
  const std::vector<TrailKnot> line = Knots(5, [](float u) { return Vec3(0.f, 0.f, 4.f * u); });
  EXPECT_EQ(Build(line, {5.f, 5.f, 0.f}).size(), 6u * 4u);
}

TEST(TrailStripTest, FadesAndTapersSteadilyFromHeadToTail) {
  // The knots carry what a ribbon trail gives them: alpha and width falling towards the tail.
  std::vector<TrailKnot> knots = Knots(9, [](float u) {
    const float a = 3.f * kPi * u;
    return Vec3(std::cos(a), std::sin(a), u);
  });
  for (std::size_t i = 0; i < knots.size(); ++i) {
    const float u = static_cast<float>(i) / static_cast<float>(knots.size() - 1);
    knots[i].color.w = (1.f - u) * (1.f - u);
    knots[i].width = 0.2f * (1.f - u);
  }
  const std::vector<Section> s = Sections(Build(knots, {0.f, 8.f, -8.f}));
  ASSERT_GT(s.size(), 2u);
  EXPECT_FLOAT_EQ(s.front().color.w, 1.f);
  EXPECT_NEAR(s.front().width(), 0.2f, 1e-4f);
  EXPECT_FLOAT_EQ(s.back().color.w, 0.f) << "transparent at the tail";
  EXPECT_NEAR(s.back().width(), 0.f, 1e-5f);
  for (std::size_t i = 1; i < s.size(); ++i) {
    EXPECT_LE(s[i].color.w, s[i - 1].color.w) << "section " << i;
    EXPECT_LE(s[i].width(), s[i - 1].width() + 1e-5f) << "section " << i;
  }
}

TEST(TrailStripTest, DrawsNothingOrOneStraightPieceFromDegenerateInput) {
  const Vec4 red(1.f, 0.f, 0.f, 1.f);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    std::string name;
    std::vector<TrailKnot> knots;
    std::size_t vertices;
  };
  const std::vector<Case> cases = {
      {"no points", {}, 0},
      {"one point", {{{1.f, 2.f, 3.f}, red, 0.2f}}, 0},
      {"the head standing on the only point",
       {{{1.f, 2.f, 3.f}, red, 0.2f}, {{1.f, 2.f, 3.f}, red, 0.2f}},
       0},
      {"the head standing on the newest point",
       {{{0.f, 0.f, 0.f}, red, 0.2f}, {{0.f, 0.f, 0.f}, red, 0.2f}, {{0.f, 0.f, 1.f}, red, 0.f}},
       6},
      {"a point that is not a number",
       {{{0.f, 0.f, 0.f}, red, 0.2f}, {{nan, 0.f, 0.f}, red, 0.2f}, {{0.f, 0.f, 1.f}, red, 0.f}},
       6},
  };
  for (const Case& c : cases) {
    const std::vector<TrailVertex> v = Build(c.knots, {3.f, 3.f, -3.f});
    EXPECT_EQ(v.size(), c.vertices) << c.name;
    for (const TrailVertex& t : v)
      EXPECT_TRUE(std::isfinite(t.position.x) && std::isfinite(t.position.y) &&
                  std::isfinite(t.position.z))
          << c.name;
  }
}

}  // namespace
}  // namespace engine::gfx
