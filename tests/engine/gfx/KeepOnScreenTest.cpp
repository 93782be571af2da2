/*
 * Checks that a box crossing a screen edge is moved back to a margin inside it, each axis on its
 * own.
 */
#include <gtest/gtest.h>

#include "engine/gfx/KeepOnScreen.h"

namespace {

using engine::Vec2;
using engine::gfx::ShiftIntoView;

TEST(KeepOnScreen, ShiftsABoxInwardsByWhatCrossesAnEdgeAndCentresOneTooBig) {
  const Vec2 screen{400.f, 800.f};
  struct Case {
    const char* what;
    Vec2 lo, hi, shift;
  } cases[] = {
      {"inside: stays", {50.f, 50.f}, {150.f, 100.f}, {0.f, 0.f}},
      {"off the left", {-30.f, 300.f}, {70.f, 340.f}, {40.f, 0.f}},
      {"off the right", {350.f, 300.f}, {450.f, 340.f}, {-60.f, 0.f}},
      {"off the top and the left", {-5.f, 790.f}, {95.f, 830.f}, {15.f, -40.f}},
      {"wider than the screen: centred", {-100.f, 300.f}, {460.f, 340.f}, {20.f, 0.f}},
  };
  for (const Case& c : cases) {
    // With a margin of 10, a left edge at -30 moves 40 and a right edge at 450 moves -60, to 390.
    const Vec2 shift = ShiftIntoView(c.lo, c.hi, screen, 10.f);
    EXPECT_NEAR(shift.x, c.shift.x, 1e-4f) << c.what;
    EXPECT_NEAR(shift.y, c.shift.y, 1e-4f) << c.what;
  }
}

}  // namespace
