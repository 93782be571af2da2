// Snapshot: what the game shows at one moment, as plain values — for the run lines, the
// screenshot tool's caption, the browser's window.prismhop.state() and the tests. Taking one reads
// the game and changes nothing.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/Screen.h"
#include "engine/math/Math.h"

namespace prismhop {

struct BallSnapshot {
  engine::Vec3 position{0.f, 0.f, 0.f};
  std::string color;  // "RED", "GREEN" or "BLUE"
  // The colour the ball is drawn with (its material), 0..255 per channel.
  std::optional<std::array<int, 3>> rgb;
  // Pixels from the screen's top-left corner, as a screenshot counts them, and the depth.
  std::optional<engine::Vec3> onScreen;
};

struct HudTexts {
  std::string levelCurrent, levelNext, level, score, best, complete1, complete2;
};

struct Snapshot {
  std::int64_t frames = 0;  // frames stepped by the session
  int scenesLoaded = 0;     // scene loads, the first included
  bool paused = false;
  int width = 0, height = 0;
  float dpi = 0.f;
  engine::SafeArea safeArea;

  int storedLevel = 1;  // the level the store holds
  int best = 0;
  int diamonds = 0;
  // While a scene is live:
  std::optional<int> level;
  std::optional<int> score;
  bool started = false;
  bool gameOver = false;
  bool running() const { return started && !gameOver; }
  // The dark layer over the scene: 1 while a new scene is still dark, 0 once it has faded in.
  float fade = 0.f;
  bool fever = false;     // fever mode is on (non-flat variant)
  std::string feverWord;  // what the screen's fever word reads
  float trackX = 0.f;     // how far swipes have moved the track (moving-platform variant)
  // The race variant: the ball's place as its label shows it, among how many racers (0 outside a
  // race), and the bots on the track.
  int rank = 0;
  int racers = 0;
  int bots = 0;
  std::optional<BallSnapshot> ball;
  std::optional<HudTexts> texts;

  bool touching = false;
  bool swiping = false;
  std::string autopilot;  // its name, empty without one
  int hapticsPlayed = 0;
  // Sound: the device pulling frames (after the first touch, not hidden), the player's mute, the
  // sounds started so far and the last one's name.
  bool soundRunning = false;
  bool soundMuted = false;
  int soundsPlayed = 0;
  std::string lastSound;
  // Each game colour also shows its shape.
  bool colorCues = false;
  std::string storage;  // where the progress is kept
};

}  // namespace prismhop
