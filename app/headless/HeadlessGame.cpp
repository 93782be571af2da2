#include "app/headless/HeadlessGame.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <ostream>

#include <nlohmann/json.hpp>

#include "engine/core/World.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/services/Services.h"
#include "game/services/DataFolder.h"
#include "game/services/Quillo.h"

namespace prismhop {

namespace {

using json = nlohmann::ordered_json;

// A run that has not ended after ten minutes of game has gone wrong.
constexpr long long kMaxFramesPerRun = 60LL * 60 * 10;
// The phone the headless game lays itself out for.
constexpr int kScreenWidth = 1080;
constexpr int kScreenHeight = 1920;
constexpr float kScreenDpi = 440.f;
// --levels N gives up after this many runs per level asked for.
constexpr int kRunsPerLevelLimit = 50;

json PrefsAsJson(const engine::Prefs& prefs) {
  json values = json::object();
  // The keys come sorted and unique from a std::map, so each one simply goes at the end;
  // operator[] would first search the ordered object for it, for every key.
  auto& members = values.get_ref<json::object_t&>();
  members.reserve(prefs.values().size());
  for (const auto& entry : prefs.values()) {
    std::visit([&](const auto& v) { members.emplace_back(entry.first, json(v)); }, entry.second);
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

int HeadlessGame::Run(std::ostream& out, std::ostream& err) {
  TraceFile trace;
  if (!options_.tracePath.empty() && !trace.Open(options_.tracePath)) {
    err << trace.Failure() << "\n";
    return 2;
  }
  const auto emit = [&](const json& record) {
    if (trace.isOpen()) trace.WriteLine(record.dump());
  };
  // The analytics calls go in the trace as the SDK was told them.
  game::Quillo::observer = [&](const nlohmann::json& call) {
    json record{{"ev", "sdk"}};
    for (const auto& [key, value] : call.items()) record[key] = value;
    emit(record);
  };

  SessionOptions sessionOptions;
  sessionOptions.seed = options_.seed;
  // The data folder holds the preferences, the analytics lines and the reminder schedule.
  sessionOptions.dataFolder = options_.dataDir.empty() ? game::DataFolder::Default()
                                                       : std::filesystem::path(options_.dataDir);
  sessionOptions.startLevel = options_.level;
  sessionOptions.colorCues = options_.colorCues;
  sessionOptions.autopilot = options_.autopilot;
  sessionOptions.variant = options_.variant;
  sessionOptions.followRuns = true;
  sessionOptions.traceSink = emit;
  GameSession session(std::move(sessionOptions));
  session.world().screen().SetSize(kScreenWidth, kScreenHeight);
  session.world().screen().SetDpi(kScreenDpi);

  int exitCode = 0;
  std::string error;
  if (session.Start(error)) {
    exitCode = PlayRuns(session, emit, out, err);
    session.world().services().prefs().Save();
  } else {
    err << error << "\n";
    exitCode = 2;
  }
  game::Quillo::observer = nullptr;
  if (!trace.Close()) {
    err << trace.Failure() << "\n";
    exitCode = 2;
  }
  return exitCode;
}

int HeadlessGame::PlayRuns(GameSession& session, const std::function<void(const json&)>& emit,
                           std::ostream& out, std::ostream& err) {
  const int levelsWanted = options_.runs ? 0 : options_.levels.value_or(1);
  const int runsWanted = options_.runs.value_or(0);
  const int runLimit = options_.runs ? runsWanted : kRunsPerLevelLimit * levelsWanted;
  int levelsDone = 0;
  int exitCode = -1;  // still playing
  session.onRunEnd = [&](const RunReport& run) {
    out << GameSession::FormatRunLine(run) << std::endl;
    if (onRunEnd) onRunEnd(run, session.world());
    emit(json{{"ev", "prefs"},
              {"run", run.run},
              {"values", PrefsAsJson(session.world().services().prefs())}});
    if (run.result == "success") ++levelsDone;
    if ((options_.runs && run.run >= runsWanted) ||
        (!options_.runs && levelsDone >= levelsWanted)) {
      exitCode = 0;
    } else if (run.run >= runLimit) {
      err << "gave up after " << run.run << " runs with " << levelsDone << " of " << levelsWanted
          << " levels completed\n";
      exitCode = 1;
    }
  };
  while (exitCode < 0) {
    session.Step(engine::HeadlessPlatform::kDefaultFrameTime);
    if (exitCode < 0 && session.framesInRun() >= kMaxFramesPerRun) {
      err << "run " << session.currentRun().run << " did not end within " << kMaxFramesPerRun
          << " frames\n";
      exitCode = 1;
    }
  }
  session.onRunEnd = nullptr;
  return exitCode;
}

}  // namespace prismhop
