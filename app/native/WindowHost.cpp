#include "app/native/WindowHost.h"

#include <GLES3/gl3.h>
#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "app/session/Journal.h"
#include "app/session/JournalPlayer.h"
#include "app/session/JournalRecorder.h"
#include "engine/gfx/offscreen/OffscreenContext.h"
#include "engine/platform/sdl/SdlPlatform.h"
#include "engine/platform/sdl/SdlWindow.h"
#include "engine/services/Services.h"

namespace prismhop {

namespace {

// With vsync the swaps pace the loop; this cap only catches the drivers that accept vsync and
// then do not wait.
constexpr int kVsyncFrameCap = 360;
// While the player has paused, a few pictures a second keep the sign up and follow a resize.
constexpr int kPausedFrameMs = 100;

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

WindowHost::WindowHost(const NativeOptions& options) : options_(options) {}

WindowHost::~WindowHost() = default;

int WindowHost::Run(SessionOptions sessionOptions, std::ostream& out, std::ostream& err) {
  const std::string folder = sessionOptions.dataFolder ? sessionOptions.dataFolder->string() : "";
  // A recorded or watched game says how each run ended, as the headless game does.
  if (recorder_ || journal_) sessionOptions.followRuns = true;
  GameSession& session = session_.emplace(std::move(sessionOptions));
  if (!Open(session, err)) return 1;
  engine::World& world = session.world();
  world.SetRenderer([&] { Draw(world, err); });
  if (journal_) {
    // The platform leaves the World's screen alone while watching; the column takes its shape.
    journal_->screen.ApplyTo(world.screen());
    platform_->SyncScreen();
  }
  std::string error;
  if (!session.Start(error)) {
    err << "prismhop: " << error << "\n";
    return 1;
  }
  if (recorder_ || journal_) {
    session.onRunEnd = [&out](const RunReport& run) {
      out << GameSession::FormatRunLine(run) << std::endl;
    };
  }
  out << "prismhop: " << (journal_ ? "watching a replay" : "playing") << " in a window ("
      << window_->glDescription() << ", vsync " << (window_->vsync() ? "on" : "off") << ")";
  int exitCode = 0;
  if (journal_) {
    out << "; " << journal_->end << " frames at speed " << options_.speed
        << "\nprismhop: Esc or P holds the picture, F11 full screen" << std::endl;
    exitCode = WatchJournal(session, out, err);
  } else {
    out << "; progress in " << folder
        << "\nprismhop: drag or hold Left/Right (A/D) to steer, Esc or P pauses, F11 full screen"
        << std::endl;
    if (recorder_) recorder_->Begin(session);
    Loop(session);
    if (recorder_) recorder_->Finish();
    exitCode = Report(out, err);
  }
  session.onRunEnd = nullptr;
  session.Quit();
  return exitCode;
}

bool WindowHost::Open(GameSession& session, std::ostream& err) {
  std::string error;
  engine::SdlWindow::Options windowOptions;
  windowOptions.width = options_.width.value_or(windowOptions.width);
  windowOptions.height = options_.height.value_or(windowOptions.height);
  windowOptions.hidden = options_.hidden;
  window_ = engine::SdlWindow::Open(windowOptions, error);
  if (!window_) {
    err << "prismhop: " << error << "\n";
    return false;
  }
  if (!renderer_.Init(error)) {
    err << "prismhop: the renderer could not start: " << error << "\n";
    return false;
  }
  engine::SdlPlatform::Options platformOptions;
  platformOptions.hiddenWindow = options_.hidden;
  platformOptions.watchOnly = journal_ != nullptr;
  platform_ = std::make_unique<engine::SdlPlatform>(session.world(), *window_, platformOptions);
  platform_->SyncScreen();
  return true;
}

void WindowHost::Draw(engine::World& world, std::ostream& err) {
  if (platform_->outOfSight() || !drawThisFrame_) return;
  // A journal may change the screen within a frame; the column follows it before the drawing.
  if (journal_) platform_->SyncScreen();
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  const int w = platform_->pixelWidth(), h = platform_->pixelHeight();
  const engine::PixelRect& c = platform_->column();
  renderer_.Render(world, w, h, {c.x, c.y, c.width, c.height});
  // The last frame asked for, read back before the swap while the back buffer still holds it.
  if (!options_.capturePath.empty() && !captureOk_ && CapturesThisFrame()) {
    std::string why;
    captureOk_ = CaptureWindow(w, h, options_.capturePath, why);
    if (!*captureOk_) err << "prismhop: " << why << "\n";
  }
}

void WindowHost::Loop(GameSession& session) {
  engine::World& world = session.world();
  for (;;) {
    platform_->PollEvents();
    if (WaitWhileOutOfSight(world)) continue;
    // While the player has paused, the autopilot's hand rests too (its drags would still move
    // the ball, time or no time).
    const bool userPaused = platform_->userPaused();
    // The frame that tells the game it quits is not one of the frames asked for.
    const bool quitting = platform_->quitQueued();
    const double frameTime = platform_->NextFrameTime();
    platform_->SteerHeldKeys(frameTime);
    session.Step(frameTime, !userPaused);
    if (!quitting) ++frames_;
    if (world.quitRequested()) break;
    platform_->Present();
    if (options_.frames > 0 && frames_ >= options_.frames) platform_->RequestQuit();
    Pace(world, userPaused);
  }
}

bool WindowHost::CapturesThisFrame() const {
  // A replay that ends before the frames asked for is captured at its end.
  return frames_ + 1 == options_.frames || (journal_ && journalEnds_);
}

int WindowHost::WatchJournal(GameSession& session, std::ostream& out, std::ostream& err) {
  JournalPlayer player(*journal_, session);
  PlayJournal(player);
  if (player.diverged()) {
    err << player.divergence() << "\n";
  } else if (player.done()) {
    out << "prismhop: the replay went as the journal did (" << player.frame() << " frames, "
        << player.digestsMet() << " digests met)" << std::endl;
  }
  if (player.done() && options_.frames <= 0) HoldLastFrame(session.world());
  const int exitCode = Report(out, err);
  return player.diverged() ? 1 : exitCode;
}

void WindowHost::PlayJournal(JournalPlayer& player) {
  while (!player.done()) {
    platform_->PollEvents();
    if (platform_->quitQueued()) return;
    // Held (Escape / P, or out of sight): no frame of the journal goes by.
    if (platform_->userPaused() || platform_->outOfSight()) {
      platform_->WaitEvents(kPausedFrameMs);
      continue;
    }
    const double seconds = PlayShownFrame(player);
    ++frames_;
    platform_->Present();
    if (options_.frames > 0 && frames_ >= options_.frames) return;
    // As fast as the recording went, times the speed.
    const double counts =
        seconds / options_.speed * static_cast<double>(SDL_GetPerformanceFrequency());
    WaitFrame(static_cast<std::uint64_t>(counts));
  }
}

double WindowHost::PlayShownFrame(JournalPlayer& player) {
  double seconds = 0.0;
  for (int i = 0; i < options_.speed && !player.done(); ++i) {
    const auto frame = static_cast<std::size_t>(player.frame());
    journalEnds_ = player.frame() + 1 >= journal_->end;
    drawThisFrame_ = i + 1 == options_.speed || journalEnds_;
    seconds += journal_->frameTimes[frame];
    player.Step();
  }
  drawThisFrame_ = true;
  return seconds;
}

void WindowHost::HoldLastFrame(engine::World& world) {
  while (!platform_->quitQueued()) {
    // Nothing moves: only an event (a resize, an uncovered window, the pointer) calls for a
    // picture.
    platform_->WaitEvents();
    if (platform_->outOfSight() || platform_->quitQueued()) continue;
    // The replay is over: drawing it again without a frame changes nothing that is checked, and
    // keeps the picture right through a resize or an uncovered window.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    const engine::PixelRect& c = platform_->column();
    renderer_.Render(world, platform_->pixelWidth(), platform_->pixelHeight(),
                     {c.x, c.y, c.width, c.height});
    platform_->Present();
  }
}

bool WindowHost::WaitWhileOutOfSight(engine::World& world) {
  if (!platform_->outOfSight() || platform_->quitQueued()) {
    pauseDelivered_ = false;
    return false;
  }
  if (!pauseDelivered_) {
    world.Frame(0.0);
    pauseDelivered_ = true;
  } else {
    platform_->WaitEvents();
  }
  return true;
}

void WindowHost::Pace(engine::World& world, bool wasUserPaused) {
  if (wasUserPaused && platform_->userPaused() && !platform_->quitQueued()) {
    // Nothing moves while paused; any event wakes the loop at once.
    platform_->WaitEvents(kPausedFrameMs);
    return;
  }
  // Without vsync the game's own frame rate paces the loop; with it, a cap far above any
  // display's rate.
  const int target = world.screen().targetFrameRate();
  const int fps = window_->vsync() ? kVsyncFrameCap : (target > 0 ? target : 60);
  WaitFrame(SDL_GetPerformanceFrequency() / static_cast<std::uint64_t>(fps));
}

void WindowHost::WaitFrame(std::uint64_t counts) {
  const std::uint64_t freq = SDL_GetPerformanceFrequency();
  const std::uint64_t now = SDL_GetPerformanceCounter();
  // The first frame, or far behind: no catch-up.
  if (nextFrameAt_ == 0 || now > nextFrameAt_ + counts) nextFrameAt_ = now;
  nextFrameAt_ += counts;
  if (nextFrameAt_ > now) {
    const std::uint64_t ms = (nextFrameAt_ - now) * 1000 / freq;
    if (ms > 0) SDL_Delay(static_cast<Uint32>(ms));
  }
}

int WindowHost::Report(std::ostream& out, std::ostream& err) const {
  if (options_.frames <= 0) return 0;
  out << "prismhop: " << frames_ << " frames, the last with " << renderer_.stats().drawCalls
      << " draw calls" << std::endl;
  if (options_.capturePath.empty()) return 0;
  if (captureOk_.value_or(false)) {
    out << "prismhop: wrote " << options_.capturePath << " (" << platform_->pixelWidth() << "x"
        << platform_->pixelHeight() << ")" << std::endl;
    return 0;
  }
  if (!captureOk_) err << "prismhop: the window was out of sight at the frame to capture\n";
  return 1;
}

}  // namespace prismhop
