// WebGame: the browser build — the game session on the browser backend (engine::WebPlatform),
// drawn with the GL renderer on the page's canvas, its sound through the page's AudioContext, its
// progress in localStorage and its analytics in a log of their own. The game may be open in several
// tabs that share one store; the page lets one of them play at a time (SetOwnsPlay).
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/session/GameSession.h"
#include "app/session/Journal.h"
#include "app/session/JournalPlayer.h"
#include "app/session/JournalTape.h"
#include "app/web/WebAnalyticsSink.h"
#include "engine/gfx/GlRenderer.h"
#include "engine/platform/web/WebPlatform.h"
#include "engine/platform/web/WebPrefsBackend.h"

// Whether this is the replay player (see app/web/CMakeLists.txt): the game itself leaves out what
// only a replay needs.
#ifndef PRISMHOP_WEB_REPLAY
#define PRISMHOP_WEB_REPLAY 0
#endif
// Whether this is the game, which keeps the session's journal for SAVE REPLAY (the replay player
// records nothing).
#ifndef PRISMHOP_WEB_RECORD
#define PRISMHOP_WEB_RECORD 1
#endif
inline constexpr bool kWebRecord = PRISMHOP_WEB_RECORD != 0;

namespace prismhop {

class WebGame {
 public:
  // autopilot: the page address's ?autopilot= value, empty for none. The session's journal is
  // kept as it plays, for the player to save.
  WebGame(const std::string& autopilot, const game::Variant& variant);
#if PRISMHOP_WEB_REPLAY
  // Plays a journal back instead, speed frames of it per animation frame, to watch: the page's
  // touches do not reach it, and its stored values stay in memory (the player's are untouched).
  WebGame(Journal replay, int speed);
#endif
  ~WebGame();
  WebGame(const WebGame&) = delete;
  WebGame& operator=(const WebGame&) = delete;

  // Creates the context, the renderer and the scene, then starts the loop. False (with the page
  // already told why) when there is no WebGL2 or the renderer cannot start.
  bool Start();

  engine::WebPlatform& platform() {
    return platform_;
  }
  // Whether this tab plays. Losing play saves what this tab has, stops its writes and holds it
  // still; getting it back reads the store afresh (another tab may have moved on) and starts the
  // run over from there, with a scene reload.
  void SetOwnsPlay(bool owns);
  // The analytics log, one JSON line per report, oldest first.
  std::string AnalyticsText() const {
    return analytics_->Text();
  }
  // The read-only view tests and the page ask for: the session's snapshot, and the page's side.
  const std::string& StateJson();
  // Hands the session's journal so far, ended as it stands, to the page's script, which writes it
  // out (nothing while a replay is watched).
  void HandJournal();

 private:
  SessionOptions OptionsFor(const std::string& autopilot, const game::Variant& variant);
  // What both ways of starting share, once the session is made.
  void SetUp();
  // A journal is being watched (only ever in the replay player).
  bool replaying() const;
  void TickReplay();
  bool InitRenderer(std::string& error);
  void Tick(double seconds);
  void Draw();
  std::unique_ptr<engine::WebPrefsBackend> MakePrefsBackend();

  // Before the session, which they outlive.
#if PRISMHOP_WEB_RECORD
  JournalTape tape_;
  std::string startPrefs_;  // the stored values the session started from, in the store's form
#endif
#if PRISMHOP_WEB_REPLAY
  std::optional<Journal> replay_;
  int speed_ = 1;
#endif
  GameSession session_;
#if PRISMHOP_WEB_REPLAY
  std::optional<JournalPlayer> player_;
  bool replayEndTold_ = false;
#endif
  bool drawing_ = true;  // off for the replay frames an animation frame skips over
  engine::WebPlatform platform_{session_.world()};
  engine::Shared<WebAnalyticsSink> analytics_ = engine::MakeShared<WebAnalyticsSink>();
  engine::WebPrefsBackend* prefsBackend_ = nullptr;  // owned by the World's Prefs
  engine::gfx::GlRenderer renderer_;
  bool ownsPlay_ = true;
  std::string state_;
};

}  // namespace prismhop
