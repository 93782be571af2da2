/*
 * Checks the easing curves against a table of expected values. One test runs every row through the
 * same checks at the ends, at two inner points and outside the range; another samples OutBack
 * finely to find its peak. A curve is covered by the first test only if it has a row in the table.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/tween/Ease.h"

namespace {

using engine::Ease;
using engine::EaseValue;

struct EaseCase {
  Ease ease;
  const char* name;
  float atQuarter;
  float atHalf;
};

// Reference values worked out by hand from each curve's formula.
const EaseCase kCases[] = {
    {Ease::Linear, "Linear", 0.25f, 0.5f},
    {Ease::InQuad, "InQuad", 0.0625f, 0.25f},
    {Ease::OutQuad, "OutQuad", 0.4375f, 0.75f},
    {Ease::InOutQuad, "InOutQuad", 0.125f, 0.5f},
    {Ease::InCubic, "InCubic", 0.015625f, 0.125f},
    {Ease::OutCubic, "OutCubic", 0.578125f, 0.875f},
    {Ease::InOutCubic, "InOutCubic", 0.0625f, 0.5f},
    {Ease::InSine, "InSine", 0.0761205f, 0.2928932f},
    {Ease::OutSine, "OutSine", 0.3826834f, 0.7071068f},
    {Ease::InOutSine, "InOutSine", 0.1464466f, 0.5f},
    {Ease::InBack, "InBack", -0.0641366f, -0.0876975f},
    {Ease::OutBack, "OutBack", 0.8174097f, 1.0876975f},
};

TEST(EaseTest, EveryCurveStartsAtZeroEndsExactlyAtOneAndPassesItsReferencePoints) {
  for (const EaseCase& c : kCases) {
    EXPECT_EQ(EaseValue(c.ease, 0.f), 0.f) << c.name;
    // Compared exactly, so a tween that has finished lands on its target with no rounding left
    // over.
    EXPECT_EQ(EaseValue(c.ease, 1.f), 1.f) << c.name;
    EXPECT_NEAR(EaseValue(c.ease, 0.25f), c.atQuarter, 1e-5f) << c.name;
    EXPECT_NEAR(EaseValue(c.ease, 0.5f), c.atHalf, 1e-5f) << c.name;
    // Outside [0, 1] the curve holds its ends instead of extrapolating.
    EXPECT_EQ(EaseValue(c.ease, -0.5f), 0.f) << c.name;
    EXPECT_EQ(EaseValue(c.ease, 1.5f), 1.f) << c.name;
  }
}

TEST(EaseTest, OutBackOvershootsByTheStandardTenPercent) {
  float peak = 0.f;
  for (int i = 0; i <= 1000; ++i)
    peak = std::max(peak, EaseValue(Ease::OutBack, static_cast<float>(i) / 1000.f));
  // The peak lies between the reference points, so the curve is sampled in steps of 0.001; the
  // tolerance covers the gap between samples and the rounded 1.1.
  EXPECT_NEAR(peak, 1.1f, 0.002f);
}

}  // namespace
