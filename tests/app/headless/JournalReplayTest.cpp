// A recorded journal plays its runs again exactly: same run lines, every digest the same; a
// journal that was changed says at which frame the replay went its own way.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "app/headless/HeadlessGame.h"
#include "app/headless/HeadlessOptions.h"
#include "app/session/Journal.h"
#include "game/services/DataFolder.h"

namespace {

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;
using prismhop::AutopilotKind;
using prismhop::HeadlessGame;
using prismhop::HeadlessOptions;
using prismhop::Journal;

// A folder of its own per test: the data folder and the journals.
class TempFolder {
 public:
  TempFolder()
      : path_(fs::temp_directory_path() /
              ("prismhop-journal-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
    fs::remove_all(path_);
    fs::create_directories(path_ / "data");
  }
  ~TempFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
    game::DataFolder::Clear();
  }
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }

 private:
  fs::path path_;
};

struct Played {
  int exitCode;
  std::string out;
  std::string err;
};

Played Play(const HeadlessOptions& options) {
  HeadlessGame game(options);
  std::ostringstream out, err;
  const int exitCode = game.Run(out, err);
  return {exitCode, out.str(), err.str()};
}

Played Replay(const std::string& journal) {
  HeadlessOptions o;
  o.replayPath = journal;
  return Play(o);
}

std::vector<json> ReadLines(const std::string& path) {
  std::vector<json> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) lines.push_back(json::parse(line));
  return lines;
}

void WriteLines(const std::string& path, const std::vector<json>& lines) {
  std::ofstream out(path);
  for (const json& line : lines) out << line.dump() << "\n";
}

struct RecordCase {
  AutopilotKind pilot;
  game::Variant variant;
  std::optional<int> level;
  bool cues;
  bool storedProgress;  // a run played (unrecorded) first, so the journal starts from a save
  int runs;
};

HeadlessOptions Recording(const TempFolder& dir, const RecordCase& c) {
  HeadlessOptions o;
  o.dataDir = dir / "data";
  o.autopilot = c.pilot;
  o.variant = c.variant;
  o.level = c.level;
  o.colorCues = c.cues;
  o.seed = 7;
  o.runs = c.runs;
  o.recordPath = dir / "journal.jsonl";
  return o;
}

// Each autopilot, under other switches and another start each time: the replay, with no
// autopilot and a store of its own, prints the recording's run lines and meets every digest.
TEST(JournalReplay, ReplaysTheRecordedRunsExactly) {
  const RecordCase cases[] = {
      {AutopilotKind::Safe, {true, false, false}, std::nullopt, false, false, 1},
      {AutopilotKind::Perfect, {true, true, false}, 2, true, false, 1},
      {AutopilotKind::Human, {false, false, true}, std::nullopt, false, true, 2},
  };
  for (const RecordCase& c : cases) {
    SCOPED_TRACE(prismhop::ToString(c.pilot));
    TempFolder dir;
    if (c.storedProgress) {
      HeadlessOptions warmUp = Recording(dir, c);
      warmUp.recordPath.clear();
      warmUp.runs = 1;
      ASSERT_EQ(Play(warmUp).exitCode, 0);
    }
    const Played recorded = Play(Recording(dir, c));
    ASSERT_EQ(recorded.exitCode, 0) << recorded.err;
    const std::vector<json> journal = ReadLines(dir / "journal.jsonl");
    ASSERT_GT(journal.size(), 3u);
    EXPECT_EQ(journal[0]["version"], 2);
    EXPECT_EQ(journal[0]["seed"], 7);
    EXPECT_EQ(journal[0]["prefs"].empty(), !c.storedProgress && !c.level);
    EXPECT_EQ(journal.back().value("end", 0) > 0, true);

    const Played replayed = Replay(dir / "journal.jsonl");
    EXPECT_EQ(replayed.exitCode, 0) << replayed.err;
    EXPECT_EQ(replayed.out, recorded.out);
    EXPECT_EQ(std::count(recorded.out.begin(), recorded.out.end(), '\n'), c.runs);
  }
}

// One touch moved sideways: the replay stops at the first digest after it, naming that frame.
TEST(JournalReplay, AChangedTouchIsCaughtAtTheFirstDigestAfterIt) {
  TempFolder dir;
  ASSERT_EQ(Play(Recording(dir, {AutopilotKind::Safe, {}, std::nullopt, false, false, 1})).exitCode,
            0);
  std::vector<json> lines = ReadLines(dir / "journal.jsonl");
  // The last swipe movement: the ball is well into the run and steered by it.
  json* last = nullptr;
  for (json& line : lines)
    if (line.contains("t") && line["t"][0][0] == 1) last = &line;
  ASSERT_NE(last, nullptr);
  json& changed = *last;
  changed["t"][0][2] = changed["t"][0][2].get<double>() + 150.0;
  const std::int64_t touchFrame = changed["f"];
  std::int64_t firstDigestAfter = 0;
  for (const json& line : lines) {
    if (line.contains("d") && line["f"] > touchFrame) {
      firstDigestAfter = line["f"];
      break;
    }
  }
  ASSERT_GT(firstDigestAfter, 0);
  WriteLines(dir / "changed.jsonl", lines);

  const Played replayed = Replay(dir / "changed.jsonl");
  EXPECT_EQ(replayed.exitCode, 1);
  EXPECT_NE(
      replayed.err.find("replay diverges at frame " + std::to_string(firstDigestAfter) + ": "),
      std::string::npos)
      << replayed.err;
}

// A journal of another format version is refused before anything is played.
TEST(JournalReplay, RefusesAnotherFormatVersion) {
  TempFolder dir;
  WriteLines(dir / "v1.jsonl",
             {json{{"journal", "prismhop"}, {"version", 1}, {"seed", 1}}, json{{"end", 10}}});
  const Played replayed = Replay(dir / "v1.jsonl");
  EXPECT_EQ(replayed.exitCode, 2);
  EXPECT_EQ(replayed.out, "");
  EXPECT_NE(replayed.err.find("journal format version 1 cannot be replayed"), std::string::npos)
      << replayed.err;
}

// A replay plays under the journal's start: an option that would change it is refused.
TEST(JournalReplay, ReplayTakesNoOptionThatChangesTheStart) {
  for (const char* option : {"--seed", "--level", "--autopilot", "--record"}) {
    const std::string value = std::string(option) == "--autopilot" ? "safe" : "3";
    std::string error;
    EXPECT_FALSE(
        prismhop::ParseHeadlessOptions({"--replay", "j.jsonl", option, value}, error).has_value())
        << option;
    EXPECT_NE(error.find(option), std::string::npos) << error;
  }
}

}  // namespace
