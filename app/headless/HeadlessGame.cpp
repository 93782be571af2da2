/*
 * Takes a headless session from its options to an exit code, playing either fresh runs under the
 * autopilot or a recorded journal. Run opens the output files, builds one GameSession and hands it
 * to PlayRuns or Replay. Both hook session.onRunEnd, so a finished run goes through ReportRun in
 * either mode. The session, the analytics observer and ReportRun share one emit function for the
 * trace. Exit code 2 stands for a file or start-up failure, 1 for play that gave up, ran too long
 * or diverged.
 */
#include "app/headless/HeadlessGame.h"

#include <filesystem>
#include <ostream>
#include <variant>

#include <nlohmann/json.hpp>

#include "app/session/Journal.h"
#include "app/session/JournalPlayer.h"
#include "app/session/JournalRecorder.h"
#include "app/session/LineFile.h"
#include "engine/core/World.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/services/Prefs.h"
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

// The stored values, as the trace gives them.
json StoredValues(const engine::Prefs& prefs) {
  json values = json::object();
  // The keys come sorted and unique from a std::map, so each one simply goes at the end;
  // operator[] would first search the ordered object for it, for every key.
  auto& members = values.get_ref<json::object_t&>();
  // ordered_json keeps an object's members in a vector, so reserving the final size spares the
  // appends from regrowing it.
  members.reserve(prefs.values().size());
  for (const auto& entry : prefs.values())
    std::visit([&](const auto& v) { members.emplace_back(entry.first, json(v)); }, entry.second);
  return values;
}

}  // namespace

HeadlessGame::HeadlessGame(HeadlessOptions options) : options_(std::move(options)) {}

int HeadlessGame::Run(std::ostream& out, std::ostream& err) {
  std::optional<Journal> journal;
  if (!options_.replayPath.empty()) {
    std::string error;
    journal = Journal::Load(options_.replayPath, error);
    if (!journal) {
      err << error << "\n";
      return 2;
    }
  }
  LineFile trace("trace");
  LineFile journalFile("journal");
  // Both names are tried before the session is built, so one that cannot be opened ends the
  // program before a run is played.
  for (const auto& [file, path] :
       {std::pair{&trace, &options_.tracePath}, std::pair{&journalFile, &options_.recordPath}}) {
    if (!path->empty() && !file->Open(*path)) {
      err << file->Failure() << "\n";
      return 2;
    }
  }
  const auto emit = [&](const json& record) {
    if (trace.isOpen()) trace.WriteLine(record.dump());
  };
  // The analytics calls go in the trace as the SDK was told them.
  game::Quillo::observer = [&](const nlohmann::json& call) {
    // ordered_json keeps insertion order, so ev leads the record and the call's own members follow
    // in theirs.
    json record{{"ev", "sdk"}};
    for (const auto& [key, value] : call.items()) record[key] = value;
    emit(record);
  };

  JournalRecorder recorder([&](const std::string& line) { journalFile.WriteLine(line); });
  SessionOptions sessionOptions = journal ? JournalPlayer::SessionFor(*journal) : PlayOptions();
  // Has to be set here, because the options are moved into the session below.
  if (journalFile.isOpen()) sessionOptions.onStoredProgress = recorder.KeepStoredProgress();
  sessionOptions.followRuns = true;
  sessionOptions.traceSink = emit;
  GameSession session(std::move(sessionOptions));
  if (journal) {
    // A replay gets the screen it was recorded on, a play the fixed phone size; either is in place
    // before Start.
    journal->screen.ApplyTo(session.world().screen());
  } else {
    session.world().screen().SetSize(kScreenWidth, kScreenHeight);
    session.world().screen().SetDpi(kScreenDpi);
  }

  int exitCode = 0;
  std::string error;
  if (!session.Start(error)) {
    err << error << "\n";
    exitCode = 2;
  } else if (journal) {
    exitCode = Replay(session, *journal, emit, out, err);
  } else {
    if (journalFile.isOpen()) recorder.Begin(session);
    exitCode = PlayRuns(session, emit, out, err);
    recorder.Finish();
  }
  // Here 2 can only mean that Start failed. Runs that gave up or diverged (1) still have their
  // preferences saved.
  if (exitCode != 2) session.world().services().prefs().Save();
  // The observer outlives this call but refers to the local emit, so it is cleared before Run
  // returns.
  game::Quillo::observer = nullptr;
  // Both files are closed even when the first one fails, and a failed close turns a successful
  // play into exit code 2.
  for (LineFile* file : {&trace, &journalFile}) {
    if (!file->Close()) {
      err << file->Failure() << "\n";
      exitCode = 2;
    }
  }
  return exitCode;
}

SessionOptions HeadlessGame::PlayOptions() const {
  SessionOptions o;
  o.seed = options_.seed;
  // The data folder holds the preferences, the analytics lines and the reminder schedule.
  o.dataFolder = options_.dataDir.empty() ? game::DataFolder::Default()
                                          : std::filesystem::path(options_.dataDir);
  o.startLevel = options_.level;
  o.colorCues = options_.colorCues;
  o.autopilot = options_.autopilot;
  o.variant = options_.variant;
  return o;
}

void HeadlessGame::ReportRun(GameSession& session, const RunReport& run, const Emit& emit,
                             std::ostream& out) {
  // endl flushes, so the line shows as soon as the run ends. The stored values are read after the
  // callback, so a preference it changes appears in the trace.
  out << GameSession::FormatRunLine(run) << std::endl;
  if (onRunEnd) onRunEnd(run, session.world());
  emit(json{{"ev", "prefs"},
            {"run", run.run},
            {"values", StoredValues(session.world().services().prefs())}});
}

int HeadlessGame::Replay(GameSession& session, const Journal& journal, const Emit& emit,
                         std::ostream& out, std::ostream& err) {
  // The hook refers to this call's arguments, so it is cleared again once the stepping is over.
  session.onRunEnd = [&](const RunReport& run) { ReportRun(session, run, emit, out); };
  JournalPlayer player(journal, session);
  while (player.Step()) {
  }
  session.onRunEnd = nullptr;
  if (!player.diverged()) return 0;
  err << player.divergence() << "\n";
  return 1;
}

int HeadlessGame::PlayRuns(GameSession& session, const Emit& emit, std::ostream& out,
                           std::ostream& err) {
  const int levelsWanted = options_.runs ? 0 : options_.levels.value_or(1);
  const int runsWanted = options_.runs.value_or(0);
  // With --runs the limit is the count itself. With --levels 3 it is 50 * 3 = 150 runs; even the
  // parser's largest count, 1000000, gives 50000000, which fits an int.
  const int runLimit = options_.runs ? runsWanted : kRunsPerLevelLimit * levelsWanted;
  int levelsDone = 0;
  int exitCode = -1;  // still playing
  session.onRunEnd = [&](const RunReport& run) {
    ReportRun(session, run, emit, out);
    if (run.result == "success") ++levelsDone;
    // The goal is tested before the limit: with --levels 1, a success on run 50 exits 0 and a
    // failure there gives up with 1. Under --runs a failed run counts like any other.
    if ((options_.runs && run.run >= runsWanted) ||
        (!options_.runs && levelsDone >= levelsWanted)) {
      exitCode = 0;
    } else if (run.run >= runLimit) {
      err << "gave up after " << run.run << " runs with " << levelsDone << " of " << levelsWanted
          << " levels completed\n";
      exitCode = 1;
    }
  };
  // The hook above sets exitCode from inside session.Step, which is how this loop learns that play
  // is over.
  while (exitCode < 0) {
    session.Step(engine::HeadlessPlatform::kDefaultFrameTime);
    // exitCode is tested again because the run may have ended play during this very step; the
    // frame limit then no longer matters.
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
