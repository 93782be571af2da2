// gfxshot: plays a real run headless (the autopilot's finger through the gesture source) and
// renders chosen frames offscreen with the game's renderer, writing one PNG per frame — how we look
// at the game's picture on a machine without a window.
//
//   gfxshot [--out PREFIX] [--size 720x1280] [--level N] [--autopilot safe|perfect|human|random]
//           [--seed N] [--frames 1,60,240,...]
//
// Files are PREFIX-FRAME.png (default PREFIX shot). Runs under xvfb-run when there is no EGL
// surfaceless platform.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/headless/Autopilot.h"
#include "engine/core/World.h"
#include "engine/gfx/Renderer.h"
#include "engine/gfx/offscreen/OffscreenContext.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/Services.h"
#include "engine/tween/TweenManager.h"
#include "game/scene/GameScene.h"

int main(int argc, char** argv) {
  std::string prefix = "shot";
  int width = 720, height = 1280, level = 0;
  unsigned seed = 1;
  prismhop::AutopilotKind kind = prismhop::AutopilotKind::Safe;
  std::vector<long long> frames = {1, 90, 240, 600};
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const auto next = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::cerr << "gfxshot: " << a << " needs a value\n";
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--out")
      prefix = next();
    else if (a == "--size") {
      if (std::sscanf(next().c_str(), "%dx%d", &width, &height) != 2 || width <= 0 || height <= 0) {
        std::cerr << "gfxshot: --size wants WxH\n";
        return 2;
      }
    } else if (a == "--level")
      level = std::atoi(next().c_str());
    else if (a == "--seed")
      seed = static_cast<unsigned>(std::strtoul(next().c_str(), nullptr, 10));
    else if (a == "--autopilot") {
      const std::string k = next();
      kind = k == "perfect"  ? prismhop::AutopilotKind::Perfect
             : k == "human"  ? prismhop::AutopilotKind::Human
             : k == "random" ? prismhop::AutopilotKind::Random
                             : prismhop::AutopilotKind::Safe;
    } else if (a == "--frames") {
      frames.clear();
      std::stringstream list(next());
      for (std::string f; std::getline(list, f, ',');) frames.push_back(std::atoll(f.c_str()));
    } else {
      std::cerr << "gfxshot: unknown option " << a << "\n";
      return 2;
    }
  }

  std::string error;
  engine::gfx::OffscreenContext context;
  if (!context.Create(width, height, error)) {
    std::cerr << "gfxshot: " << error << "\n";
    return 1;
  }
  engine::gfx::Renderer renderer;
  if (!renderer.Init(error)) {
    std::cerr << "gfxshot: " << error << "\n";
    return 1;
  }

  engine::World world;
  world.services().random().Seed(seed);
  world.services().effectsRandom().Seed(seed + 1u);
  world.tweens().SetRandomSeed(seed + 2u);
  if (level > 0) world.services().prefs().SetInt("CURRENT_LEVEL", level);
  engine::HeadlessPlatform platform(world);
  platform.SetScreen(width, height, 320.f);
  prismhop::Autopilot pilot(kind, platform, seed);
  world.scenes().sceneLoaded.Add(&pilot, nullptr, [&](const std::string&) { pilot.BeginRun(); });
  game::GameScene::Load();
  pilot.BeginRun();

  long long last = 0;
  for (long long f : frames) last = std::max(last, f);
  for (long long frame = 1; frame <= last; ++frame) {
    pilot.Step();
    platform.RunFrame();
    for (long long f : frames) {
      if (f != frame) continue;
      const std::string path = prefix + "-" + std::to_string(frame) + ".png";
      if (!engine::gfx::RenderOffscreenPng(world, renderer, context, path, error)) {
        std::cerr << "gfxshot: " << error << "\n";
        return 1;
      }
      const engine::gfx::FrameStats& s = renderer.stats();
      std::cout << path << " draws " << s.drawCalls << " instances " << s.instances << " bytes "
                << s.bytesUploaded << "\n";
    }
  }
  world.scenes().sceneLoaded.Remove(&pilot, nullptr);
  return 0;
}
