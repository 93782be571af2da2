// The desktop backend with a real (hidden) window: SDL's events, pushed into its queue the way the
// system would send them, must reach the World as touches, pauses and quits. These need a display;
// NativeSmokeTest runs them under xvfb-run, and elsewhere they skip.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/input/GestureSource.h"
#include "engine/platform/World.h"
#include "engine/platform/sdl/SdlPlatform.h"
#include "engine/platform/sdl/SdlWindow.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "support/WorldFixture.h"

namespace {

using namespace engine;

// Either variable is enough, one for X11 and one for Wayland. This only sees that one is set, not
// that a display answers.
bool HasDisplay() { return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY"); }

class SdlPlatformTest : public engine::testing::WorldFixture {
 protected:
  void SetUp() override {
    // Skipping leaves SetUp at once and the test body does not run. TearDown still does, with both
    // pointers null, where reset has nothing to do.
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
    // Flushing drops only what is already in SDL's queue, so the pump has to come first to fetch
    // what the system still holds.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  void TearDown() override {
    // The platform was built on the window, so it goes first, and the world's own teardown comes
    // after both.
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
  // The position is in window coordinates from the top left corner. The value of which tells the
  // sources apart: SDL_TOUCH_MOUSEID marks the mouse events SDL makes up from touches, and the
  // tests pass 0 for a real mouse.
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
    // A motion event carries the buttons held during it; this one says the left button is still
    // down, as in a drag.
    e.motion.state = SDL_BUTTON_LMASK;
    e.motion.x = x;
    e.motion.y = y;
    SDL_PushEvent(&e);
  }
  // Unlike the mouse, a finger's position is a fraction of the window, from 0 to 1. The ids are
  // fixed, so down, motion and up belong to the same finger.
  void PushFinger(std::uint32_t type, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = 77;
    e.tfinger.x = x;
    e.tfinger.y = y;
    SDL_PushEvent(&e);
  }
  // What the backend does each frame: events, then the frame.
  void PlayFrame() {
    // Events go first, so that whatever a test has pushed counts in this same frame.
    platform_->PollEvents();
    world().Frame(1.0 / 60.0);
  }

  std::unique_ptr<SdlWindow> window_;
  std::unique_ptr<SdlPlatform> platform_;
};

TEST_F(SdlPlatformTest, MinimiseAndBackgroundPauseUntilBothAreOver) {
  PlayFrame();
  EXPECT_DOUBLE_EQ(platform_->NextFrameTime(), 0.0) << "the first frame has no time before it";
  // Lets measurable time pass, so that the second reading must be above zero.
  SDL_Delay(20);
  EXPECT_GT(platform_->NextFrameTime(), 0.0);

  PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
  PlayFrame();
  EXPECT_TRUE(platform_->outOfSight());
  EXPECT_TRUE(world().paused());

  SDL_Event bg{};
  bg.type = SDL_APP_DIDENTERBACKGROUND;
  SDL_PushEvent(&bg);
  // The two reasons overlap: minimised, then in the background, then restored. Restoring ends only
  // the first, so a single shared flag would resume the world too early here.
  PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
  PlayFrame();
  EXPECT_TRUE(world().paused()) << "restored, but the application is still in the background";

  SDL_Event fg{};
  fg.type = SDL_APP_DIDENTERFOREGROUND;
  SDL_PushEvent(&fg);
  // If time in the background counted, this wait would show up in the frame time read at the end.
  SDL_Delay(30);
  PlayFrame();
  EXPECT_FALSE(platform_->outOfSight());
  EXPECT_FALSE(world().paused());
  EXPECT_DOUBLE_EQ(platform_->NextFrameTime(), 0.0) << "time in the background is not counted";
}

TEST_F(SdlPlatformTest, ATouchSwipeWithItsMadeUpMouseReportsIsOneSwipe) {
  int touches = 0, ends = 0;
  world().gestures().onTouchStart.Add(this, nullptr, [&](Vec2) { ++touches; });
  world().gestures().onSwipeEnd.Add(this, nullptr, [&](Vec2) { ++ends; });
  PushFinger(SDL_FINGERDOWN, .5f, .8f);
  // The same touch again as a mouse press: 225, 640 is .5, .8 of an area 450 by 800.
  PushMouseButton(true, 225, 640, SDL_TOUCH_MOUSEID);
  PlayFrame();
  PushFinger(SDL_FINGERMOTION, .5f, .5f);
  PushMouseMotion(225, 400, SDL_TOUCH_MOUSEID);
  PlayFrame();
  EXPECT_TRUE(world().gestures().isSwiping());
  // The gestures report finger 0, not the 77 of the SDL event, so SDL's own id does not reach
  // them.
  EXPECT_EQ(world().gestures().activeFinger(), 0) << "the finger drives, not the made-up mouse";
  PushFinger(SDL_FINGERUP, .5f, .5f);
  PushMouseButton(false, 225, 400, SDL_TOUCH_MOUSEID);
  PlayFrame();
  // Two presses and two releases were pushed, yet each handler ran once.
  EXPECT_EQ(touches, 1);
  EXPECT_EQ(ends, 1);
  // The handlers hold references to this function's local counters, so they must be removed before
  // it returns.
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
  const float scale = static_cast<float>(w) / 450.f;
  // Mouse y counts down from the top in window units, touch y counts up from the bottom in pixels.
  // With a window 900 by 1600 pixels the scale is 2, and 700 becomes 1600 - 1400 = 200.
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
  // Polls without running a frame, because the point is the state between the two: the quit is
  // queued but the world has not been told.
  platform_->PollEvents();
  EXPECT_TRUE(platform_->quitQueued());
  EXPECT_FALSE(world().quitRequested()) << "the game hears it at the start of the next frame";
  world().Frame(1.0 / 60.0);
  EXPECT_TRUE(world().quitRequested());
}

TEST_F(SdlPlatformTest, TheScreenAndTheMainCameraFollowTheWindowSize) {
  GameObject& object = world().scenes().CreateObject("Main Camera", nullptr);
  Camera& camera = *object.AddComponent<Camera>();
  world().Frame(1.0 / 60.0);
  SDL_SetWindowSize(window_->window(), 300, 600);
  // The window system may apply the new size later, so this waits for it, up to 50 rounds of 10
  // ms, and stops as soon as the width is 300.
  for (int i = 0; i < 50; ++i) {
    SDL_PumpEvents();
    int pw = 0, ph = 0;
    window_->PointsSize(pw, ph);
    if (pw == 300) break;
    SDL_Delay(10);
  }
  platform_->PollEvents();
  platform_->SyncScreen();
  int w = 0, h = 0;
  // Pixels, not points: on a high-density display they differ from the 300 by 600 asked for, so
  // the checks compare with this reading.
  window_->PixelSize(w, h);
  // Stops the test here if the width is zero, since it is a divisor below.
  ASSERT_GT(w, 0);
  EXPECT_EQ(world().screen().width(), w);
  EXPECT_EQ(world().screen().height(), h);
  EXPECT_EQ(camera.pixelWidth(), w);
  EXPECT_EQ(camera.pixelHeight(), h);
  // The ratio holds at any pixel density: 600 / 300 = 2, with a little room for rounding.
  EXPECT_NEAR(static_cast<double>(h) / w, 2.0, 0.02);
  EXPECT_GT(world().screen().dpi(), 0.f);
}

}  // namespace
