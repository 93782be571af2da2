// The desktop backend with a real (hidden) window: SDL's events, pushed into its queue the way the
// system would send them, must reach the World as touches, pauses and quits. These need a display;
// NativeSmokeTest runs them under xvfb-run, and elsewhere they skip.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/input/GestureSource.h"
#include "engine/platform/sdl/KeySteering.h"
#include "engine/platform/sdl/SdlPlatform.h"
#include "engine/platform/sdl/SdlWindow.h"
#include "engine/render/Camera.h"
#include "engine/render/PortraitColumn.h"
#include "engine/render/TextLabel.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "support/WorldFixture.h"

namespace {

using namespace engine;

// Either variable is enough, X11's or Wayland's. Only its presence is tested, not whether a
// display answers.
bool HasDisplay() {
  return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}

// The Push helpers only put events in SDL's queue. Nothing reaches the platform until PollEvents,
// and most tests get there through PlayFrame, so several events pushed in a row arrive within one
// frame.
class SdlPlatformTest : public engine::testing::WorldFixture {
 protected:
  void SetUp() override {
    // A skip leaves window_ and platform_ null. TearDown still runs afterwards, and resetting null
    // pointers does nothing.
    if (!HasDisplay()) GTEST_SKIP() << "no display (NativeSmokeTest runs these under xvfb-run)";
    SdlWindow::Options o;
    o.hidden = true;
    std::string error;
    window_ = SdlWindow::Open(o, error);
    ASSERT_TRUE(window_) << error;
    SdlPlatform::Options po;
    po.haptics = false;
    platform_ = std::make_unique<SdlPlatform>(world(), *window_, po);
    // Whatever the window system sent on opening is not part of the test.
    SDL_PumpEvents();
    // Pumping first moves what the system has sent into SDL's queue, so that the flush can drop
    // it. A flush alone would miss events not yet collected.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  void TearDown() override {
    // The platform was built with references to the window and the World, so it must go before
    // either of them.
    platform_.reset();
    window_.reset();
    WorldFixture::TearDown();
  }

  void PushWindowEvent(std::uint8_t what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = window_->id();
    e.window.event = what;
    SDL_PushEvent(&e);
  }
  // x and y are in window points, counted from the top left. which tells a real mouse (0 in these
  // tests) from the mouse events made up for a touch (SDL_TOUCH_MOUSEID).
  void PushMouseButton(bool down, int x, int y, std::uint32_t which) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = window_->id();
    e.button.which = which;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
  }
  void PushMouseMotion(int x, int y, std::uint32_t which) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = window_->id();
    e.motion.which = which;
    // A motion event carries the buttons held during it; the left one is set here, so each motion
    // is a drag.
    e.motion.state = SDL_BUTTON_LMASK;
    e.motion.x = x;
    e.motion.y = y;
    SDL_PushEvent(&e);
  }
  // Finger positions are fractions of the window, from 0 to 1 with y downwards, unlike the mouse's
  // points. The fixed ids make down, motion and up belong to one finger.
  void PushFinger(std::uint32_t type, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = 77;
    e.tfinger.x = x;
    e.tfinger.y = y;
    SDL_PushEvent(&e);
  }
  // repeat marks the presses the system makes up while a key is held. Tests use it to check that
  // holding a key is not taken for pressing it again.
  void PushKey(bool down, SDL_Keycode key, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = window_->id();
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    SDL_PushEvent(&e);
  }
  // What the backend does each frame: events, the steer keys' slide, then the frame.
  void PlayFrame(double seconds = 1.0 / 60.0) {
    platform_->PollEvents();
    // The slide takes its time from the argument, so PlayFrame(0.0) delivers a key press without
    // moving its finger, and PlayFrame(0.1) moves it by exactly a tenth of a second's worth.
    platform_->SteerHeldKeys(seconds);
    world().Frame(seconds);
  }
  // Waits for the window system to give the window its new size.
  void ResizeWindow(int width, int height) {
    // The size may change some time after this call, so the loop checks up to 50 times, 10 ms
    // apart, about half a second in all. It gives up without failing; callers therefore read the
    // real pixel size afterwards.
    SDL_SetWindowSize(window_->window(), width, height);
    for (int i = 0; i < 50; ++i) {
      SDL_PumpEvents();
      int pw = 0, ph = 0;
      window_->PointsSize(pw, ph);
      if (pw == width && ph == height) break;
      SDL_Delay(10);
    }
    // The events of the resize are handled first, then the screen is matched to the window's final
    // size.
    platform_->PollEvents();
    platform_->SyncScreen();
  }
  // The sign is recognised by its exact text among the scene's labels, so a change of wording has
  // to be made here too.
  bool PauseSignShown() {
    return world().scenes().FindFirst<TextLabel>(
               [](const TextLabel& t) { return t.text() == "PAUSED"; }) != nullptr;
  }

  std::unique_ptr<SdlWindow> window_;
  std::unique_ptr<SdlPlatform> platform_;
};

// Being minimised and being in the background are two separate reasons to pause. The test overlaps
// them and ends the first while the second still holds.
TEST_F(SdlPlatformTest, MinimiseAndBackgroundPauseUntilBothAreOver) {
  PlayFrame();
  EXPECT_DOUBLE_EQ(platform_->NextFrameTime(), 0.0) << "the first frame has no time before it";
  // The call above started the clock; this wait gives the next call some time to measure.
  SDL_Delay(20);
  EXPECT_GT(platform_->NextFrameTime(), 0.0);

  PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
  PlayFrame();
  EXPECT_TRUE(platform_->outOfSight());
  EXPECT_TRUE(world().paused());

  SDL_Event bg{};
  bg.type = SDL_APP_DIDENTERBACKGROUND;
  SDL_PushEvent(&bg);
  // The window comes back in the same frame in which the application enters the background, so one
  // reason ends just as the other begins.
  PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
  PlayFrame();
  EXPECT_TRUE(world().paused()) << "restored, but the application is still in the background";

  SDL_Event fg{};
  fg.type = SDL_APP_DIDENTERFOREGROUND;
  SDL_PushEvent(&fg);
  // These 30 ms would show in the next frame time if the clock were not started afresh on return.
  SDL_Delay(30);
  PlayFrame();
  EXPECT_FALSE(platform_->outOfSight());
  EXPECT_FALSE(world().paused());
  EXPECT_DOUBLE_EQ(platform_->NextFrameTime(), 0.0) << "time in the background is not counted";
}

// For a touch SDL can also send mouse events with the id SDL_TOUCH_MOUSEID. Both streams are
// pushed here, and the counters would show 2 if the mouse copies were taken as a second touch.
TEST_F(SdlPlatformTest, ATouchSwipeWithItsMadeUpMouseReportsIsOneSwipe) {
  int touches = 0, ends = 0;
  world().gestures().onTouchStart.Add(this, nullptr, [&](Vec2) { ++touches; });
  world().gestures().onSwipeEnd.Add(this, nullptr, [&](Vec2) { ++ends; });
  PushFinger(SDL_FINGERDOWN, .5f, .8f);
  // The same spot as the finger, in points of a 450 by 800 window: .5 * 450 = 225 and .8 * 800 =
  // 640.
  PushMouseButton(true, 225, 640, SDL_TOUCH_MOUSEID);
  PlayFrame();
  PushFinger(SDL_FINGERMOTION, .5f, .5f);
  PushMouseMotion(225, 400, SDL_TOUCH_MOUSEID);
  PlayFrame();
  EXPECT_TRUE(world().gestures().isSwiping());
  EXPECT_EQ(world().gestures().activeFinger(), 0) << "the finger drives, not the made-up mouse";
  PushFinger(SDL_FINGERUP, .5f, .5f);
  PushMouseButton(false, 225, 400, SDL_TOUCH_MOUSEID);
  PlayFrame();
  EXPECT_EQ(touches, 1);
  EXPECT_EQ(ends, 1);
  // The handlers capture local counters by reference, so they must be gone before this function
  // returns.
  world().gestures().onTouchStart.Remove(this, nullptr);
  world().gestures().onSwipeEnd.Remove(this, nullptr);
}

TEST_F(SdlPlatformTest, ARealMouseDragIsATouchWithYFlipped) {
  PushMouseButton(true, 100, 700, 0);
  PlayFrame();
  ASSERT_TRUE(world().gestures().isTouching());
  EXPECT_EQ(world().gestures().activeFinger(), GestureSource::kMouseFinger);
  int w = 0, h = 0;
  window_->PixelSize(w, h);
  // The window opens 450 points wide, so this is pixels per point. With a scale of 1 and a height
  // of 800 pixels, a click 700 points from the top is a touch at y = 100 from the bottom.
  const float scale = static_cast<float>(w) / 450.f;
  EXPECT_FLOAT_EQ(world().gestures().touchStartPosition().y, static_cast<float>(h) - 700.f * scale);

  // Losing focus mid-drag: the lift will never come, so the touch ends now.
  PushMouseMotion(200, 700, 0);
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  PlayFrame();
  EXPECT_FALSE(world().gestures().isTouching());
}

TEST_F(SdlPlatformTest, ClosingTheWindowQuitsAfterOneMoreFrame) {
  SDL_Event q{};
  q.type = SDL_QUIT;
  SDL_PushEvent(&q);
  // Polls without running a frame, to look at the moment between the two: the platform has noted
  // the quit, but the World has not been told.
  platform_->PollEvents();
  EXPECT_TRUE(platform_->quitQueued());
  EXPECT_FALSE(world().quitRequested()) << "the game hears it at the start of the next frame";
  world().Frame(1.0 / 60.0);
  EXPECT_TRUE(world().quitRequested());
}

TEST_F(SdlPlatformTest, TheScreenTheMainCameraAndTheMouseFollowTheColumnOfTheWindow) {
  GameObject& object = world().scenes().CreateObject("Main Camera", nullptr);
  Camera& camera = *object.AddComponent<Camera>();
  world().Frame(1.0 / 60.0);
  struct Case {
    int width, height;
    double heightOverWidth;  // of the column the game sees
  };
  // At 300x600 the window is narrower than 9:16, so the column fills it at 2.0. At 900x600 it is
  // wider, so the column stops at 16:9 and is about 600 * 9 / 16 = 337.5 pixels wide at one pixel
  // per point. The 0.02 tolerance below absorbs the rounding to whole pixels.
  for (const Case c : {Case{300, 600, 2.0}, Case{900, 600, 16.0 / 9.0}}) {
    ResizeWindow(c.width, c.height);
    int w = 0, h = 0;
    window_->PixelSize(w, h);
    ASSERT_GT(w, 0);
    // Computed from the size the window really has, so the check holds on displays with more than
    // one pixel per point.
    const PixelRect column = PortraitColumn::For(w, h);
    EXPECT_EQ(platform_->column(), column) << c.width << "x" << c.height;
    EXPECT_EQ(world().screen().width(), column.width) << c.width << "x" << c.height;
    EXPECT_EQ(world().screen().height(), column.height);
    EXPECT_NEAR(static_cast<double>(column.height) / column.width, c.heightOverWidth, 0.02);
    EXPECT_GT(world().screen().dpi(), 0.f);

    // A click at the column's left edge is x 0 for the game, whatever the bands beside it.
    const float pixelsPerPoint = static_cast<float>(w) / static_cast<float>(c.width);
    // The column is in pixels but mouse events are in whole points, so the edge is divided and
    // rounded to the nearest. With 2 pixels per point, 281 becomes 140.5 and then 141, which is
    // pixel 282.
    const int edge = static_cast<int>(static_cast<float>(column.x) / pixelsPerPoint + 0.5f);
    PushMouseButton(true, edge, c.height / 2, 0);
    PushMouseButton(false, edge, c.height / 2, 0);
    PlayFrame();
    // Rounding to whole points can miss the edge by half a point, so one point's worth of pixels
    // is allowed.
    EXPECT_NEAR(world().gestures().touchStartPosition().x, 0.f, pixelsPerPoint)
        << c.width << "x" << c.height;
    // The World hands the main camera the screen's size at the start of the frame.
    EXPECT_EQ(camera.pixelWidth(), column.width);
    EXPECT_EQ(camera.pixelHeight(), column.height);
  }
}

// Each key is pressed, held for a tenth of a second and released. The distance its finger travels
// must follow the column's width, not the window's.
TEST_F(SdlPlatformTest, TheSteerKeysDriveAFingerOfTheirOwnAtTheColumnsSpeed) {
  GestureSource& gestures = world().gestures();
  for (const SDL_Keycode key : {SDLK_RIGHT, SDLK_d, SDLK_LEFT, SDLK_a}) {
    const float sign = key == SDLK_RIGHT || key == SDLK_d ? 1.f : -1.f;
    PushKey(true, key);
    // No time passes in this frame, so the position read below is where the swipe starts, before
    // any slide.
    PlayFrame(0.0);
    ASSERT_TRUE(gestures.isSwiping()) << SDL_GetKeyName(key) << ": the press is a swipe at once";
    EXPECT_EQ(gestures.activeFinger(), KeySteering::kFinger);
    const float x0 = gestures.currentPosition().x;
    PushKey(true, key, true);  // the system's key repeats change nothing
    PlayFrame(0.1);
    // Time times speed, with the speed given in column widths per second: for a column of 450
    // pixels, each unit of that speed adds 45 pixels in 0.1 s.
    const float expected =
        0.1f * KeySteering::kColumnWidthsPerSecond * static_cast<float>(platform_->column().width);
    EXPECT_NEAR(gestures.currentPosition().x - x0, sign * expected, 0.01f) << SDL_GetKeyName(key);
    PushKey(false, key);
    PlayFrame();
    EXPECT_FALSE(gestures.isTouching()) << SDL_GetKeyName(key) << ": the release lifts";
  }
}

// The whole cycle runs once for each pause key in the same World, so every pass has to end with
// nothing held and the game running.
TEST_F(SdlPlatformTest, EscapeOrPPausesUnderASignUntilPressedAgainAndThePointerAndKeysRest) {
  GestureSource& gestures = world().gestures();
  for (const SDL_Keycode key : {SDLK_ESCAPE, SDLK_p}) {
    const char* name = SDL_GetKeyName(key);
    // Paused mid-drag: the drag ends there.
    PushMouseButton(true, 100, 400, 0);
    PushMouseMotion(200, 400, 0);
    PlayFrame();
    ASSERT_TRUE(gestures.isSwiping()) << name;
    // Press and release arrive in one frame. The pause must outlast the release, since it is the
    // press that toggles it.
    PushKey(true, key);
    PushKey(false, key);
    PlayFrame();
    EXPECT_TRUE(platform_->userPaused()) << name;
    EXPECT_TRUE(world().paused()) << name;
    EXPECT_TRUE(PauseSignShown()) << name;
    EXPECT_FALSE(gestures.isTouching()) << name << ": the drag was cancelled";

    PushKey(true, key, true);
    PlayFrame();
    EXPECT_TRUE(world().paused()) << name << ": a key repeat does not resume";
    PushMouseMotion(300, 400, 0);
    PushMouseButton(true, 300, 400, 0);
    PushMouseMotion(400, 400, 0);
    // This key stays down until the end of the pass, so the resume below happens with a steer key
    // held.
    PushKey(true, SDLK_RIGHT);
    PlayFrame(0.1);
    EXPECT_FALSE(gestures.isTouching()) << name << ": the pointer and the keys rest";
    // The button is lifted during the pause, so no press is left over to turn into a touch on
    // resuming.
    PushMouseButton(false, 400, 400, 0);
    // Minimising and restoring get a frame each, so that the World goes through both states.
    // Coming back into sight must end only the pause that losing sight caused.
    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    PlayFrame();
    PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    PlayFrame();
    EXPECT_TRUE(world().paused()) << name << ": back in sight, still paused by the player";

    // The earlier press was released, so this is a fresh press and toggles the pause off.
    PushKey(true, key);
    PlayFrame();
    EXPECT_FALSE(platform_->userPaused()) << name;
    EXPECT_FALSE(world().paused()) << name;
    EXPECT_FALSE(PauseSignShown()) << name;
    PushKey(true, SDLK_RIGHT, true);  // still held: its next repeat steers again
    PlayFrame();
    EXPECT_EQ(gestures.activeFinger(), KeySteering::kFinger) << name;
    EXPECT_TRUE(gestures.isSwiping()) << name;
    PushKey(false, SDLK_RIGHT);
    PlayFrame();
  }
}

// Watching a replay, the World is the journal's: nothing of the window's pointer, keys, focus,
// pause or quit reaches it and its screen stays as set, drawn in a column of that screen's shape.
// Escape still holds the picture for the viewer, without the sign's objects in the scene.
TEST_F(SdlPlatformTest, WatchingAReplayKeepsTheWindowsInputAndScreenFromTheWorld) {
  // Assigning the new platform directly would build it while the old one still existed. Resetting
  // first keeps a single platform on the window and the World.
  platform_.reset();
  SdlPlatform::Options po;
  po.haptics = false;
  po.watchOnly = true;
  // Set before the platform is built, because its construction must leave these values alone too.
  // The square shape and the odd dpi are unlikely to match what the window would give.
  world().screen().SetSize(600, 600);
  world().screen().SetDpi(123.f);
  platform_ = std::make_unique<SdlPlatform>(world(), *window_, po);
  // Counts what reaches the World from outside, frames aside.
  struct Counter : engine::InputTap {
    int reached = 0;
    void OnFrame(double) override {}
    void OnAppEvent(engine::AppEventKind, bool) override { ++reached; }
    void OnTouch(TouchPhase, int, Vec2) override { ++reached; }
    void OnKey(char) override { ++reached; }
  } counter;
  // The World is given a pointer to a local object, so the tap has to be cleared before the test
  // returns.
  world().SetInputTap(&counter);
  int& reached = counter.reached;

  // One of each kind of input: mouse, finger, steer key, letter key, focus and visibility. Any
  // that got through would raise the counter.
  PushMouseButton(true, 100, 400, 0);
  PushMouseMotion(200, 400, 0);
  PushFinger(SDL_FINGERDOWN, .5f, .5f);
  PushKey(true, SDLK_RIGHT);
  PushKey(true, SDLK_m);
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
  PlayFrame();
  PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
  PushKey(true, SDLK_ESCAPE);
  PlayFrame();
  // The hold is the platform's own state here. The World's paused() stays false, as checked below.
  EXPECT_TRUE(platform_->userPaused());
  EXPECT_FALSE(PauseSignShown());
  SDL_Event q{};
  q.type = SDL_QUIT;
  SDL_PushEvent(&q);
  // This frame is where a quit would normally reach the World, one frame after it was queued, so
  // the checks below would notice it.
  PlayFrame();
  EXPECT_TRUE(platform_->quitQueued());
  EXPECT_EQ(reached, 0);
  EXPECT_FALSE(world().paused());
  EXPECT_FALSE(world().quitRequested());

  EXPECT_EQ(world().screen().width(), 600);
  EXPECT_EQ(world().screen().height(), 600);
  EXPECT_FLOAT_EQ(world().screen().dpi(), 123.f);
  int w = 0, h = 0;
  window_->PixelSize(w, h);
  // Fit is asked for height over width 1.0, the shape of the 600 by 600 screen. In a window taller
  // than wide the width is the limit, so the column spans all of it.
  EXPECT_EQ(platform_->column(), PortraitColumn::Fit(w, h, 1.0));
  EXPECT_EQ(platform_->column().width, w) << "a square screen in a tall window: full width";
  world().SetInputTap(nullptr);
}

TEST_F(SdlPlatformTest, F11TogglesFullScreen) {
  ASSERT_FALSE(window_->fullscreen());
  PushKey(true, SDLK_F11);
  // Polling is enough here: full screen is switched while events are handled, without a frame of
  // the World.
  platform_->PollEvents();
  EXPECT_TRUE(window_->fullscreen());
  PushKey(true, SDLK_F11, true);
  platform_->PollEvents();
  EXPECT_TRUE(window_->fullscreen()) << "a key repeat toggles nothing";
  // The release ends the first press, so the next one is a new press and switches back.
  PushKey(false, SDLK_F11);
  PushKey(true, SDLK_F11);
  platform_->PollEvents();
  EXPECT_FALSE(window_->fullscreen());
}

}  // namespace
