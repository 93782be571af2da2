#include "app/session/JournalRecorder.h"

#include "app/session/GameSession.h"
#include "game/scoring/ColorCues.h"

namespace prismhop {

std::function<void(engine::Prefs&)> JournalRecorder::KeepStoredProgress() {
  return [this](engine::Prefs& prefs) { start_.prefs = PrefsToJson(prefs); };
}

void JournalRecorder::Begin(GameSession& session, double dt) {
  session_ = &session;
  const SessionOptions& options = session.options();
  start_.seed = options.seed.value_or(1u);
  start_.variant = options.variant;
  start_.cues = game::ColorCues::enabled();
  start_.level = options.startLevel;
  start_.dt = dt;
  const AutopilotKind pilot = options.autopilot.value_or(AutopilotKind::Safe);
  file_.WriteLine(start_.HeaderLine(options.autopilot ? ToString(pilot) : "none").dump());
  // Each touch goes with the frame being stepped when it is fed (frames() has not counted it yet).
  session.world().gestures().onFeed = [this](engine::TouchPhase phase, int finger,
                                             engine::Vec2 at) {
    touches_.push_back({phase, finger, at});
  };
}

void JournalRecorder::AfterFrame() {
  const std::int64_t frames = session_->frames();
  if (!touches_.empty()) {
    file_.WriteLine(JournalTouchLine(frames - 1, touches_).dump());
    touches_.clear();
  }
  if (frames % Journal::kDigestEvery == 0)
    file_.WriteLine(JournalDigestLine(frames, JournalDigest(JournalState(*session_))).dump());
}

void JournalRecorder::Finish() {
  session_->world().gestures().onFeed = nullptr;
  const std::int64_t frames = session_->frames();
  if (frames % Journal::kDigestEvery != 0)
    file_.WriteLine(JournalDigestLine(frames, JournalDigest(JournalState(*session_))).dump());
  file_.WriteLine(nlohmann::ordered_json{{"end", frames}}.dump());
}

}  // namespace prismhop
