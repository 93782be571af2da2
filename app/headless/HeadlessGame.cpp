#include "app/headless/HeadlessGame.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/headless/Autopilot.h"
#include "app/headless/GameSetup.h"
#include "engine/platform/World.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/Services.h"
#include "engine/tween/TweenManager.h"
#include "game/core/Trace.h"
#include "game/run/GameManager.h"
#include "game/scene/GameScene.h"
#include "game/services/DataFolder.h"
#include "game/services/Quillo.h"
#include "game/ui/MenuManager.h"

namespace prismhop {

namespace {

using json = nlohmann::ordered_json;

// A run that has not ended after ten minutes of game has gone wrong.
constexpr long long kMaxFramesPerRun = 60LL * 60 * 10;
// --levels N gives up after this many runs per level asked for.
constexpr int kRunsPerLevelLimit = 50;

json PrefsAsJson(const engine::Prefs& prefs) {
  json values = json::object();
  for (const auto& [key, value] : prefs.values()) {
    std::visit([&](const auto& v) { values[key] = v; }, value);
  }
  return values;
}

}  // namespace

HeadlessGame::HeadlessGame(HeadlessOptions options) : options_(std::move(options)) {}

std::string HeadlessGame::FormatRunLine(const RunReport& r) {
  std::ostringstream s;
  s << "run " << r.run << " level " << r.level << " result " << r.result << " score " << r.score
    << " best " << r.best << " diamonds " << r.diamonds << " frames " << r.frames;
  return s.str();
}

int HeadlessGame::Run(std::ostream& out, std::ostream& err) {
  namespace fs = std::filesystem;
  engine::World world;
  engine::Services& services = world.services();
  SeedRandomStreams(world, options_.seed);

  // The data folder holds the preferences, the analytics lines and the reminder schedule.
  const fs::path dataDir = options_.dataDir.empty() ? game::DataFolder::Default()
                                                    : fs::path(options_.dataDir);
  std::string folderError;
  if (!UseDataFolder(world, dataDir, options_.level, folderError)) {
    err << folderError << "\n";
    return 2;
  }

  std::ofstream trace;
  if (!options_.tracePath.empty()) {
    trace.open(options_.tracePath, std::ios::out | std::ios::trunc);
    if (!trace) {
      err << "cannot write the trace file " << options_.tracePath << "\n";
      return 2;
    }
  }
  RunReport current;
  const auto emit = [&](const json& record) {
    if (record.value("ev", "") == "landing") {
      const std::string result = record.value("result", "");
      if (result == "finish") current.result = "success";
      if (result == "wrong_color" || result == "fall") current.result = result;
    }
    if (trace.is_open()) trace << record.dump() << '\n';
  };
  game::Trace::SetSink(emit);
  game::Quillo::observer = [&](const nlohmann::json& call) {
    json record{{"ev", "sdk"}};
    for (const auto& [key, value] : call.items()) record[key] = value;
    emit(record);
  };

  engine::HeadlessPlatform platform(world);
  platform.SetScreen(1080, 1920, 440.f);
  Autopilot pilot(options_.autopilot, platform, options_.seed);

  bool reloaded = false;
  world.scenes().sceneLoaded.Add(this, nullptr, [&](const std::string&) { reloaded = true; });
  game::GameScene::Load();
  reloaded = false;

  const int levelsWanted = options_.runs ? 0 : options_.levels.value_or(1);
  const int runsWanted = options_.runs.value_or(0);
  const int runLimit = options_.runs ? runsWanted : kRunsPerLevelLimit * levelsWanted;
  int levelsDone = 0;
  int exitCode = 0;

  for (int run = 1;; ++run) {
    current = RunReport{};
    current.run = run;
    if (game::GameManager* gm = game::GameManager::instance.get()) current.level = gm->CURRENT_LEVEL;
    pilot.BeginRun();
    long long frames = 0;
    while (!reloaded && frames < kMaxFramesPerRun) {
      pilot.Step();
      if (game::MenuManager* menu = game::MenuManager::instance.get()) current.score = menu->score;
      platform.RunFrame();
      ++frames;
    }
    if (!reloaded) {
      err << "run " << run << " did not end within " << kMaxFramesPerRun << " frames\n";
      exitCode = 1;
      break;
    }
    reloaded = false;
    current.frames = frames;
    current.best = services.prefs().GetInt("BEST_SCORE", 0);
    current.diamonds = services.prefs().GetInt("_DIAMOND", 0);
    if (current.result.empty()) current.result = "fall";
    out << FormatRunLine(current) << std::endl;
    if (onRunEnd) onRunEnd(current, world);
    emit(json{{"ev", "prefs"}, {"run", run}, {"values", PrefsAsJson(services.prefs())}});
    if (current.result == "success") ++levelsDone;

    if (options_.runs && run >= runsWanted) break;
    if (!options_.runs && levelsDone >= levelsWanted) break;
    if (run >= runLimit) {
      err << "gave up after " << run << " runs with " << levelsDone << " of " << levelsWanted
          << " levels completed\n";
      exitCode = 1;
      break;
    }
  }
  services.prefs().Save();
  game::Trace::SetSink(nullptr);
  game::Quillo::observer = nullptr;
  world.scenes().sceneLoaded.Remove(this, nullptr);
  return exitCode;
}

}  // namespace prismhop
