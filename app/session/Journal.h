// Journal: the format of a recorded run, as JSON lines, for replaying it exactly. Everything in a
// run follows from the seed, the variant's switches, the stored progress at the start and the
// touches, so that is what a journal keeps:
//
//   {"journal":"prismhop","version":1,"build":...,"seed":1,"variant":{...},"cues":false,
//    "level":null,"prefs":{...},"autopilot":"safe","dt":0.016666}
//   {"f":12,"t":[[0,0,540.0,480.0]]}      the raw touches fed before frame 12: phase, finger, x, y
//   {"f":60,"d":"9f3a..."}                a digest of the state after 60 frames
//   {"end":826}                           the frames played
//
// The digests are there so that a replay that goes its own way says where it started to.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/input/GestureSource.h"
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

struct Journal {
  static constexpr const char* kFormat = "prismhop";
  static constexpr int kVersion = 1;
  // A digest line every this many frames.
  static constexpr std::int64_t kDigestEvery = 60;

  nlohmann::ordered_json header;
  std::uint32_t seed = 1;
  game::Variant variant;
  bool cues = false;
  std::optional<int> level;
  nlohmann::ordered_json prefs = nlohmann::ordered_json::object();
  double dt = 0.0;
  std::map<std::int64_t, std::vector<JournalTouch>> touches;  // by the frame they go before
  std::map<std::int64_t, std::string> digests;                // by the frames played
  std::int64_t end = 0;

  // The first line, naming what the run started from; autopilot is only for the reader.
  nlohmann::ordered_json HeaderLine(const std::string& autopilot) const;
  // Reads a journal file; nothing, with the reason in error, for a file that cannot be read, is
  // not a journal, or is of another format version.
  static std::optional<Journal> Load(const std::string& path, std::string& error);
};

// The build the journal was recorded with: a replay on another compiler may round differently.
const char* JournalBuild();

// The state a digest covers, as text (the ball's position to a thousandth, score, combo, level,
// track rows laid, run), and its digest: a 64-bit FNV-1a of that text, in hex.
std::string JournalState(const GameSession& session);
std::string JournalDigest(const std::string& state);

// The stored values as the journal keeps them, and back: the store is emptied first, so that it
// holds exactly what the run started with.
nlohmann::ordered_json PrefsToJson(const engine::Prefs& prefs);
void RestorePrefs(const nlohmann::ordered_json& values, engine::Prefs& prefs);

// The lines, as the recorder writes them.
nlohmann::ordered_json JournalTouchLine(std::int64_t frame, const std::vector<JournalTouch>& t);
nlohmann::ordered_json JournalDigestLine(std::int64_t frame, const std::string& digest);

}  // namespace prismhop
