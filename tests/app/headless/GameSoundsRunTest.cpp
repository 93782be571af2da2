// The sounds of whole runs, read from the trace: each tied to the moment of play it belongs to, the
// music on the beat, and nothing but the end's own sounds once a run has stopped.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "app/headless/HeadlessGame.h"
#include "game/services/DataFolder.h"

namespace {

namespace fs = std::filesystem;
using Record = nlohmann::ordered_json;
using prismhop::AutopilotKind;
using prismhop::HeadlessGame;
using prismhop::HeadlessOptions;

struct Case {
  const char* name;
  bool flat;
  int level;
  AutopilotKind pilot;
  std::uint32_t seed;
};

// One run of the case, its trace in order.
std::vector<Record> PlayOneRun(const Case& c) {
  // The process id in the name: two suites running at once on one machine must not share it.
  const fs::path dir =
      fs::temp_directory_path() / ("prismhop-sounds-" + std::to_string(::getpid()) + "-" + c.name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  HeadlessOptions o;
  o.dataDir = dir.string();
  o.tracePath = (dir / "trace.jsonl").string();
  o.autopilot = c.pilot;
  o.seed = c.seed;
  o.runs = 1;
  o.level = c.level;
  o.variant.flat = c.flat;
  std::ostringstream out, err;
  EXPECT_EQ(HeadlessGame(o).Run(out, err), 0) << err.str();
  std::vector<Record> records;
  std::ifstream in(dir / "trace.jsonl");
  for (std::string line; std::getline(in, line);) records.push_back(Record::parse(line));
  game::DataFolder::Clear();
  fs::remove_all(dir);
  return records;
}

// The sounds asked for at each frame.
std::multimap<int, Record> SoundsByFrame(const std::vector<Record>& trace) {
  std::multimap<int, Record> sounds;
  for (const Record& r : trace)
    if (r["ev"] == "sound") sounds.emplace(r["frame"].get<int>(), r);
  return sounds;
}

bool Sounded(const std::multimap<int, Record>& sounds, int frame, const char* name) {
  const auto [from, to] = sounds.equal_range(frame);
  for (auto it = from; it != to; ++it)
    if (it->second["name"] == name) return true;
  return false;
}

class GameSoundsRun : public ::testing::TestWithParam<Case> {};

TEST_P(GameSoundsRun, EveryMomentSoundsOnItsFrameAndTheMusicKeepsTheBeat) {
  const std::vector<Record> trace = PlayOneRun(GetParam());
  const std::multimap<int, Record> sounds = SoundsByFrame(trace);
  ASSERT_FALSE(sounds.empty());

  double lastChime = 0.0;
  int landings = 0;
  bool fever = false;
  int endFrame = -1;
  for (const Record& r : trace) {
    const std::string ev = r["ev"];
    if (ev == "fever") fever = r["state"] == "start";
    if (ev == "sound" && r["name"] == "arp") {
      EXPECT_TRUE(fever) << "the fever layer outside fever";
    }
    if (ev == "end") endFrame = r["frame"].get<int>();
    if (ev != "landing" || r["piece"] != "platform") continue;
    const int frame = r["frame"].get<int>();
    const std::string result = r["result"];
    if (result == "wrong_color") {
      EXPECT_TRUE(Sounded(sounds, frame, "over_color")) << frame;
    }
    if (result == "fall") {
      EXPECT_TRUE(Sounded(sounds, frame, "over_fall")) << frame;
    }
    if (result != "ok" && result != "perfect" && result != "fever") continue;
    ++landings;
    EXPECT_TRUE(Sounded(sounds, frame, "land")) << "landing at frame " << frame;
    // The music's bass is on the landing's bounce, within a frame of the collision.
    EXPECT_TRUE(Sounded(sounds, frame, "bass") || Sounded(sounds, frame - 1, "bass") ||
                Sounded(sounds, frame + 1, "bass"))
        << "no bass near the landing at frame " << frame;
    if (result == "perfect") {
      ASSERT_TRUE(Sounded(sounds, frame, "perfect")) << frame;
      const auto [at, end] = sounds.equal_range(frame);
      for (auto it = at; it != end; ++it) {
        if (it->second["name"] != "perfect") continue;
        const double chime = it->second["pitch"].get<double>();
        // A combo climbs (or holds at the top of its scale); a broken one starts again at 1.
        EXPECT_TRUE(chime >= lastChime || chime == 1.0) << chime << " after " << lastChime;
        lastChime = chime;
      }
    } else if (result == "ok") {
      lastChime = 0.0;
    }
  }
  EXPECT_GT(landings, 5);
  // Once the run stops (game time frozen for its end), only the end's own sounds are heard.
  const auto lastPlay = std::prev(sounds.end());
  for (auto it = sounds.begin(); it != sounds.end(); ++it) {
    const int frame = it->first;
    const std::string name = it->second["name"];
    const bool endSound = name == "over_color" || name == "over_fall" || name == "complete";
    if (endSound) {
      EXPECT_EQ(it, lastPlay) << name << " is not the run's last sound";
      EXPECT_LE(frame, endFrame);
    }
  }
  EXPECT_TRUE(lastPlay->second["name"] == "complete" ||
              lastPlay->second["name"].get<std::string>().starts_with("over_"))
      << "the run ended without its sound";
}

INSTANTIATE_TEST_SUITE_P(
    Runs, GameSoundsRun,
    ::testing::Values(Case{"flat_perfect_level1", true, 1, AutopilotKind::Perfect, 1},
                      Case{"fever_perfect_level30", false, 30, AutopilotKind::Perfect, 1},
                      Case{"flat_human_falls", true, 1, AutopilotKind::Human, 3}),
    [](const ::testing::TestParamInfo<Case>& run) { return std::string(run.param.name); });

}  // namespace
