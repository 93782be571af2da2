#include "app/headless/HeadlessGame.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <ostream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/headless/Autopilot.h"
#include "app/headless/GameSetup.h"
#include "engine/core/World.h"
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
  // The keys come sorted and unique from a std::map, so each one simply goes at the end;
  // operator[] would first search the ordered object for it, for every key.
  auto& members = values.get_ref<json::object_t&>();
  members.reserve(prefs.values().size());
  for (const auto& [key, value] : prefs.values()) {
    std::visit([&](const auto& v) { members.emplace_back(key, json(v)); }, value);
  }
  return values;
}

// The --trace file. The first write error is kept, so that a full disk fails the command instead
// of leaving a short trace that looks complete.
class TraceFile {
 public:
  TraceFile() = default;
  TraceFile(const TraceFile&) = delete;
  TraceFile& operator=(const TraceFile&) = delete;
  ~TraceFile() {
    if (file_) std::fclose(file_);
  }

  bool Open(const std::string& path) {
    path_ = path;
    errno = 0;
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) KeepError();
    return file_ != nullptr;
  }
  bool isOpen() const { return file_ != nullptr; }

  void WriteLine(const std::string& line) {
    if (!file_ || error_) return;
    errno = 0;
    if (std::fwrite(line.data(), 1, line.size(), file_) != line.size() ||
        std::fputc('\n', file_) == EOF)
      KeepError();
  }

  // Flushes and closes the file (buffered lines fail only here); false when any write failed.
  bool Close() {
    if (!file_) return error_ == 0;
    errno = 0;
    if (std::fclose(file_) != 0 && !error_) KeepError();
    file_ = nullptr;
    return error_ == 0;
  }

  std::string Failure() const {
    return "cannot write the trace file " + path_ + ": " + std::strerror(error_);
  }

 private:
  // stdio need not set errno on every failure (errno is cleared before each call); the message
  // always gives a reason.
  void KeepError() { error_ = errno ? errno : EIO; }

  std::FILE* file_ = nullptr;
  std::string path_;
  int error_ = 0;
};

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
  const fs::path dataDir =
      options_.dataDir.empty() ? game::DataFolder::Default() : fs::path(options_.dataDir);
  std::string folderError;
  if (!UseDataFolder(world, dataDir, options_.level, folderError)) {
    err << folderError << "\n";
    return 2;
  }

  TraceFile trace;
  if (!options_.tracePath.empty() && !trace.Open(options_.tracePath)) {
    err << trace.Failure() << "\n";
    return 2;
  }
  RunReport current;
  const auto emit = [&](const json& record) {
    if (record.value("ev", "") == "landing") {
      const std::string result = record.value("result", "");
      if (result == "finish") current.result = "success";
      if (result == "wrong_color" || result == "fall") current.result = result;
    }
    if (trace.isOpen()) trace.WriteLine(record.dump());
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
    if (game::GameManager* gm = game::GameManager::instance.get())
      current.level = gm->CURRENT_LEVEL;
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
  if (!trace.Close()) {
    err << trace.Failure() << "\n";
    exitCode = 2;
  }
  return exitCode;
}

}  // namespace prismhop
