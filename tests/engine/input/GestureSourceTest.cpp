/*
 * Hands raw touch reports to a GestureSource and checks which touch and swipe reports come out, in
 * which frame and at which position. Feed only queues; the reports fire inside Process, so a test
 * feeds a frame's input first and then calls Process once. A listener turns each report into a
 * line of text, and a table of sequences compares those lines with the expected ones. The
 * remaining tests look at the threshold, the state getters, handlers that change the source from
 * inside a report, and the place of Process within a World frame.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/input/GestureSource.h"
#include "engine/scene/GameObject.h"
#include "support/WorldFixture.h"

namespace {

using namespace engine;
using Lines = std::vector<std::string>;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Listens to all four reports of a source and writes them as "<frame> <report> <x>,<y>".
class Listener {
 public:
  // The source must outlive the listener, because the destructor unsubscribes from it. The tests
  // get this by declaring the source first, since locals are destroyed in reverse order.
  Listener(GestureSource& source, Lines& lines) : source_(source), lines_(lines) {
    source.onTouchStart.Add(this, &Listener::OnTouchStart);
    source.onSwipeStart.Add(this, &Listener::OnSwipeStart);
    source.onSwipe.Add(this, &Listener::OnSwipe);
    source.onSwipeEnd.Add(this, &Listener::OnSwipeEnd);
  }
  ~Listener() {
    source_.onTouchStart.Remove(this, &Listener::OnTouchStart);
    source_.onSwipeStart.Remove(this, &Listener::OnSwipeStart);
    source_.onSwipe.Remove(this, &Listener::OnSwipe);
    source_.onSwipeEnd.Remove(this, &Listener::OnSwipeEnd);
  }
  // The subscriptions are tied to this object's address. A copy would receive no reports, yet its
  // destructor would still try to remove handlers.
  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;

  void OnTouchStart(Vec2 p) { Write("touch", p); }
  void OnSwipeStart(Vec2 p) { Write("start", p); }
  void OnSwipe(Vec2 p) { Write("swipe", p); }
  void OnSwipeEnd(Vec2 p) { Write("end", p); }
  // Set by the test, never advanced here. A test that leaves it alone gets 0 on its lines even
  // after several frames.
  int frame = 0;

 private:
  void Write(const char* what, Vec2 p) {
    char buf[96];
    // %g drops trailing zeros, so 100 prints as "100" and 89.5 as "89.5", which is how the
    // expected lines spell them.
    std::snprintf(buf, sizeof buf, "%d %s %g,%g", frame, what, static_cast<double>(p.x),
                  static_cast<double>(p.y));
    lines_.emplace_back(buf);
  }
  GestureSource& source_;
  Lines& lines_;
};

// One call of Feed: the phase, the finger's id and the position in pixels.
struct Raw {
  TouchPhase phase;
  int finger;
  float x, y;
};
using Frame = std::vector<Raw>;

constexpr TouchPhase B = TouchPhase::Began, M = TouchPhase::Moved, E = TouchPhase::Ended,
                     C = TouchPhase::Cancelled;

struct Sequence {
  // Becomes the last part of the test's name, so it must be unique in the table and hold only
  // letters, digits and underscores, as GoogleTest demands.
  const char* name;
  std::vector<Frame> frames;  // frame i's raw reports are fed, then the source processes
  Lines expected;
};

// Threshold 10 px throughout.
const Sequence kSequences[] = {
    {"TapIsOnlyATouchStart",
     {{{B, 0, 100, 100}}, {{M, 0, 104, 103}}, {{E, 0, 105, 100}}},
     {"0 touch 100,100"}},
    {"SwipeStartsBeyondTheThresholdAndEndsOnLift",
     {{{B, 0, 100, 100}},
      {{M, 0, 105, 100}},
      {{M, 0, 111, 100}},
      {{M, 0, 120, 100}},
      {},
      {{E, 0, 120, 100}}},
     {"0 touch 100,100", "2 start 111,100", "3 swipe 120,100", "5 end 120,100"}},
    {"ExactlyAtTheThresholdIsNotBeyondIt",
     {{{B, 0, 100, 100}}, {{M, 0, 110, 100}}, {{M, 0, 100, 90}}, {{M, 0, 100, 89.5f}}},
     {"0 touch 100,100", "3 start 100,89.5"}},
    {"ThresholdIsADistanceNotPerAxis",
     {{{B, 0, 0, 0}}, {{M, 0, 7, 8}}},
     {"0 touch 0,0", "1 start 7,8"}},
    {"MovingBackWithinTheThresholdDoesNotUndoTheSwipe",
     {{{B, 0, 0, 0}}, {{M, 0, 30, 0}}, {{M, 0, 1, 0}}, {{E, 0, 1, 0}}},
     {"0 touch 0,0", "1 start 30,0", "2 swipe 1,0", "3 end 1,0"}},
    {"SeveralMovesInAFrameMakeOneReport",
     {{{B, 0, 0, 0}}, {{M, 0, 20, 0}}, {{M, 0, 30, 0}, {M, 0, 40, 0}, {M, 0, 50, 5}}},
     {"0 touch 0,0", "1 start 20,0", "2 swipe 50,5"}},
    {"SwipeStartAndMovementInOneFrame",
     {{{B, 0, 0, 0}, {M, 0, 15, 0}, {M, 0, 25, 0}}},
     {"0 touch 0,0", "0 start 15,0", "0 swipe 25,0"}},
    {"NoReportWhenTheFingerStaysPut",
     {{{B, 0, 0, 0}}, {{M, 0, 20, 0}}, {{M, 0, 20, 0}}, {{M, 0, 20, 0}}},
     {"0 touch 0,0", "1 start 20,0"}},
    {"LiftPositionIsALastMovement",
     {{{B, 0, 0, 0}}, {{M, 0, 20, 0}}, {{M, 0, 30, 0}, {E, 0, 45, 0}}},
     {"0 touch 0,0", "1 start 20,0", "2 swipe 45,0", "2 end 45,0"}},
    {"FlickWithOnlyALiftStillSwipes",
     {{{B, 0, 0, 0}}, {{E, 0, 60, 0}}},
     {"0 touch 0,0", "1 start 60,0", "1 end 60,0"}},
    {"WholeGestureInOneFrame",
     {{{B, 0, 0, 0}, {M, 0, 20, 0}, {E, 0, 20, 0}, {B, 0, 5, 5}}},
     {"0 touch 0,0", "0 start 20,0", "0 end 20,0", "0 touch 5,5"}},
    {"CancelEndsTheSwipeAtTheLastGoodPosition",
     {{{B, 0, 0, 0}}, {{M, 0, 20, 0}}, {{M, 0, 30, 0}, {C, 0, 999, 999}}, {{M, 0, 50, 0}}},
     {"0 touch 0,0", "1 start 20,0", "2 swipe 30,0", "2 end 30,0"}},
    {"CancelBeforeASwipeReportsNothing",
     {{{B, 0, 0, 0}}, {{M, 0, 5, 0}, {C, 0, 80, 0}}},
     {"0 touch 0,0"}},
    {"FirstFingerDrivesOthersAreIgnored",
     {{{B, 0, 0, 0}},
      {{B, 1, 500, 500}},
      {{M, 1, 600, 500}, {M, 0, 20, 0}},
      {{E, 1, 600, 500}, {M, 0, 30, 0}},
      {{E, 0, 30, 0}},
      {{M, 1, 700, 500}, {E, 1, 700, 500}},
      {{B, 1, 10, 10}}},
     {"0 touch 0,0", "2 start 20,0", "3 swipe 30,0", "4 end 30,0", "6 touch 10,10"}},
    {"SecondFingerStillDownAfterTheFirstLiftsStaysIgnored",
     {{{B, 3, 0, 0}, {B, 7, 50, 50}}, {{E, 3, 0, 0}}, {{M, 7, 90, 50}}, {{E, 7, 90, 50}}},
     {"0 touch 0,0"}},
    {"MouseIsOneMoreFinger",
     {{{B, GestureSource::kMouseFinger, 0, 0}},
      {{M, GestureSource::kMouseFinger, 0, 30}},
      {{E, GestureSource::kMouseFinger, 0, 30}}},
     {"0 touch 0,0", "1 start 0,30", "2 end 0,30"}},
    {"NonFiniteDownAndMovesAreDropped",
     {{{B, 0, kNaN, 0}},
      {{M, 0, 50, 0}},
      {{B, 0, 0, 0}},
      {{M, 0, kInf, 0}, {M, 0, 20, kNaN}},
      {{M, 0, 20, 0}}},
     {"2 touch 0,0", "4 start 20,0"}},
    {"NonFiniteLiftStillLifts",
     {{{B, 0, 0, 0}}, {{M, 0, 20, 0}}, {{E, 0, kNaN, kNaN}}, {{M, 0, 40, 0}}},
     {"0 touch 0,0", "1 start 20,0", "2 end 20,0"}},
    {"ADownAgainOfTheDrivingFingerEndsTheOldTouch",
     {{{B, 0, 0, 0}}, {{M, 0, 20, 0}, {M, 0, 25, 0}}, {{B, 0, 200, 200}}, {{M, 0, 205, 200}}},
     {"0 touch 0,0", "1 start 20,0", "1 swipe 25,0", "2 end 25,0", "2 touch 200,200"}},
    {"EachTouchSwipesAnew",
     {{{B, 0, 0, 0}},
      {{M, 0, 20, 0}},
      {{E, 0, 20, 0}},
      {{B, 0, 20, 0}},
      {{M, 0, 20, 15}},
      {{E, 0, 20, 15}}},
     {"0 touch 0,0", "1 start 20,0", "2 end 20,0", "3 touch 20,0", "4 start 20,15", "5 end 20,15"}},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Sequence. Without it a failing case would be printed as a dump of the struct's bytes.
void PrintTo(const Sequence& s, std::ostream* os) {
  *os << s.name;
}

class GestureSequenceTest : public ::testing::TestWithParam<Sequence> {};

// Traces one table row per test. In ThresholdIsADistanceNotPerAxis the move to 7,8 starts a swipe
// although neither axis reaches 10, because the square root of 49 + 64 is about 10.6. In
// NonFiniteDownAndMovesAreDropped the down at NaN begins no touch, so the move in frame 1 has
// nothing to drive and the first line comes from frame 2.
TEST_P(GestureSequenceTest, RawTouchesBecomeReports) {
  const Sequence& s = GetParam();
  GestureSource source;
  Lines lines;
  Listener listener(source, lines);
  for (std::size_t f = 0; f < s.frames.size(); ++f) {
    // Must be set before Process, as the listener stamps its lines while Process runs.
    listener.frame = static_cast<int>(f);
    // The whole frame is queued before the one Process call. That is what lets moves to 30,0 then
    // 40,0 then 50,5 come out as a single swipe at 50,5.
    for (const Raw& r : s.frames[f]) source.Feed(r.phase, r.finger, {r.x, r.y});
    // Runs for an empty frame too, which must add no line.
    source.Process(static_cast<double>(f) / 60.0);
  }
  // Comparing the whole list also catches a report that is extra, missing or out of order.
  EXPECT_EQ(lines, s.expected);
}

INSTANTIATE_TEST_SUITE_P(Sequences, GestureSequenceTest, ::testing::ValuesIn(kSequences),
                         [](const ::testing::TestParamInfo<Sequence>& p) {
                           return std::string(p.param.name);
                         });

TEST(GestureSourceTest, ThresholdIsASettingInPixels) {
  GestureSource source;
  EXPECT_EQ(source.swipeThreshold(), GestureSource::kDefaultSwipeThreshold);
  Lines lines;
  Listener listener(source, lines);

  source.SetSwipeThreshold(40.f);
  source.Feed(B, 0, {0, 0});
  // 39 px is short of the new threshold of 40, and the 41 px fed next is past it. Both are
  // measured from the down at 0,0, not from the previous move.
  source.Feed(M, 0, {39, 0});
  source.Process(0);
  EXPECT_FALSE(source.isSwiping());
  source.Feed(M, 0, {41, 0});
  source.Process(0);
  EXPECT_TRUE(source.isSwiping());

  // Zero: any movement at all is a swipe. Nonsense values mean zero.
  for (const float t : {0.f, -5.f, kNaN}) {
    // After the loop the threshold in force is the one set from NaN, so the quarter-pixel swipe
    // below also shows that such a value works as zero and does not just read back as zero.
    source.SetSwipeThreshold(t);
    EXPECT_EQ(source.swipeThreshold(), 0.f);
  }
  // The swipe from above is still going on. Lifting and touching down again is needed, or
  // isSwiping would be true whatever the threshold.
  source.Feed(E, 0, {41, 0});
  source.Feed(B, 0, {0, 0});
  source.Feed(M, 0, {0.25f, 0});
  source.Process(0);
  EXPECT_TRUE(source.isSwiping());
}

TEST(GestureSourceTest, StateFollowsTheDrivingFinger) {
  GestureSource source;
  EXPECT_FALSE(source.isTouching());
  // Finger 4 rather than 0, so that activeFinger cannot pass by returning a default of zero.
  source.Feed(B, 4, {10, 20});
  EXPECT_EQ(source.pendingCount(), 1u);
  EXPECT_FALSE(source.isTouching()) << "nothing happens before Process";
  source.Process(1.5);
  EXPECT_TRUE(source.isTouching());
  EXPECT_FALSE(source.isSwiping());
  EXPECT_EQ(source.activeFinger(), 4);
  EXPECT_EQ(source.touchStartPosition(), Vec2(10, 20));
  EXPECT_EQ(source.touchStartTime(), 1.5);

  source.Feed(M, 4, {10, 50});
  // Both start times are the time given to the Process call that handled the event: 1.5 for the
  // touch and 2.0 for the swipe.
  source.Process(2.0);
  EXPECT_TRUE(source.isSwiping());
  EXPECT_EQ(source.swipeStartTime(), 2.0);
  EXPECT_EQ(source.currentPosition(), Vec2(10, 50));

  source.Feed(E, 4, {12, 60});
  source.Process(2.5);
  EXPECT_FALSE(source.isTouching());
  EXPECT_FALSE(source.isSwiping());
  // The lift's own position is taken over and stays readable after the touch has ended.
  EXPECT_EQ(source.currentPosition(), Vec2(12, 60));
  EXPECT_EQ(source.pendingCount(), 0u);
}

// A receiver that, on its first report, removes the other receiver and itself — as the run
// controller takes its swipe handlers out from inside them.
class Remover {
 public:
  Remover(GestureSource& s, Lines& lines, std::string name)
      : source(s), log(lines), name_(std::move(name)) {}
  void OnSwipeStart(Vec2) {
    log.push_back(name_);
    // Removal goes by object and method together, so naming the other object takes out its handler
    // and leaves this one in place.
    if (other) source.onSwipeStart.Remove(other, &Remover::OnSwipeStart);
    source.onSwipeStart.Remove(this, &Remover::OnSwipeStart);
  }
  GestureSource& source;
  Lines& log;
  // Stays null for the receiver that removes only itself.
  Remover* other = nullptr;

 private:
  std::string name_;
};

// The first receiver takes both out while the report is being delivered, and the second must still
// get that report. When the second then removes itself it is already gone, so that call has to do
// nothing.
TEST(GestureSourceTest, HandlerRemovedDuringAReportIsStillCalledForIt) {
  GestureSource source;
  Lines lines;
  Remover first(source, lines, "first"), second(source, lines, "second");
  first.other = &second;
  source.onSwipeStart.Add(&first, &Remover::OnSwipeStart);
  source.onSwipeStart.Add(&second, &Remover::OnSwipeStart);
  // Removing what is not there does nothing.
  source.onSwipe.Remove(&first, &Remover::OnSwipeStart);

  // A complete gesture in one Process call. The lift at the end makes the next call begin a fresh
  // touch, which could report a swipe start again if a handler were left.
  auto swipe = [&](float x) {
    source.Feed(B, 0, {x, 0});
    source.Feed(M, 0, {x + 50, 0});
    source.Feed(E, 0, {x + 50, 0});
    source.Process(0);
  };
  swipe(0);
  EXPECT_EQ(lines, (Lines{"first", "second"}));
  EXPECT_EQ(source.onSwipeStart.Count(), 0u);
  swipe(100);
  EXPECT_EQ(lines, (Lines{"first", "second"}));
}

TEST(GestureSourceTest, InputFedByAHandlerWaitsForTheNextFrame) {
  GestureSource source;
  Lines lines;
  Listener listener(source, lines);
  // On touch start, pretend the platform delivers the lift and a nested Process is attempted.
  struct Reentrant {
    GestureSource* source;
    void OnTouchStart(Vec2 p) {
      // 40 px from the down is enough to start a swipe, so a "start" line in frame 0 would betray
      // that the move was handled too early.
      source->Feed(TouchPhase::Moved, 0, p + Vec2(40, 0));
      // The nested call must leave the queue alone: the move is still pending afterwards, and the
      // touch keeps the outer call's time of 0 instead of 99.
      source->Process(99.0);
    }
  } reentrant{&source};
  source.onTouchStart.Add(&reentrant, &Reentrant::OnTouchStart);

  source.Feed(B, 0, {0, 0});
  source.Process(0);
  EXPECT_EQ(lines, (Lines{"0 touch 0,0"}));
  EXPECT_EQ(source.pendingCount(), 1u);
  EXPECT_EQ(source.touchStartTime(), 0.0);
  listener.frame = 1;
  source.Process(1);
  EXPECT_EQ(lines, (Lines{"0 touch 0,0", "1 start 40,0"}));
}

// Through the World: gestures are processed in the frame, before the components' Update.
class SeesSwipe : public Component {
  PRISMHOP_COMPONENT(SeesSwipe, Component);

 public:
  // Overwritten on each Update, so after a Step it tells what the latest frame saw.
  void Update() override { swipingInUpdate = World::Current().gestures().isSwiping(); }
  bool swipingInUpdate = false;
};

class GestureWorldTest : public engine::testing::WorldFixture {};

TEST_F(GestureWorldTest, FrameProcessesInputBeforeUpdates) {
  GestureSource& g = world().gestures();
  Lines lines;
  Listener listener(g, lines);
  SeesSwipe* probe = GameObject::Create("probe").AddComponent<SeesSwipe>();
  // One frame without input first, so the probe already exists in a completed frame and the source
  // is not yet swiping.
  Step();
  g.Feed(B, 0, {0, 0});
  g.Feed(M, 0, {0, 25});
  Step();
  EXPECT_EQ(lines, (Lines{"0 touch 0,0", "0 start 0,25"}));
  // The swipe began within this same Step, so the probe can only have seen it if Process ran
  // before Update.
  EXPECT_TRUE(probe->swipingInUpdate);
  EXPECT_DOUBLE_EQ(g.swipeStartTime(), world().time().realtimeSinceStartup());
}

}  // namespace
