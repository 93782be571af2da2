// JournalTape: a session's journal (see Journal.h) kept as a flat list of numbers, for the browser
// game. It hears the World as JournalRecorder does, the same things in the same order, but writes
// no text while the game plays: the page's script (web/app.js, writeJournal) turns the tape into
// the journal's lines when the player saves it. The line writer and its JSON cost the download a
// few kilobytes of code that numbers pushed onto a list do not.
//
// The tape, record after record, each starting with its tag (a frame is its time alone):
//
//   t                                  a frame begins, t its real time in seconds (kFrame, t for a
//                                      time below zero, which would read as a tag)
//   kStart, cues, flat, race, move, screen...   once, as the first frame begins: the colour cues
//                                      and the variant's switches (1 or 0), and the screen
//   kTouch, phase, finger, x, y        a raw touch, for the frame about to begin
//   kEvent, kind, value                a notification (pause, focus, quit), likewise
//   kKey, code                         a typed key, likewise
//   kScreen, screen...                 a new screen, likewise
//   kDigest, high, low                 the digest of the state after the frames so far, as its two
//                                      32-bit halves: every Journal::kDigestEvery frames, and once
//                                      more at the end of the tape the page is given
//
// where screen is width, height, dpi and the safe area's left, right, top and bottom insets.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "app/session/Journal.h"

namespace prismhop {

class JournalTape : private engine::InputTap {
 public:
  // The records' tags (see above).
  static constexpr double kStart = -1, kTouch = -2, kEvent = -3, kKey = -4, kScreen = -5,
                          kDigest = -6, kFrame = -7;

  JournalTape() = default;
  ~JournalTape() override;
  JournalTape(const JournalTape&) = delete;
  JournalTape& operator=(const JournalTape&) = delete;

  // Starts hearing the session's World (after Start).
  void Begin(GameSession& session);
  // Stops hearing it (before the session goes).
  void Stop();
  // The tape as it stands, ended with the digest of the state now (it stays ended only until the
  // next record): its numbers' bytes, one double after another in the machine's order.
  const std::string& Ended();

 private:
  void OnFrame(double realSeconds) override;
  void OnAppEvent(engine::AppEventKind kind, bool value) override;
  void OnTouch(engine::TouchPhase phase, int finger, engine::Vec2 at) override;
  void OnKey(char key) override;
  void Push(std::initializer_list<double> values);
  void PushDigest();
  void PushScreen(const JournalScreen& screen);
  // Drops the digest Ended added, before anything else goes on.
  void Reopen();

  GameSession* session_ = nullptr;
  // The numbers' bytes: a string, whose code the game has already, rather than a list of doubles,
  // whose code would be new to the download.
  std::string tape_;
  bool ended_ = false;    // Ended's digest is on the tape
  std::size_t open_ = 0;  // the tape's length before it
  JournalScreen screen_;  // the screen as the tape last gave it
  std::int64_t frames_ = 0;
};

}  // namespace prismhop
