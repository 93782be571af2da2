/*
 * Plays the game or a journal into an offscreen framebuffer and saves the picture left there as a
 * PNG. Run builds the session, the framebuffer and the renderer, then sets the layout and the draw
 * callback before the session starts. PlayJournal or PlayFrames then steps the session, and the
 * world's frames reach the renderer through that callback. The callback draws only while
 * drawThisFrame_ is set, and PlayJournal clears it for the frames the PNG does not show.
 */
#include "app/native/OffscreenHost.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>

#include "app/native/NativeGame.h"
#include "app/session/Journal.h"
#include "app/session/JournalPlayer.h"
#include "app/session/JournalRecorder.h"
#include "engine/gfx/GlRenderer.h"
#include "engine/gfx/offscreen/OffscreenContext.h"
#include "engine/render/PortraitColumn.h"
#include "engine/services/Services.h"

namespace prismhop {

namespace {

// Game seconds per step in PlayFrames, so 600 frames are 10 seconds of play however long they take
// to compute.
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
  // Declared before the renderer, so it is destroyed after it.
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
  const engine::PixelRect column = LayOut(world, w, h);
  // The callback refers to locals of Run, so the world may draw through it only until Run returns.
  world.SetRenderer([&] {
    if (!drawThisFrame_) return;
    target.Bind();
    renderer.Render(world, w, h, {column.x, column.y, column.width, column.height});
  });
  if (!session.Start(error)) {
    err << "prismhop: " << error << "\n";
    return 1;
  }

  if (recorder_) recorder_->Begin(session);
  int exitCode = 0;
  // The PNG is written only when the play succeeded, but each branch still goes on to Finish and
  // Quit below.
  if (journal_ && !PlayJournal(session, out, err)) {
    exitCode = 1;  // went another way than the journal, as err says
  } else if (!journal_ && !PlayFrames(session)) {
    err << "prismhop: interrupted after " << session.frames() << " frames\n";
    exitCode = 1;
  } else if (target.WritePng(options_.screenshotPath, error)) {
    DescribeShot(out, options_.screenshotPath, w, h, session, renderer.stats().drawCalls);
  } else {
    err << "prismhop: " << error << "\n";
    exitCode = 1;
  }
  if (recorder_) recorder_->Finish();
  session.Quit();
  return exitCode;
}

engine::PixelRect OffscreenHost::LayOut(engine::World& world, int w, int h) const {
  engine::Screen& screen = world.screen();
  if (journal_) {
    // The journal's screen, drawn in its own shape so nothing is stretched.
    journal_->screen.ApplyTo(screen);
    // A 400 x 800 journal screen gives 0.5; a height of zero gives 0.0 instead of a division by
    // zero.
    const double aspect =
        screen.height() > 0 ? static_cast<double>(screen.width()) / screen.height() : 0.0;
    return engine::PortraitColumn::Fit(w, h, aspect);
  }
  // The screen the game lays itself out for: the portrait column of the image.
  const engine::PixelRect column = engine::PortraitColumn::For(w, h);
  screen.SetSize(column.width, column.height);
  screen.SetDpi(NativeGame::kOffscreenDpi);
  return column;
}

bool OffscreenHost::PlayJournal(GameSession& session, std::ostream& out, std::ostream& err) {
  session.onRunEnd = [&out](const RunReport& run) {
    out << GameSession::FormatRunLine(run) << std::endl;
  };
  JournalPlayer player(*journal_, session);
  // With 600 frames asked for and a journal of 450, last is 450, and the frame drawn is the one
  // stepped while frame() is 449.
  const std::int64_t last = std::min<std::int64_t>(options_.frames, journal_->end);
  while (!player.done() && player.frame() < last) {
    drawThisFrame_ = player.frame() + 1 == last;
    player.Step();
  }
  // Back on, so that a frame run after the journal is drawn again.
  drawThisFrame_ = true;
  session.onRunEnd = nullptr;
  if (!player.diverged()) return true;
  err << player.divergence() << "\n";
  return false;
}

bool OffscreenHost::PlayFrames(GameSession& session) {
  while (session.frames() < options_.frames) {
    // Nothing to show; only a Ctrl-C (which SDL turns into a quit) matters.
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      if (e.type == SDL_QUIT) return false;
    }
    session.Step(kFrameTime);
    // The game's own quit ends the loop early but still returns true, so Run writes the PNG with
    // fewer frames played.
    if (session.world().quitRequested()) break;
  }
  return true;
}

}  // namespace prismhop
