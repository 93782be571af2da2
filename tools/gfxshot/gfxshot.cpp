// gfxshot: plays a real run headless (the autopilot's finger through the gesture source) and
// renders chosen frames offscreen with the game's renderer, writing one PNG per frame — how we look
// at the game's picture on a machine without a window.
//
//   gfxshot [--out PREFIX] [--size 720x1280] [--level N] [--autopilot safe|perfect|human|random]
//           [--seed N] [--frames 1,60,240,...]
//
// Files are PREFIX-FRAME.png (default PREFIX shot). Runs under xvfb-run when there is no EGL
// surfaceless platform.
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/session/ArgReader.h"
#include "app/session/GameSession.h"
#include "engine/core/World.h"
#include "engine/gfx/GlRenderer.h"
#include "engine/gfx/offscreen/OffscreenContext.h"

namespace {

struct ShotOptions {
  std::string prefix = "shot";
  int width = 720, height = 1280;
  std::optional<int> level;
  std::uint32_t seed = 1;
  prismhop::AutopilotKind autopilot = prismhop::AutopilotKind::Safe;
  std::vector<long long> frames = {1, 90, 240, 600};
};

bool ParseFrames(const std::string& list, std::vector<long long>& frames) {
  frames.clear();
  std::stringstream in(list);
  long long n = 0;
  for (std::string f; std::getline(in, f, ',');) {
    if (!prismhop::ArgReader::ParseInt(f, 1, 100000000, n)) return false;
    frames.push_back(n);
  }
  return !frames.empty();
}

bool ParseOptions(const std::vector<std::string>& args, ShotOptions& o, std::string& error) {
  prismhop::ArgReader in(args);
  std::string v;
  while (in.Next()) {
    if (in.Is("--out")) {
      in.NonEmptyValue(o.prefix, "a file name prefix");
    } else if (in.Is("--size")) {
      if (in.Value(v) && (std::sscanf(v.c_str(), "%dx%d", &o.width, &o.height) != 2 ||
                          o.width <= 0 || o.height <= 0))
        in.Fail("--size wants WxH");
    } else if (in.Is("--level")) {
      in.Level(o.level);
    } else if (in.Is("--seed")) {
      in.Seed(o.seed);
    } else if (in.Is("--autopilot")) {
      in.Autopilot(o.autopilot);
    } else if (in.Is("--frames")) {
      if (in.Value(v) && !ParseFrames(v, o.frames))
        in.Fail("--frames wants frame numbers separated by commas");
    } else {
      in.Unknown();
    }
  }
  error = in.error();
  return !in.failed();
}

// Plays the run and writes the frames asked for; the exit code.
int PlayAndShoot(const ShotOptions& o, engine::gfx::GlRenderer& renderer,
                 engine::gfx::OffscreenContext& context) {
  prismhop::SessionOptions options;
  options.seed = o.seed;
  if (o.level && *o.level > 0) options.startLevel = o.level;
  options.autopilot = o.autopilot;
  prismhop::GameSession session(std::move(options));
  engine::World& world = session.world();
  world.screen().SetSize(o.width, o.height);
  world.screen().SetDpi(320.f);
  std::string error;
  if (!session.Start(error)) {
    std::cerr << "gfxshot: " << error << "\n";
    return 1;
  }
  const long long last = *std::max_element(o.frames.begin(), o.frames.end());
  for (long long frame = 1; frame <= last; ++frame) {
    session.Step(1.0 / 60.0);
    if (std::find(o.frames.begin(), o.frames.end(), frame) == o.frames.end()) continue;
    const std::string path = o.prefix + "-" + std::to_string(frame) + ".png";
    if (!engine::gfx::RenderOffscreenPng(world, renderer, context, path, error)) {
      std::cerr << "gfxshot: " << error << "\n";
      return 1;
    }
    const engine::gfx::FrameStats& s = renderer.stats();
    std::cout << path << " draws " << s.drawCalls << " instances " << s.instances << " bytes "
              << s.bytesUploaded << "\n";
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  ShotOptions options;
  std::string error;
  if (!ParseOptions(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
    std::cerr << "gfxshot: " << error << "\n";
    return 2;
  }
  engine::gfx::OffscreenContext context;
  if (!context.Create(options.width, options.height, error)) {
    std::cerr << "gfxshot: " << error << "\n";
    return 1;
  }
  engine::gfx::GlRenderer renderer;
  if (!renderer.Init(error)) {
    std::cerr << "gfxshot: " << error << "\n";
    return 1;
  }
  return PlayAndShoot(options, renderer, context);
}
