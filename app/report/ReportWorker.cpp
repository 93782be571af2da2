#include "app/report/ReportWorker.h"

#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <istream>
#include <optional>
#include <string>

#include "app/report/PipeWrite.h"
#include "app/session/ArgReader.h"
#include "app/session/Autopilot.h"
#include "app/session/GameSession.h"
#include "engine/core/World.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/services/Log.h"
#include "engine/services/Services.h"
#include "game/run/GameManager.h"
#include "game/ui/MenuManager.h"

namespace prismhop {

namespace {

// A run that has not ended after ten minutes of game has gone wrong (as in the headless game).
constexpr long long kMaxFramesPerRun = 60LL * 60 * 10;
// The phone the runs lay themselves out for: the headless game's.
constexpr int kScreenWidth = 1080;
constexpr int kScreenHeight = 1920;
constexpr float kScreenDpi = 440.f;

// What the run's landing records say: how many landings were perfect, how the run ended and, for
// a failed run, on which row.
class LandingTally {
 public:
  void Hear(const game::Trace::Record& record) {
    const auto ev = record.find("ev");
    if (ev == record.end() || *ev != "landing") return;
    const std::string& result = record["result"].get_ref<const std::string&>();
    if (result == "perfect" || result == "ok" || result == "fever") {
      ++landings_;
      if (result == "perfect") ++perfect_;
    } else if (result == "finish") {
      end_ = RunEnd::Success;
    } else if (result == "fall" || result == "wrong_color") {
      end_ = result == "fall" ? RunEnd::Fall : RunEnd::WrongColor;
      const game::GameManager* gm = game::GameManager::instance.get();
      const float pitch = gm ? gm->sizeBlock + gm->deltaBetweenBlocks : 0.f;
      const double z = record["z"].get<double>();
      endRow_ = pitch > 0.f ? static_cast<int>(std::lround(z / pitch)) : 0;
    }
  }

  // The run's end, once a landing has decided it.
  const std::optional<RunEnd>& end() const { return end_; }
  int landings() const { return landings_; }
  int perfect() const { return perfect_; }
  int endRow() const { return endRow_; }

 private:
  std::optional<RunEnd> end_;
  int landings_ = 0;
  int perfect_ = 0;
  int endRow_ = 0;
};

int ShownScore() {
  const game::MenuManager* menu = game::MenuManager::instance.get();
  return menu ? menu->score : 0;
}

}  // namespace

RunOutcome ReportWorker::Play(const RunJob& job) const {
  const ReportOptions& options = plan_.options();
  const ReportSkill& skill = options.skills[static_cast<std::size_t>(job.skill)];
  LandingTally tally;
  SessionOptions o;
  o.variant = options.variants[static_cast<std::size_t>(job.variant)].variant;
  o.seed = job.seed;
  o.startLevel = job.level;
  o.followRuns = true;
  o.traceSink = [&tally](const game::Trace::Record& r) { tally.Hear(r); };
  GameSession session(std::move(o));
  engine::World& world = session.world();
  // The game's diagnostic lines would only bury the progress bar.
  world.services().log().SetSink([](engine::LogLevel, const std::string&) {});
  world.screen().SetSize(kScreenWidth, kScreenHeight);
  world.screen().SetDpi(kScreenDpi);
  // The session's own autopilot has no skill to set, so the finger is made here, the same way:
  // seeded as the session seeds its own, stepped before each frame.
  Autopilot finger(skill.kind, world.gestures(), world.screen(), world.time(), job.seed,
                   skill.human);
  std::optional<RunReport> report;
  session.onRunEnd = [&report](const RunReport& r) { report = r; };
  std::string error;
  RunOutcome outcome;
  if (!session.Start(error)) return outcome;
  finger.BeginRun();
  // The landing that ends the run decides everything the report keeps; what follows it (the fall
  // or the level's end, the fade, the reload) is a second or three of frames that would only cost
  // time, so the run stops there, unless playOut asks for the whole of it.
  const auto ended = [&] { return report || (!playOut_ && tally.end()); };
  while (!ended() && session.framesInRun() < kMaxFramesPerRun) {
    finger.Step();
    session.Step(engine::HeadlessPlatform::kDefaultFrameTime, false);
  }
  session.onRunEnd = nullptr;
  outcome.end = tally.end().value_or(report ? RunEnd::Fall : RunEnd::Stuck);
  // After the reload the menu shows the next run's start; the session kept the score shown last.
  outcome.score = report ? report->score : ShownScore();
  outcome.landings = tally.landings();
  outcome.perfect = tally.perfect();
  if (outcome.end == RunEnd::Fall || outcome.end == RunEnd::WrongColor)
    outcome.endRow = tally.endRow();
  outcome.frames = report ? report->frames : session.framesInRun();
  return outcome;
}

int ReportWorker::Serve(std::istream& jobs, int fd) const {
  for (std::string line; std::getline(jobs, line);) {
    long long index = 0;
    if (!ArgReader::ParseInt(line, 0, static_cast<long long>(plan_.size()) - 1, index)) return 1;
    const auto i = static_cast<std::size_t>(index);
    if (!WriteAll(fd, FormatOutcomeLine(i, Play(plan_.Job(i))) + "\n")) return 1;
  }
  return 0;
}

}  // namespace prismhop
