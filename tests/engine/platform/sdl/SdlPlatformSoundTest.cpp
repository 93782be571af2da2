// The desktop backend installs its sound device and keeps it silent whenever the game is paused:
// minimised, hidden, in the background or paused by the player. It needs a display;
// NativeSoundTest runs it under xvfb-run, and elsewhere it skips. SDL's disk driver stands in for
// a sound card.
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/World.h"
#include "engine/platform/sdl/SdlAudio.h"
#include "engine/platform/sdl/SdlPlatform.h"
#include "engine/platform/sdl/SdlWindow.h"
#include "engine/services/Services.h"
#include "support/WorldFixture.h"

namespace {

using namespace engine;
namespace fs = std::filesystem;

// Each test gets a real but hidden window and an SdlPlatform built on it, which puts its sound
// device into the World's audio. The tests then feed SDL's queue and compare the pause state with
// the audio's.
class SdlPlatformSoundTest : public engine::testing::WorldFixture {
 protected:
  void SetUp() override {
    // Skipping here leaves file_, window_ and platform_ empty, and TearDown still runs, so it has
    // to cope with that.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
      GTEST_SKIP() << "no display (NativeSoundTest runs this under xvfb-run)";
    file_ = fs::temp_directory_path() / ("prismhop-platform-sound-" + std::to_string(getpid()));
    // SDL looks at these variables when it opens the audio device, so they must be set before the
    // platform is built.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file_.c_str(), 1);
    SdlWindow::Options o;
    o.hidden = true;
    std::string error;
    window_ = SdlWindow::Open(o, error);
    ASSERT_TRUE(window_) << error;
    SdlPlatform::Options po;
    po.haptics = false;
    platform_ = std::make_unique<SdlPlatform>(world(), *window_, po);
    SDL_PumpEvents();
    // Opening the window can queue focus and visibility events of its own. Left in the queue, they
    // could pause the World or resume it in the middle of a test.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  // The platform was built on the window and the World, so it goes first, then the window, then
  // the World. The file is removed last, once the device that writes it is gone.
  void TearDown() override {
    platform_.reset();
    window_.reset();
    WorldFixture::TearDown();  // the World takes the device with it
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
    std::error_code ec;
    // The path is empty if SetUp skipped. The error_code form reports a missing file through ec
    // instead of throwing.
    if (!file_.empty()) fs::remove(file_, ec);
  }

  // Sends one event and runs the frame that reacts to it. windowEvent counts only for
  // SDL_WINDOWEVENT and key only for SDL_KEYDOWN; other types go out with just their type set.
  void Push(std::uint32_t type, std::uint8_t windowEvent = 0, SDL_Keycode key = SDLK_UNKNOWN) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_WINDOWEVENT) {
      e.window.windowID = window_->id();
      e.window.event = windowEvent;
    } else if (type == SDL_KEYDOWN) {
      e.key.windowID = window_->id();
      e.key.state = SDL_PRESSED;
      e.key.keysym.sym = key;
      e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    }
    SDL_PushEvent(&e);
    platform_->PollEvents();
    world().Frame(1.0 / 60.0);
  }

  fs::path file_;
  std::unique_ptr<SdlWindow> window_;
  std::unique_ptr<SdlPlatform> platform_;
};

TEST_F(SdlPlatformSoundTest, TheSoundRunsFromTheStartAndRestsWhileTheGameIsPaused) {
  Audio& audio = world().services().audio();
  // The cast gives null if some other backend is installed, which the next check reports.
  const auto* device = dynamic_cast<const SdlAudio*>(&audio.backend());
  ASSERT_NE(device, nullptr) << "the desktop's own device is installed";
  ASSERT_TRUE(device->hasDevice());
  EXPECT_TRUE(audio.running()) << "no first click is needed on a desktop";

  struct Pause {
    const char* what;
    std::uint32_t onType, offType;
    std::uint8_t on, off;  // window events, for SDL_WINDOWEVENT
    SDL_Keycode key;       // for the player's pause
  };
  const Pause pauses[] = {
      {"minimised", SDL_WINDOWEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT_MINIMIZED,
       SDL_WINDOWEVENT_RESTORED, 0},
      {"hidden", SDL_WINDOWEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_SHOWN,
       0},
      {"in the background", SDL_APP_DIDENTERBACKGROUND, SDL_APP_DIDENTERFOREGROUND, 0, 0, 0},
      {"paused by the player", SDL_KEYDOWN, SDL_KEYDOWN, 0, 0, SDLK_ESCAPE},
  };
  // The player's pause is a toggle, so the same key press serves as both on and off. Push leaves
  // the repeat flag at zero, so the second press counts as a new one although no release came
  // between.
  for (const Pause& p : pauses) {
    Push(p.onType, p.on, p.key);
    EXPECT_TRUE(world().paused()) << p.what;
    EXPECT_FALSE(audio.running()) << p.what;
    Push(p.offType, p.off, p.key);
    EXPECT_FALSE(world().paused()) << p.what;
    EXPECT_TRUE(audio.running()) << p.what;
  }
}

}  // namespace
