// The desktop's letter keys reach the game's buttons as shortcuts (M clicks the button whose key
// it is), once per press; the keys the platform uses itself (the steer keys, pause) do not. Needs
// a display, as the backend's other tests do (NativeSmokeTest runs them under xvfb-run).
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/World.h"
#include "engine/input/Button.h"
#include "engine/platform/sdl/SdlPlatform.h"
#include "engine/platform/sdl/SdlWindow.h"
#include "engine/scene/GameObject.h"
#include "support/WorldFixture.h"

namespace {

using namespace engine;

class ShortcutKeyTest : public engine::testing::WorldFixture {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
      GTEST_SKIP() << "no display (NativeSmokeTest runs these under xvfb-run)";
    SdlWindow::Options o;
    o.hidden = true;
    std::string error;
    window_ = SdlWindow::Open(o, error);
    ASSERT_TRUE(window_) << error;
    SdlPlatform::Options po;
    po.haptics = false;
    po.sound = false;
    platform_ = std::make_unique<SdlPlatform>(world(), *window_, po);
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  void TearDown() override {
    platform_.reset();
    window_.reset();
    WorldFixture::TearDown();
  }

  // A button clicked by key, counted in clicks.
  Button& ButtonFor(char key, int& clicks) {
    auto* b = GameObject::Create("Button").AddComponent<Button>();
    b->SetShortcutKey(key);
    b->onClick.Add(&clicks, nullptr, [&clicks] { ++clicks; });
    return *b;
  }
  void Press(SDL_Keycode key, bool repeat = false) {
    for (const bool down : {true, false}) {
      if (!down && repeat) break;
      SDL_Event e{};
      e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
      e.key.windowID = window_->id();
      e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
      e.key.repeat = repeat ? 1 : 0;
      e.key.keysym.sym = key;
      e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
      SDL_PushEvent(&e);
    }
    platform_->PollEvents();
    world().Frame(1.0 / 60.0);
  }

  std::unique_ptr<SdlWindow> window_;
  std::unique_ptr<SdlPlatform> platform_;
};

TEST_F(ShortcutKeyTest, ALetterKeyClicksItsButtonOncePerPress) {
  int mute = 0, steer = 0;
  ButtonFor('m', mute);
  ButtonFor('a', steer);
  world().Frame(1.0 / 60.0);
  Press(SDLK_m);
  EXPECT_EQ(mute, 1);
  Press(SDLK_m, /*repeat=*/true);  // held down: the system repeats it
  EXPECT_EQ(mute, 1);
  Press(SDLK_m);
  EXPECT_EQ(mute, 2);
  Press(SDLK_a);  // A steers
  EXPECT_EQ(steer, 0);
  EXPECT_EQ(mute, 2);
}

}  // namespace
