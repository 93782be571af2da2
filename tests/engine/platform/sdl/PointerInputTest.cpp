/*
 * Checks how raw mouse and finger reports turn into touches in the game's pixels, and when the app
 * counts as paused. Map turns one event into an optional touch, empty when the event is to be
 * ignored, while Feed takes the same events along with a GestureSource whose callbacks the tests
 * count. The input object remembers between calls which button and fingers are down, so the order
 * of the events matters and most tests build a fresh one. The window size, and the column if there
 * is one, are set before the first event. The column's placement and the pause reasons are checked
 * by themselves, with no window.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/GestureSource.h"
#include "engine/platform/sdl/AppVisibility.h"
#include "engine/platform/sdl/PointerInput.h"
#include "engine/render/PortraitColumn.h"

namespace {

using engine::AppVisibility;
using engine::GestureSource;
using engine::PixelRect;
using engine::PointerEvent;
using engine::PointerInput;
using engine::PortraitColumn;
using engine::TouchPhase;
using engine::Vec2;
using Kind = PointerEvent::Kind;

// Positions are in window points, measured from the top left. The left button is reported as held
// unless a test says otherwise, so a plain move stands for a drag, not for hovering.
PointerEvent Mouse(Kind kind, float x, float y, bool left = true, bool synthesized = false) {
  PointerEvent e;
  e.kind = kind;
  e.x = x;
  e.y = y;
  e.primaryButton = left;
  e.synthesized = synthesized;
  return e;
}

// Unlike the mouse, a finger's x and y are fractions of the window from 0 to 1, so .5 is the
// middle whatever the size.
PointerEvent Finger(Kind kind, std::int64_t id, float x, float y, bool synthesized = false) {
  PointerEvent e;
  e.kind = kind;
  e.fingerId = id;
  e.x = x;
  e.y = y;
  e.synthesized = synthesized;
  return e;
}

// A 450 x 800 point window on a display with two pixels per point.
PointerInput HighDensityWindow() {
  // Points come first, then pixels. No column is set, so positions here are relative to the whole
  // window.
  PointerInput input;
  input.SetWindowSize(450, 800, 900, 1600);
  return input;
}

// The y axis flips on the way: the mouse at y = 200 points is 400 pixels from the top, and 1600 -
// 400 = 1200 from the bottom. A finger skips the points: 0.25 of 900 pixels is 225.
TEST(PointerInputTest, MouseAndFingersBecomeBottomLeftPixels) {
  struct Case {
    const char* what;
    PointerEvent event;
    Vec2 expected;
  };
  const std::vector<Case> cases = {
      {"mouse at the top-left corner", Mouse(Kind::MouseDown, 0.f, 0.f), {0.f, 1600.f}},
      {"mouse in points, scaled to pixels", Mouse(Kind::MouseDown, 100.f, 200.f), {200.f, 1200.f}},
      {"mouse at the bottom-right corner", Mouse(Kind::MouseDown, 450.f, 800.f), {900.f, 0.f}},
      {"finger in window fractions", Finger(Kind::FingerDown, 7, 0.25f, 0.75f), {225.f, 400.f}},
      {"finger at the top", Finger(Kind::FingerDown, 7, 1.f, 0.f), {900.f, 1600.f}},
  };
  for (const Case& c : cases) {
    PointerInput input = HighDensityWindow();
    const auto r = input.Map(c.event);
    // An empty result ends the test here, before the lines below would dereference it.
    ASSERT_TRUE(r) << c.what;
    EXPECT_EQ(r->phase, TouchPhase::Began) << c.what;
    EXPECT_FLOAT_EQ(r->position.x, c.expected.x) << c.what;
    EXPECT_FLOAT_EQ(r->position.y, c.expected.y) << c.what;
  }
}

// The width is height * 9 / 16 rounded to the nearest, and the left edge is half of what remains,
// rounded down: 601 x 800 gives 450, then 151 / 2 = 75.
TEST(PortraitColumnTest, AWideWindowGetsACentredNineBySixteenColumnAndANarrowOneStaysWhole) {
  struct Case {
    int width, height;
    PixelRect column;
  };
  const std::vector<Case> cases = {
      {450, 800, {0, 0, 450, 800}},        // a phone's shape: the whole window
      {300, 900, {0, 0, 300, 900}},        // narrower still: whole (the camera widens its view)
      {600, 800, {0, 0, 600, 800}},        // 3:4 is the widest shape used whole
      {601, 800, {75, 0, 450, 800}},       // just past it: the 9:16 column
      {900, 600, {281, 0, 338, 600}},      // 337.5 rounds up, as the page rounds its canvas
      {1920, 1080, {656, 0, 608, 1080}},   // a full-screen desktop
      {3840, 1200, {1582, 0, 675, 1200}},  // an ultra-wide one
      {0, 0, {0, 0, 0, 0}},                // minimised: nothing to place
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PortraitColumn::For(c.width, c.height), c.column) << c.width << "x" << c.height;
  }
}

// A 900 x 600 point window with two pixels per point: the game is the column of 675 x 1200
// pixels from x = 562, and every contact is reported in the column's pixels.
TEST(PointerInputTest, ContactsAreReportedInTheColumnEvenFromTheBandsBesideIt) {
  // 1200 * 9 / 16 = 675, and (1800 - 675) / 2 = 562.5 becomes 562. The expected positions below
  // rest on this offset: the window's centre is at pixel 900, so 900 - 562 = 338 in the column.
  const PixelRect column = PortraitColumn::For(1800, 1200);
  ASSERT_EQ(column, (PixelRect{562, 0, 675, 1200}));
  struct Case {
    const char* what;
    PointerEvent event;
    Vec2 expected;
  };
  // Contacts in the bands are neither dropped nor clamped: x goes below 0 on the left (200 - 562 =
  // -362) and past the column's 675 on the right (1800 - 562 = 1238).
  const std::vector<Case> cases = {
      {"mouse at the column's top-left corner", Mouse(Kind::MouseDown, 281.f, 0.f), {0.f, 1200.f}},
      {"mouse at the window's centre", Mouse(Kind::MouseDown, 450.f, 300.f), {338.f, 600.f}},
      {"mouse in the left band", Mouse(Kind::MouseDown, 100.f, 450.f), {-362.f, 300.f}},
      {"finger at the window's right edge", Finger(Kind::FingerDown, 1, 1.f, 1.f), {1238.f, 0.f}},
  };
  for (const Case& c : cases) {
    PointerInput input;
    input.SetWindowSize(900, 600, 1800, 1200);
    input.SetColumn(column);
    const auto r = input.Map(c.event);
    ASSERT_TRUE(r) << c.what;
    EXPECT_FLOAT_EQ(r->position.x, c.expected.x) << c.what;
    EXPECT_FLOAT_EQ(r->position.y, c.expected.y) << c.what;
  }
}

TEST(PointerInputTest, MouseDrivesOnlyWithTheLeftButtonHeld) {
  PointerInput input = HighDensityWindow();
  EXPECT_FALSE(input.Map(Mouse(Kind::MouseMove, 10.f, 10.f, false))) << "hovering";
  EXPECT_FALSE(input.Map(Mouse(Kind::MouseUp, 10.f, 10.f))) << "a lift with nothing down";
  EXPECT_FALSE(input.Map(Mouse(Kind::MouseDown, 10.f, 10.f, false))) << "right button";

  const auto down = input.Map(Mouse(Kind::MouseDown, 10.f, 10.f));
  ASSERT_TRUE(down);
  EXPECT_EQ(down->finger, GestureSource::kMouseFinger);
  const auto move = input.Map(Mouse(Kind::MouseMove, 20.f, 10.f));
  ASSERT_TRUE(move);
  EXPECT_EQ(move->phase, TouchPhase::Moved);
  // Releasing another button in the middle of a drag must not end it; the left button's release
  // just after still yields the Ended touch.
  EXPECT_FALSE(input.Map(Mouse(Kind::MouseUp, 20.f, 10.f, false))) << "right button up";
  const auto up = input.Map(Mouse(Kind::MouseUp, 20.f, 10.f));
  ASSERT_TRUE(up);
  EXPECT_EQ(up->phase, TouchPhase::Ended);
  // This move claims the left button is held, yet it is ignored: what counts is the press seen
  // earlier, not the event's own flag.
  EXPECT_FALSE(input.Map(Mouse(Kind::MouseMove, 30.f, 10.f))) << "after the lift";
}

TEST(PointerInputTest, FingersGetSmallIdsThatAreReusedAfterTheirLift) {
  PointerInput input = HighDensityWindow();
  // System ids can be huge or negative, so they cannot serve as small finger numbers themselves
  // and have to be looked up.
  const std::int64_t a = 0x7fff000011112222, b = -5, c = 42;
  EXPECT_EQ(input.Map(Finger(Kind::FingerDown, a, .5f, .5f)).value().finger, 0);
  EXPECT_EQ(input.Map(Finger(Kind::FingerDown, b, .6f, .5f)).value().finger, 1);
  EXPECT_EQ(input.Map(Finger(Kind::FingerMove, b, .7f, .5f)).value().finger, 1);
  // The lift still carries the finger's number, which becomes free only afterwards.
  EXPECT_EQ(input.Map(Finger(Kind::FingerUp, a, .5f, .5f)).value().finger, 0);
  EXPECT_EQ(input.Map(Finger(Kind::FingerDown, c, .1f, .1f)).value().finger, 0)
      << "a's id is free again";
  // The two are b, still on 1, and c, which took over 0.
  EXPECT_EQ(input.fingersDown(), 2u);
  EXPECT_FALSE(input.Map(Finger(Kind::FingerMove, a, .5f, .5f))) << "a has lifted";
  EXPECT_FALSE(input.Map(Finger(Kind::FingerUp, 99, .5f, .5f))) << "never went down";
}

// What the system sends for one real finger swipe: each finger report is followed by a mouse
// report made up from it. The gesture source must see one swipe, not two.
TEST(PointerInputTest, ATouchSwipeCountsOnceDespiteTheMouseReportsMadeUpFromIt) {
  PointerInput input = HighDensityWindow();
  GestureSource gestures;
  std::vector<std::string> seen;
  gestures.onTouchStart.Add(&seen, nullptr, [&](Vec2) { seen.push_back("touch"); });
  gestures.onSwipeStart.Add(&seen, nullptr, [&](Vec2) { seen.push_back("swipe start"); });
  gestures.onSwipeEnd.Add(&seen, nullptr, [&](Vec2) { seen.push_back("swipe end"); });

  // Each mouse report sits where its finger is: .5 of 450 points is 225, and .8 of 800 is 640.
  // Only the synthesized flag tells it from a real one.
  const std::vector<PointerEvent> sdl = {
      Finger(Kind::FingerDown, 3, .5f, .8f), Mouse(Kind::MouseDown, 225.f, 640.f, true, true),
      Finger(Kind::FingerMove, 3, .5f, .6f), Mouse(Kind::MouseMove, 225.f, 480.f, true, true),
      Finger(Kind::FingerUp, 3, .5f, .6f),   Mouse(Kind::MouseUp, 225.f, 480.f, true, true),
  };
  double now = 0.0;
  for (const PointerEvent& e : sdl) {
    input.Feed(e, gestures);
    gestures.Process(now += 1.0 / 60.0);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"touch", "swipe start", "swipe end"}));
  EXPECT_FALSE(input.mouseDown());

  // Finger reports made up from the mouse are dropped the same way.
  EXPECT_FALSE(input.Map(Finger(Kind::FingerDown, 0, .5f, .5f, true)));
}

TEST(PointerInputTest, CancelAllEndsHeldContactsSoALostLiftDoesNotLeaveASwipeOpen) {
  PointerInput input = HighDensityWindow();
  GestureSource gestures;
  int ends = 0;
  gestures.onSwipeEnd.Add(&ends, nullptr, [&](Vec2) { ++ends; });
  input.Feed(Mouse(Kind::MouseDown, 100.f, 400.f), gestures);
  input.Feed(Mouse(Kind::MouseMove, 200.f, 400.f), gestures);
  input.Feed(Finger(Kind::FingerDown, 9, .5f, .5f), gestures);
  gestures.Process(0.1);
  ASSERT_TRUE(gestures.isSwiping());

  // Both the mouse and a finger are held at this point, yet the swipe must end just once.
  input.CancelAll(gestures);
  gestures.Process(0.2);
  EXPECT_FALSE(gestures.isTouching());
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(input.mouseDown());
  EXPECT_EQ(input.fingersDown(), 0u);
  EXPECT_FALSE(input.Map(Mouse(Kind::MouseMove, 250.f, 400.f))) << "the button is up for us now";
}

// With no size there is no scale from points to pixels, and a plain division would give NaN or
// infinity. The contact is still reported, only its position has to be finite.
TEST(PointerInputTest, AZeroSizedWindowStillMapsToFinitePixels) {
  PointerInput input;
  input.SetWindowSize(0, 0, 0, 0);
  const auto r = input.Map(Mouse(Kind::MouseDown, 3.f, 4.f));
  ASSERT_TRUE(r);
  EXPECT_TRUE(std::isfinite(r->position.x));
  EXPECT_TRUE(std::isfinite(r->position.y));
}

// Set returns whether the paused state as a whole changed, not whether the reason did. With
// Minimized and Background both on, clearing the first returns false and clearing the second, the
// last one left, returns true.
TEST(AppVisibilityTest, EachReasonHoldsThePauseOnItsOwn) {
  AppVisibility v;
  using R = AppVisibility::Reason;
  EXPECT_FALSE(v.paused());
  EXPECT_TRUE(v.Set(R::Minimized, true)) << "paused now";
  EXPECT_FALSE(v.Set(R::Background, true)) << "already paused";
  EXPECT_FALSE(v.Set(R::Minimized, false)) << "restored, but still in the background";
  EXPECT_TRUE(v.paused());
  EXPECT_FALSE(v.Set(R::Minimized, false)) << "a second restore changes nothing";
  EXPECT_TRUE(v.Set(R::Background, false));
  EXPECT_FALSE(v.paused());
  EXPECT_FALSE(v.Set(R::ZeroSize, false)) << "turning off a reason that was never on";
  EXPECT_TRUE(v.Set(R::ZeroSize, true));
  EXPECT_TRUE(v.Has(R::ZeroSize));
  EXPECT_FALSE(v.Has(R::Hidden));
}

}  // namespace
