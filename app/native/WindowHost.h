// WindowHost: the desktop game in a window — SDL2 with a GLES 3 context, SDL's events as touches,
// keys and application notifications (SdlPlatform), the game session stepped with the real time
// that passed, and the renderer drawing the game in a portrait column of the window with the
// scene's background beside it. With --frames N it closes itself after N frames (and --capture
// writes the last of them as a PNG).
//
// It can record the game as a journal (Record), or play a journal back to watch (Watch): the
// World then gets the journal's screen, input and frame times and none of the window's, --speed
// journal frames go by for each frame shown, and Escape / P holds the picture.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>

#include "app/native/NativeOptions.h"
#include "app/session/GameSession.h"
#include "engine/gfx/GlRenderer.h"

namespace prismhop {
class JournalPlayer;
class JournalRecorder;
struct Journal;
}  // namespace prismhop

namespace engine {
class SdlPlatform;
class SdlWindow;
}  // namespace engine

namespace prismhop {

class WindowHost {
 public:
  explicit WindowHost(const NativeOptions& options);
  ~WindowHost();

  // Before Run: the game is written to the recorder as it plays, or the journal is played back.
  void Record(JournalRecorder& recorder) { recorder_ = &recorder; }
  void Watch(const Journal& journal) { journal_ = &journal; }

  int Run(SessionOptions sessionOptions, std::ostream& out, std::ostream& err);

 private:
  // Opens the window and starts the renderer; false with a line on err.
  bool Open(GameSession& session, std::ostream& err);
  void Draw(engine::World& world, std::ostream& err);
  void Loop(GameSession& session);
  // The replay: plays the journal out (or until the window closes or the frames asked for were
  // shown), says how it went, and keeps the last picture up until closed when no --frames were
  // asked for. The exit code: 1 when the game went another way than the journal.
  int WatchJournal(GameSession& session, std::ostream& out, std::ostream& err);
  void PlayJournal(JournalPlayer& player);
  // Plays the journal frames of one frame shown (drawing only the last of them); returns the
  // real seconds they took when recorded.
  double PlayShownFrame(JournalPlayer& player);
  // After the replay: the last picture drawn again as the window asks, until it is closed.
  void HoldLastFrame(engine::World& world);
  // Whether the frame being drawn is the one --capture writes.
  bool CapturesThisFrame() const;
  // While out of sight: one frame tells the game it is paused (it saves then), after that the
  // loop sleeps until the window comes back. True when the frame was spent so.
  bool WaitWhileOutOfSight(engine::World& world);
  // Paces the loop after a frame: sleeping while the player paused, else the frame rate.
  void Pace(engine::World& world, bool wasUserPaused);
  // Sleeps until the pacer's clock has gone that many performance counts past the last frame.
  void WaitFrame(std::uint64_t counts);
  int Report(std::ostream& out, std::ostream& err) const;

  const NativeOptions& options_;
  JournalRecorder* recorder_ = nullptr;
  const Journal* journal_ = nullptr;
  // First, so it goes last: the backend below holds on to its World until it is gone.
  std::optional<GameSession> session_;
  std::unique_ptr<engine::SdlWindow> window_;
  engine::gfx::GlRenderer renderer_;
  std::unique_ptr<engine::SdlPlatform> platform_;
  bool pauseDelivered_ = false;
  long long frames_ = 0;
  std::optional<bool> captureOk_;  // set once the frame to capture was drawn
  // Watching: whether the World's next frame is drawn (the last of each frame shown), and whether
  // it is the journal's last.
  bool drawThisFrame_ = true;
  bool journalEnds_ = false;
  std::uint64_t nextFrameAt_ = 0;  // the frame pacer's clock, in SDL performance counts
};

}  // namespace prismhop
