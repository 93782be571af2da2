/*
 * Drives a session from recorded data, with frame_ as the one index into inputs, frame times and
 * digests. Step feeds what came in before the frame, advances the session by the recorded time,
 * then lets Check compare states.
 */
#include "app/session/JournalPlayer.h"

namespace prismhop {

SessionOptions JournalPlayer::SessionFor(const Journal& journal) {
  SessionOptions o;
  o.seed = journal.seed;
  o.startLevel = journal.level;
  o.colorCues = journal.cues;
  o.variant = journal.variant;
  // The values are copied into the callback, so it does not depend on how long the journal lives.
  o.onStoredProgress = [values = journal.prefs](engine::Prefs& prefs) {
    RestorePrefs(values, prefs);
  };
  return o;
}

bool JournalPlayer::Step() {
  if (done()) return false;
  if (const auto input = journal_.inputs.find(frame_); input != journal_.inputs.end())
    Feed(input->second);
  session_.Step(journal_.frameTimes[static_cast<std::size_t>(frame_)], false);
  ++frame_;
  // Checked after the increment, because digests are keyed by frames played: the one under 60 is
  // compared once frames 0 to 59 have been stepped.
  Check();
  return !done();
}

void JournalPlayer::Feed(const JournalInput& input) {
  engine::World& world = session_.world();
  if (input.screen) input.screen->ApplyTo(world.screen());
  for (const JournalEvent& e : input.events) {
    switch (e.kind) {
      case engine::World::AppEventKind::Pause:
        world.QueuePause(e.value);
        break;
      case engine::World::AppEventKind::Focus:
        world.QueueFocus(e.value);
        break;
      case engine::World::AppEventKind::Quit:
        world.QueueQuit();
        break;
    }
  }
  for (const JournalTouch& t : input.touches) world.gestures().Feed(t.phase, t.finger, t.position);
  for (const char key : input.keys) world.gestures().FeedKey(key);
}

void JournalPlayer::Check() {
  const auto digest = journal_.digests.find(frame_);
  if (digest == journal_.digests.end()) return;
  const std::string state = JournalState(session_);
  const std::string mine = JournalDigest(state);
  if (mine == digest->second) {
    ++digestsMet_;
    return;
  }
  // A filled divergence_ makes done() true, which ends the replay.
  divergence_ = "replay diverges at frame " + std::to_string(frame_) + ": " + state + " (digest " +
                mine + ", the journal's " + digest->second + ")";
}

}  // namespace prismhop
