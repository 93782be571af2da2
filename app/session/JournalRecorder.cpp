/*
 * Turns what the World reports into journal lines for the sink. Touches, keys and notifications
 * gather in pending_ until OnFrame writes them under the coming frame's number, while frame times
 * collect until a digest line takes them.
 */
#include "app/session/JournalRecorder.h"

#include "app/session/GameSession.h"
#include "game/scoring/ColorCues.h"

namespace prismhop {

JournalRecorder::~JournalRecorder() {
  Stop();
}

std::function<void(engine::Prefs&)> JournalRecorder::KeepStoredProgress() {
  // The callback holds this recorder, which must still exist when it runs. It has to run before
  // Begin, which writes start_ out as the header.
  return [this](engine::Prefs& prefs) { start_.prefs = PrefsToJson(prefs); };
}

void JournalRecorder::Begin(GameSession& session) {
  session_ = &session;
  const SessionOptions& options = session.options();
  engine::World& world = session.world();
  start_.seed = options.seed;
  start_.variant = options.variant;
  start_.cues = game::ColorCues::enabled();
  start_.level = options.startLevel;
  start_.screen = screen_ = JournalScreen::Of(world.screen());
  const std::string pilot = options.autopilot ? ToString(*options.autopilot) : "none";
  // Written before the tap is set, so the header precedes whatever the World reports.
  sink_(engine::json::Write(start_.HeaderLine(pilot)));
  world.SetInputTap(this);
}

void JournalRecorder::OnAppEvent(engine::AppEventKind kind, bool value) {
  pending_.events.push_back({kind, value});
}

void JournalRecorder::OnTouch(engine::TouchPhase phase, int finger, engine::Vec2 at) {
  pending_.touches.push_back({phase, finger, at});
}

void JournalRecorder::OnKey(char key) {
  pending_.keys += key;
}

void JournalRecorder::OnFrame(double realSeconds) {
  // Called as frame frames_ begins: the state is the one after frames_ frames, and everything
  // that came in since the last frame goes into this one.
  if (frames_ > 0 && frames_ % Journal::kDigestEvery == 0) {
    sink_(JournalBlockLine(frames_, frameTimes_, JournalDigest(JournalState(*session_))));
    frameTimes_.clear();
  }
  if (const JournalScreen now = JournalScreen::Of(session_->world().screen()); !(now == screen_))
    pending_.screen = screen_ = now;
  if (!pending_.empty()) {
    sink_(JournalInputLine(frames_, pending_));
    pending_.Clear();
  }
  frameTimes_.push_back(realSeconds);
  ++frames_;
}

void JournalRecorder::Finish() {
  if (!session_) return;
  // After 120 frames the times of 60 to 119 are still waiting, since their line is only due as
  // frame 120 begins. A run without frames still gets its starting state's digest.
  if (!frameTimes_.empty() || frames_ == 0)
    sink_(JournalBlockLine(frames_, frameTimes_, JournalDigest(JournalState(*session_))));
  sink_("{\"end\":" + std::to_string(frames_) + "}");
  Stop();
}

void JournalRecorder::Stop() {
  // Makes the destructor harmless after Finish.
  if (!session_) return;
  session_->world().SetInputTap(nullptr);
  session_ = nullptr;
}

}  // namespace prismhop
