// JournalPlayer: plays a journal (see Journal.h) back on a session started from it: each frame
// gets the journal's input and real time, and at each digest the state is compared with the one
// recorded, so a replay that goes its own way stops where it started to.
//
//   GameSession session(JournalPlayer::SessionFor(journal)); journal.screen.ApplyTo(...);
//   session.Start(error);
//   JournalPlayer player(journal, session);
//   while (player.Step()) {}
//   if (player.diverged()) ... player.divergence() ...
#pragma once

#include <cstdint>
#include <string>

#include "app/session/GameSession.h"
#include "app/session/Journal.h"

namespace prismhop {

class JournalPlayer {
 public:
  JournalPlayer(const Journal& journal, GameSession& session)
      : journal_(journal), session_(session) {}

  // The session a journal starts from: its seed, switches, start level and colour cues, and its
  // stored values put in the store before the scene reads them. No data folder: they go in a
  // store in memory, so that a replay never writes over the player's own progress. No autopilot:
  // the touches are the journal's.
  static SessionOptions SessionFor(const Journal& journal);

  // Plays the next frame; false once the journal is played out or the state has diverged.
  bool Step();
  std::int64_t frame() const { return frame_; }
  bool done() const { return frame_ >= journal_.end || diverged(); }
  bool diverged() const { return !divergence_.empty(); }
  // "replay diverges at frame F: <state> (digest X, the journal's Y)".
  const std::string& divergence() const { return divergence_; }
  // Digests met so far.
  int digestsMet() const { return digestsMet_; }

 private:
  // Compares the state after frame_ frames with the journal's digest for it, if it has one.
  void Check();
  void Feed(const JournalInput& input);

  const Journal& journal_;
  GameSession& session_;
  std::int64_t frame_ = 0;
  int digestsMet_ = 0;
  std::string divergence_;
};

}  // namespace prismhop
