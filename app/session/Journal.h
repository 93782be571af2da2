// Journal: the format of a recorded run, as JSON lines, for replaying it exactly. Everything in a
// run follows from the seed, the variant's switches, the stored progress and the screen at the
// start, and then from each frame's real time and what came in from outside before it (touches,
// typed keys, pause / focus / quit notifications, a new screen size). That is what a journal keeps:
//
//   {"journal":"prismhop","version":2,"build":...,"seed":1,"variant":{...},"cues":false,
//    "level":null,"prefs":{...},"screen":[1080,1920,440.0,0.0,0.0,0.0,0.0],"autopilot":"safe"}
//   {"f":12,"t":[[0,0,540.0,480.0]]}   what went into frame 12: touches (phase, finger, x, y),
//                                      "k" keys, "e" notifications [kind, value], "s" a screen
//   {"f":60,"dt":0.0166,"d":"9f3a..."} the real times of the frames since the last such line (one
//                                      number when they were all the same), and a digest of the
//                                      state after 60 frames
//   {"end":826}                        the frames played
//
// Only frames with input have a line of their own. The digests are there so that a replay that
// goes its own way says where it started to. The same lines come from every build: a journal
// recorded in the browser replays natively and the other way round.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/input/GestureSource.h"
#include "engine/json/Json.h"
#include "game/run/Variant.h"

namespace engine {
class Prefs;
}  // namespace engine

namespace prismhop {

class GameSession;

struct JournalTouch {
  engine::TouchPhase phase;
  int finger;
  engine::Vec2 position;
};

struct JournalEvent {
  engine::World::AppEventKind kind;
  bool value;
};

// The screen as the game sees it: size and density, and the safe area's insets.
struct JournalScreen {
  int width = 0;
  int height = 0;
  float dpi = 0.f;
  engine::SafeArea safe;

  static JournalScreen Of(const engine::Screen& screen);
  void ApplyTo(engine::Screen& screen) const;
  friend bool operator==(const JournalScreen& a, const JournalScreen& b);
};

// What came in from outside before one frame.
struct JournalInput {
  std::vector<JournalTouch> touches;
  std::string keys;
  std::vector<JournalEvent> events;
  std::optional<JournalScreen> screen;

  bool empty() const { return touches.empty() && keys.empty() && events.empty() && !screen; }
  // Empty again, keeping what the lists have taken (the recorder reuses one every frame).
  void Clear() {
    touches.clear();
    keys.clear();
    events.clear();
    screen.reset();
  }
};

struct Journal {
  static constexpr const char* kFormat = "prismhop";
  static constexpr int kVersion = 2;
  // A digest line every this many frames.
  static constexpr std::int64_t kDigestEvery = 60;

  // The seed every random stream derives from; none for the World's own start seeds.
  std::optional<std::uint32_t> seed = 1u;
  game::Variant variant;
  bool cues = false;
  std::optional<int> level;
  engine::json::Value prefs = engine::json::Value::Object{};
  JournalScreen screen;
  std::vector<double> frameTimes;               // one per frame played
  std::map<std::int64_t, JournalInput> inputs;  // by the frame they went into
  std::map<std::int64_t, std::string> digests;  // by the frames played
  std::int64_t end = 0;

  // The first line, naming what the run started from; autopilot is only for the reader.
  engine::json::Value HeaderLine(const std::string& autopilot) const;
  // Reads a journal's text; nothing, with the reason in error, for text that is not a journal, is
  // of another format version, or was cut short.
  static std::optional<Journal> Parse(std::string_view text, std::string& error);
  // The same from a file (the native programs).
  static std::optional<Journal> Load(const std::string& path, std::string& error);
};

// The build the journal was recorded with: a replay on another compiler may round differently.
const char* JournalBuild();

// The state a digest covers, as text (the ball's position to a thousandth, score, combo, level,
// track rows laid, run), and its digest: a 64-bit FNV-1a of that text (JournalHash), in hex.
std::string JournalState(const GameSession& session);
std::uint64_t JournalHash(const std::string& state);
std::string JournalDigest(const std::string& state);
// A hash as a digest is written: 16 hex digits.
std::string JournalDigest(std::uint64_t hash);

// The stored values as the journal keeps them, and back: the store is emptied first, so that it
// holds exactly what the run started with.
engine::json::Value PrefsToJson(const engine::Prefs& prefs);
void RestorePrefs(const engine::json::Value& values, engine::Prefs& prefs);

// The lines, as the recorder writes them.
std::string JournalInputLine(std::int64_t frame, const JournalInput& input);
std::string JournalBlockLine(std::int64_t frame, const std::vector<double>& frameTimes,
                             const std::string& digest);

}  // namespace prismhop
