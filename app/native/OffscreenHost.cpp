#include "app/native/OffscreenHost.h"

#include <SDL.h>

#include <ostream>
#include <string>

#include "app/native/NativeGame.h"
#include "engine/gfx/GlRenderer.h"
#include "engine/gfx/offscreen/OffscreenContext.h"
#include "engine/platform/sdl/PortraitColumn.h"
#include "engine/services/Services.h"

namespace prismhop {

namespace {

constexpr double kFrameTime = 1.0 / 60.0;

// What the PNG shows, for the line that names it.
void DescribeShot(std::ostream& out, const std::string& path, int w, int h,
                  const GameSession& session, int drawCalls) {
  const Snapshot s = session.TakeSnapshot();
  out << "prismhop: wrote " << path << " (" << w << "x" << h << ", frame " << s.frames;
  if (s.level) out << ", level " << *s.level;
  if (s.score) out << ", score " << *s.score;
  out << ", " << drawCalls << " draw calls)" << std::endl;
}

}  // namespace

int OffscreenHost::Run(SessionOptions sessionOptions, std::ostream& out, std::ostream& err) {
  GameSession session(std::move(sessionOptions));
  engine::World& world = session.world();
  const int w = options_.width.value_or(NativeGame::kOffscreenWidth);
  const int h = options_.height.value_or(NativeGame::kOffscreenHeight);
  std::string error;
  // Only for a Ctrl-C, which SDL turns into a quit event.
  SDL_InitSubSystem(SDL_INIT_EVENTS);
  engine::gfx::OffscreenContext target;
  if (!target.Create(w, h, error)) {
    err << "prismhop: cannot draw offscreen: " << error << "\n";
    return NativeGame::kNoOffscreenContext;
  }
  engine::gfx::GlRenderer renderer;
  if (!renderer.Init(error)) {
    err << "prismhop: the renderer could not start: " << error << "\n";
    return 1;
  }
  // The screen the game lays itself out for: the portrait column of the image.
  const engine::PixelRect column = engine::PortraitColumn::For(w, h);
  world.screen().SetSize(column.width, column.height);
  world.screen().SetDpi(NativeGame::kOffscreenDpi);
  world.SetRenderer([&] {
    target.Bind();
    renderer.Render(world, w, h, {column.x, column.y, column.width, column.height});
  });
  if (!session.Start(error)) {
    err << "prismhop: " << error << "\n";
    return 1;
  }

  const bool finished = PlayFrames(session);
  int exitCode = 0;
  if (!finished) {
    err << "prismhop: interrupted after " << session.frames() << " frames\n";
    exitCode = 1;
  } else if (target.WritePng(options_.screenshotPath, error)) {
    DescribeShot(out, options_.screenshotPath, w, h, session, renderer.stats().drawCalls);
  } else {
    err << "prismhop: " << error << "\n";
    exitCode = 1;
  }
  session.Quit();
  return exitCode;
}

bool OffscreenHost::PlayFrames(GameSession& session) {
  while (session.frames() < options_.frames) {
    // Nothing to show; only a Ctrl-C (which SDL turns into a quit) matters.
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      if (e.type == SDL_QUIT) return false;
    }
    session.Step(kFrameTime);
    if (session.world().quitRequested()) break;
  }
  return true;
}

}  // namespace prismhop
