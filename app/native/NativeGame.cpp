#include "app/native/NativeGame.h"

#include <GLES3/gl3.h>
#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

#include "app/headless/Autopilot.h"
#include "app/headless/GameSetup.h"
#include "engine/core/World.h"
#include "engine/gfx/Renderer.h"
#include "engine/gfx/offscreen/OffscreenContext.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/platform/sdl/PortraitColumn.h"
#include "engine/platform/sdl/SdlPlatform.h"
#include "engine/platform/sdl/SdlWindow.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/Services.h"
#include "engine/tween/TweenManager.h"
#include "game/run/GameManager.h"
#include "game/scene/GameScene.h"
#include "game/services/DataFolder.h"
#include "game/ui/MenuManager.h"

namespace prismhop {

namespace {

namespace fs = std::filesystem;

constexpr double kOffscreenFrameTime = 1.0 / 60.0;
constexpr int kVsyncFrameCap = 360;
constexpr int kPausedFrameMs = 100;

// Removes the temporary data folder of an offscreen run however the run ends.
struct TemporaryFolder {
  fs::path path;
  ~TemporaryFolder() {
    std::error_code ec;
    if (!path.empty()) fs::remove_all(path, ec);
  }
};

fs::path UserDataFolder() {
  // SDL's folder for an application without an organisation is $XDG_DATA_HOME/prismhop (or
  // ~/.local/share/prismhop): the one the headless game uses, so both share the progress.
  if (char* p = SDL_GetPrefPath("", "prismhop")) {
    fs::path folder(p);
    SDL_free(p);
    // SDL ends the path with a separator; dropped, so messages name the folder plainly.
    return folder.has_filename() ? folder : folder.parent_path();
  }
  return game::DataFolder::Default();
}

// Sleeps out the rest of a frame when the swaps do not wait for the display.
class FramePacer {
 public:
  void Wait(int framesPerSecond) {
    const std::uint64_t freq = SDL_GetPerformanceFrequency();
    const std::uint64_t frame = freq / static_cast<std::uint64_t>(framesPerSecond);
    const std::uint64_t now = SDL_GetPerformanceCounter();
    if (next_ == 0 || now > next_ + frame) next_ = now;  // first frame, or far behind: no catch-up
    next_ += frame;
    if (next_ > now) {
      const std::uint64_t ms = (next_ - now) * 1000 / freq;
      if (ms > 0) SDL_Delay(static_cast<Uint32>(ms));
    }
  }

 private:
  std::uint64_t next_ = 0;
};

// Reads the window's back buffer (w x h pixels, bound) and writes it as a PNG, top row first and
// opaque, as an image viewer expects.
bool CaptureWindow(int w, int h, const std::string& path, std::string& error) {
  const std::size_t stride = static_cast<std::size_t>(w) * 4;
  std::vector<std::uint8_t> rows(stride * static_cast<std::size_t>(h));
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
  std::vector<std::uint8_t> rgba(rows.size());
  for (int y = 0; y < h; ++y) {
    std::copy_n(&rows[static_cast<std::size_t>(h - 1 - y) * stride], stride,
                &rgba[static_cast<std::size_t>(y) * stride]);
  }
  for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  return engine::gfx::WritePng(path, w, h, rgba, error);
}

}  // namespace

NativeGame::NativeGame(NativeOptions options) : options_(std::move(options)) {}

int NativeGame::Run(std::ostream& out, std::ostream& err) {
  const bool offscreen = options_.offscreen();
  engine::World world;
  engine::Services& services = world.services();
  const std::uint32_t seed = options_.seed.value_or(
      offscreen ? 1u
                : static_cast<std::uint32_t>(
                      std::chrono::steady_clock::now().time_since_epoch().count()));
  SeedRandomStreams(world, seed);

  // The data folder holds the preferences, the analytics lines and the reminder schedule.
  TemporaryFolder temporary;
  fs::path dataDir;
  if (!options_.dataDir.empty()) {
    dataDir = options_.dataDir;
  } else if (offscreen) {
    dataDir = fs::temp_directory_path() /
              ("prismhop-screenshot-" + std::to_string(static_cast<long long>(getpid())));
    std::error_code ec;
    fs::remove_all(dataDir, ec);
    temporary.path = dataDir;
  } else {
    dataDir = UserDataFolder();
  }
  std::string folderError;
  if (!UseDataFolder(world, dataDir, options_.level, folderError)) {
    err << "prismhop: " << folderError << "\n";
    return 1;
  }

  // A window with its context, or offscreen a context with no window at all. Either is current
  // before the renderer starts.
  std::string error;
  const int shotWidth = options_.width.value_or(kOffscreenWidth);
  const int shotHeight = options_.height.value_or(kOffscreenHeight);
  std::unique_ptr<engine::SdlWindow> window;
  engine::gfx::OffscreenContext target;
  if (offscreen) {
    // Only for a Ctrl-C, which SDL turns into a quit event.
    SDL_InitSubSystem(SDL_INIT_EVENTS);
    if (!target.Create(shotWidth, shotHeight, error)) {
      err << "prismhop: cannot draw offscreen: " << error << "\n";
      return kNoOffscreenContext;
    }
  } else {
    engine::SdlWindow::Options windowOptions;
    windowOptions.width = options_.width.value_or(windowOptions.width);
    windowOptions.height = options_.height.value_or(windowOptions.height);
    windowOptions.hidden = options_.hidden;
    window = engine::SdlWindow::Open(windowOptions, error);
    if (!window) {
      err << "prismhop: " << error << "\n";
      return 1;
    }
  }

  engine::gfx::Renderer renderer;
  if (!renderer.Init(error)) {
    err << "prismhop: the renderer could not start: " << error << "\n";
    return 1;
  }

  std::optional<engine::SdlPlatform> platform;
  if (window) {
    engine::SdlPlatform::Options platformOptions;
    platformOptions.hiddenWindow = options_.hidden;
    platform.emplace(world, *window, platformOptions);
  }

  // The screen the game lays itself out for: the portrait column of the window's drawable, or of
  // the offscreen image (which shows what a window of its size would).
  const engine::PixelRect shotColumn = engine::PortraitColumn::For(shotWidth, shotHeight);
  const auto syncScreen = [&] {
    if (platform) {
      platform->SyncScreen();
      return;
    }
    world.screen().SetSize(shotColumn.width, shotColumn.height);
    world.screen().SetDpi(kOffscreenDpi);
    if (engine::Camera* camera = engine::Camera::main()) {
      camera->SetScreenSize(shotColumn.width, shotColumn.height);
    }
  };
  syncScreen();
  const auto viewport = [](const engine::PixelRect& c) {
    return engine::gfx::Viewport{c.x, c.y, c.width, c.height};
  };

  long long frames = 0;
  std::optional<bool> captureOk;  // set once the frame to capture was drawn
  world.SetRenderer([&] {
    if (offscreen) {
      target.Bind();
      renderer.Render(world, shotWidth, shotHeight, viewport(shotColumn));
      return;
    }
    if (platform->outOfSight()) return;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    const int w = platform->pixelWidth(), h = platform->pixelHeight();
    renderer.Render(world, w, h, viewport(platform->column()));
    // The last frame asked for, read back before the swap while the back buffer still holds it.
    if (!options_.capturePath.empty() && !captureOk && frames + 1 == options_.frames) {
      std::string why;
      captureOk = CaptureWindow(w, h, options_.capturePath, why);
      if (!*captureOk) err << "prismhop: " << why << "\n";
    }
  });

  // The autopilot's finger goes in through the same touch path a player's does.
  engine::HeadlessPlatform fingers(world);
  std::optional<Autopilot> pilot;
  if (options_.autopilot) pilot.emplace(*options_.autopilot, fingers, seed);
  bool reloaded = false;
  world.scenes().sceneLoaded.Add(this, nullptr, [&](const std::string&) { reloaded = true; });
  game::GameScene::Load();
  reloaded = false;
  if (pilot) pilot->BeginRun();

  if (!offscreen) {
    out << "prismhop: playing in a window (" << window->glDescription() << ", vsync "
        << (window->vsync() ? "on" : "off") << "); progress in " << dataDir.string()
        << "\nprismhop: drag or hold Left/Right (A/D) to steer, Esc or P pauses, F11 full screen"
        << std::endl;
  }

  FramePacer pacer;
  bool pauseDelivered = false;
  bool interrupted = false;
  for (;;) {
    if (offscreen) {
      // Nothing to show; only a Ctrl-C (which SDL turns into a quit) matters.
      SDL_Event e;
      while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) interrupted = true;
      }
      if (interrupted) break;
    } else {
      platform->PollEvents();
      if (platform->outOfSight() && !platform->quitQueued()) {
        // Out of sight: one frame tells the game it is paused (it saves then), after that the
        // loop sleeps until the window comes back.
        if (!pauseDelivered) {
          world.Frame(0.0);
          pauseDelivered = true;
        } else {
          platform->WaitEvents();
        }
        continue;
      }
      pauseDelivered = false;
    }

    syncScreen();
    if (reloaded) {
      reloaded = false;
      if (pilot) pilot->BeginRun();
    }
    // While the player has paused, the autopilot's hand rests too (its drags would still move
    // the ball, time or no time).
    const bool userPaused = platform && platform->userPaused();
    if (pilot && !userPaused) pilot->Step();
    // The frame that tells the game it quits is not one of the frames asked for.
    const bool quitting = platform && platform->quitQueued();
    double frameTime = kOffscreenFrameTime;
    if (platform) {
      frameTime = platform->NextFrameTime();
      platform->SteerHeldKeys(frameTime);
    }
    world.Frame(frameTime);
    if (!quitting) ++frames;
    if (world.quitRequested()) break;
    if (offscreen) {
      if (frames >= options_.frames) break;
      continue;
    }
    if (!platform->outOfSight()) window->Swap();
    if (options_.frames > 0 && frames >= options_.frames) platform->RequestQuit();
    if (userPaused && platform->userPaused() && !platform->quitQueued()) {
      // Nothing moves while paused: a few pictures a second keep the sign up (and follow a
      // resize), and any event wakes the loop at once.
      platform->WaitEvents(kPausedFrameMs);
      continue;
    }
    // Without vsync the game's own frame rate paces the loop; with it, a cap far above any
    // display's rate catches the drivers that accept vsync and then do not wait.
    const int fps = world.screen().targetFrameRate();
    pacer.Wait(window->vsync() ? kVsyncFrameCap : (fps > 0 ? fps : 60));
  }

  int exitCode = 0;
  if (offscreen && !interrupted) {
    if (target.WritePng(options_.screenshotPath, error)) {
      out << "prismhop: wrote " << options_.screenshotPath << " (" << shotWidth << "x" << shotHeight
          << ", frame " << frames;
      if (game::GameManager* gm = game::GameManager::instance.get()) {
        out << ", level " << gm->CURRENT_LEVEL;
      }
      if (game::MenuManager* menu = game::MenuManager::instance.get()) {
        out << ", score " << menu->score;
      }
      out << ", " << renderer.stats().drawCalls << " draw calls)" << std::endl;
    } else {
      err << "prismhop: " << error << "\n";
      exitCode = 1;
    }
  } else if (options_.frames > 0 && !interrupted) {
    out << "prismhop: " << frames << " frames, the last with " << renderer.stats().drawCalls
        << " draw calls" << std::endl;
    if (!options_.capturePath.empty()) {
      if (captureOk.value_or(false)) {
        out << "prismhop: wrote " << options_.capturePath << " (" << platform->pixelWidth() << "x"
            << platform->pixelHeight() << ")" << std::endl;
      } else {
        if (!captureOk) err << "prismhop: the window was out of sight at the frame to capture\n";
        exitCode = 1;
      }
    }
  }
  if (interrupted) {
    err << "prismhop: interrupted after " << frames << " frames\n";
    exitCode = 1;
  }
  world.SetRenderer(nullptr);
  if (!world.quitRequested()) {
    // The game is told it quits (it saves then), in one last frame that draws nothing.
    world.QueueQuit();
    world.Frame(0.0);
  }
  services.prefs().Save();
  world.scenes().sceneLoaded.Remove(this, nullptr);
  return exitCode;
}

}  // namespace prismhop
