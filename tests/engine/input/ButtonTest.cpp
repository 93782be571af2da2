// Buttons take the touches that start on them: a tap clicks and never becomes a gesture, a touch
// elsewhere is a gesture as ever, and the box a finger hits is the drawn one, grown to a
// fingertip's size.
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/input/Button.h"
#include "engine/input/GestureSource.h"
#include "engine/render/CanvasGroup.h"
#include "engine/render/RectTransform.h"
#include "engine/scene/GameObject.h"
#include "support/WorldFixture.h"

namespace {

using namespace engine;
using Lines = std::vector<std::string>;

constexpr TouchPhase B = TouchPhase::Began, M = TouchPhase::Moved, E = TouchPhase::Ended,
                     C = TouchPhase::Cancelled;

// One raw touch report. Play hands it to GestureSource::Feed as it stands, so x and y are screen
// pixels from the bottom-left.
struct Raw {
  TouchPhase phase;
  int finger;
  float x, y;
};

// One scripted run of touches with the total clicks and the exact gesture lines it must leave
// behind. The frame number opening each gesture line is an index into frames.
struct ClaimCase {
  const char* name;
  std::vector<std::vector<Raw>> frames;  // frame i's raw reports, then a World frame
  int clicks;
  Lines gestures;  // "<frame> <report> <x>,<y>"
};

// The button covers x 100..300, y 100..200 (pixels, bottom-left origin); the rest is play area.
const ClaimCase kCases[] = {
    {"TapOnTheButtonClicksAndIsNoGesture", {{{B, 0, 150, 150}}, {{E, 0, 152, 150}}}, 1, {}},
    {"TouchOutsideIsAGestureAsEver",
     {{{B, 0, 600, 600}}, {{M, 0, 640, 600}}, {{E, 0, 640, 600}}},
     0,
     {"0 touch 600,600", "1 start 640,600", "2 end 640,600"}},
    {"DraggedOffTheButtonIsNoSwipeAndNoClick",
     {{{B, 0, 150, 150}}, {{M, 0, 400, 150}}, {{M, 0, 700, 600}}, {{E, 0, 700, 600}}},
     0,
     {}},
    {"DraggedWithinTheButtonStillClicks",
     {{{B, 0, 120, 150}}, {{M, 0, 280, 150}}, {{E, 0, 280, 150}}},
     1,
     {}},
    {"CancelledOnTheButtonClicksNothing", {{{B, 0, 150, 150}}, {{C, 0, 150, 150}}}, 0, {}},
    {"ASecondFingerTapsTheButtonWhileTheFirstSteers",
     {{{B, 0, 600, 600}},
      {{M, 0, 640, 600}, {B, 1, 150, 150}},
      {{M, 0, 660, 600}, {E, 1, 150, 150}},
      {{E, 0, 660, 600}}},
     1,
     {"0 touch 600,600", "1 start 640,600", "2 swipe 660,600", "3 end 660,600"}},
    {"AFingerOnTheButtonLeavesTheDriversPlaceFree",
     {{{B, 1, 150, 150}},
      {{B, 0, 600, 600}},
      {{M, 0, 640, 600}},
      {{E, 0, 640, 600}, {E, 1, 150, 150}}},
     1,
     {"1 touch 600,600", "2 start 640,600", "3 end 640,600"}},
    {"AnotherFingerOnTheHeldButtonIsNobodys",
     {{{B, 0, 150, 150}},
      {{B, 1, 160, 150}},
      {{M, 1, 600, 600}},
      {{E, 1, 600, 600}},
      {{E, 0, 150, 150}}},
     1,
     {}},
    {"ADownAgainOfTheButtonsFingerIsANewContact",
     {{{B, 0, 150, 150}}, {{B, 0, 600, 600}}, {{M, 0, 640, 600}}, {{E, 0, 640, 600}}},
     0,
     {"1 touch 600,600", "2 start 640,600", "3 end 640,600"}},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in ClaimCase's own
// namespace; otherwise a failing parameter prints as raw bytes.
void PrintTo(const ClaimCase& c, std::ostream* os) {
  *os << c.name;
}

class ButtonTest : public engine::testing::WorldFixture {
 protected:
  static constexpr float kDpi = 320.f;

  void SetUp() override {
    // UI units are pixels here (the 1080 x 1920 reference on a screen of that size).
    world().screen().SetSize(1080, 1920);
    world().screen().SetDpi(kDpi);
    // Covers x 100..300 and y 100..200, the area the touches in kCases are placed around.
    button = &MakeButton({100.f, 100.f}, {200.f, 100.f});
    rect = button->gameObject().GetComponent<RectTransform>();
    GestureSource& g = world().gestures();
    g.onTouchStart.Add(this, &ButtonTest::OnTouch);
    g.onSwipeStart.Add(this, &ButtonTest::OnStart);
    g.onSwipe.Add(this, &ButtonTest::OnSwipe);
    g.onSwipeEnd.Add(this, &ButtonTest::OnEnd);
    Step();
  }
  // The handlers point at this fixture and the source is reached through world(), so they come off
  // before the base class tears down.
  void TearDown() override {
    GestureSource& g = world().gestures();
    g.onTouchStart.Remove(this, &ButtonTest::OnTouch);
    g.onSwipeStart.Remove(this, &ButtonTest::OnStart);
    g.onSwipe.Remove(this, &ButtonTest::OnSwipe);
    g.onSwipeEnd.Remove(this, &ButtonTest::OnEnd);
    WorldFixture::TearDown();
  }

  // A button with its bottom-left corner at position, counted in clicks.
  Button& MakeButton(Vec2 position, Vec2 size) {
    GameObject& g = GameObject::Create("Button");
    auto* r = g.AddComponent<RectTransform>();
    // With both anchors and the pivot at the bottom-left, the anchored position is the button's
    // own corner and the size delta its whole size.
    r->SetAnchors({0.f, 0.f}, {0.f, 0.f});
    r->SetPivot({0.f, 0.f});
    r->SetAnchoredPosition(position);
    r->SetSizeDelta(size);
    auto* b = g.AddComponent<Button>();
    // All buttons share one counter, so clicks is a total over every button a test makes.
    b->onClick.Add(this, &ButtonTest::Clicked);
    return *b;
  }

  // Feeds all of a frame's reports in order, then steps the world once. Frame numbers restart at 0
  // on each call, while clicks and gestures carry on from earlier calls.
  void Play(const std::vector<std::vector<Raw>>& frames) {
    for (std::size_t f = 0; f < frames.size(); ++f) {
      // Set before feeding, because Write stamps it on whatever the handlers record.
      frame = static_cast<int>(f);
      for (const Raw& r : frames[f]) world().gestures().Feed(r.phase, r.finger, {r.x, r.y});
      Step();
    }
  }
  // A tap at p: a click or a touch start, whichever it became.
  void Tap(Vec2 p) { Play({{{B, 0, p.x, p.y}}, {{E, 0, p.x, p.y}}}); }

  void Clicked() { ++clicks; }
  void OnTouch(Vec2 p) { Write("touch", p); }
  void OnStart(Vec2 p) { Write("start", p); }
  void OnSwipe(Vec2 p) { Write("swipe", p); }
  void OnEnd(Vec2 p) { Write("end", p); }
  void Write(const char* what, Vec2 p) {
    char buf[96];
    // %g drops trailing zeros, so 640.f comes out as 640 and matches the table's "1 start
    // 640,600".
    std::snprintf(buf, sizeof buf, "%d %s %g,%g", frame, what, static_cast<double>(p.x),
                  static_cast<double>(p.y));
    gestures.emplace_back(buf);
  }

  // Both point into the button that SetUp makes.
  RectTransform* rect = nullptr;
  Button* button = nullptr;
  int clicks = 0;
  int frame = 0;
  Lines gestures;
};

class ButtonClaimTest : public ButtonTest, public ::testing::WithParamInterface<ClaimCase> {};

TEST_P(ButtonClaimTest, TouchesThatStartOnTheButtonAreItsAlone) {
  const ClaimCase& c = GetParam();
  Play(c.frames);
  EXPECT_EQ(clicks, c.clicks);
  EXPECT_EQ(gestures, c.gestures);
  // Every case lifts or cancels all its fingers, so no button may still be held at the end.
  EXPECT_FALSE(world().gestures().isPressingTarget());
}

INSTANTIATE_TEST_SUITE_P(Cases, ButtonClaimTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ClaimCase>& p) {
                           // GoogleTest accepts only letters, digits and underscores here, and
                           // each name once, so the names in kCases have no spaces.
                           return std::string(p.param.name);
                         });

TEST_F(ButtonTest, ASmallButtonTakesAFingertipAroundItsCentre) {
  rect->SetSizeDelta({40.f, 20.f});  // drawn 100..140 x 100..120
  // Millimetres to inches to pixels; UI units are pixels in this fixture, so the box can be
  // compared with it directly.
  const float side = Button::kMinTouchMillimetres / 25.4f * kDpi;
  Rect box;
  ASSERT_TRUE(button->TouchRect(box));
  EXPECT_NEAR(box.width, side, 1e-3f);
  EXPECT_NEAR(box.height, side, 1e-3f);
  // Growing keeps the centre: 100 + 40 / 2 = 120 across and 100 + 20 / 2 = 110 up.
  EXPECT_NEAR(box.center().x, 120.f, 1e-3f);
  EXPECT_NEAR(box.center().y, 110.f, 1e-3f);
  // Without a density from the platform, a phone's is assumed.
  world().screen().SetDpi(0.f);
  ASSERT_TRUE(button->TouchRect(box));
  EXPECT_NEAR(box.width, Button::kMinTouchMillimetres / 25.4f * Button::kFallbackDpi, 1e-3f);
  // side was worked out at kDpi, so the taps below need that density back.
  world().screen().SetDpi(kDpi);

  // The fingertip box reaches 0.5 * side from the centre, so 0.45 falls inside and 0.55 outside.
  // The drawn box reaches only 20 pixels.
  Tap({120.f + 0.45f * side, 110.f});  // outside the drawn box, inside the fingertip's
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(gestures.empty());
  Tap({120.f + 0.55f * side, 110.f});  // beyond it: the play area's
  EXPECT_EQ(clicks, 1);
  ASSERT_EQ(gestures.size(), 1u);
  // rfind from position 0 can match only at the start, making this a prefix check that leaves out
  // the coordinates, which depend on side.
  EXPECT_EQ(gestures[0].rfind("0 touch ", 0), 0u) << gestures[0];
}

TEST_F(ButtonTest, AButtonThatIsNotThereTakesNothing) {
  struct Case {
    const char* name;
    // A plain function pointer is enough, since the lambdas below capture nothing.
    void (*hide)(Button&);
  };
  const Case cases[] = {
      {"not interactable", [](Button& b) { b.SetInteractable(false); }},
      {"disabled", [](Button& b) { b.SetEnabled(false); }},
      {"inactive", [](Button& b) { b.gameObject().SetActive(false); }},
      {"faded out", [](Button& b) { b.gameObject().AddComponent<CanvasGroup>()->SetAlpha(0.f); }},
      {"shrunk to nothing",
       [](Button& b) {
         // A button with no area gets no touch box at all, rather than one grown to a fingertip's
         // size.
         b.transform().SetLocalScale({0.f, 0.f, 1.f});
       }},
  };
  // Buttons from earlier passes stay in the world, so each gets its own place: 100 wide every 120
  // pixels, from 400 to 980 on the 1080-pixel screen.
  float x = 400.f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Button& b = MakeButton({x, 1000.f}, {100.f, 100.f});
    c.hide(b);
    Step();
    Rect box;
    EXPECT_FALSE(b.TouchRect(box));
    // Only the gestures start afresh; clicks must stay 0 through all the cases.
    gestures.clear();
    Tap({x + 50.f, 1050.f});
    EXPECT_EQ(clicks, 0);
    // The tap doesn't move, so it leaves a touch line with no start, swipe or end.
    EXPECT_EQ(gestures.size(), 1u);  // a touch start: the play area's
    x += 120.f;
  }
}

TEST_F(ButtonTest, ItsShortcutKeyClicksItWhileItCouldBeTapped) {
  button->SetShortcutKey('m');
  GestureSource& g = world().gestures();
  // A key that no button here has as its shortcut.
  g.FeedKey('x');
  Step();
  EXPECT_EQ(clicks, 0);
  g.FeedKey('m');
  EXPECT_EQ(clicks, 0);  // keys wait for the frame's input step, as touches do
  Step();
  EXPECT_EQ(clicks, 1);
  button->SetInteractable(false);
  g.FeedKey('m');
  Step();
  // Still the one click from before: a button that can't be tapped ignores its key too.
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(gestures.empty());
}

}  // namespace
