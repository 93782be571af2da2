#include "app/session/SnapshotJson.h"

namespace prismhop {

namespace {

using engine::json::Value;

template <class T>
Value OrNull(const std::optional<T>& v) {
  return v ? Value(*v) : Value();
}

Value BallJson(const BallSnapshot& ball) {
  Value j = Value::Object{{"x", ball.position.x},
                          {"y", ball.position.y},
                          {"z", ball.position.z},
                          {"color", ball.color}};
  if (ball.rgb) j["rgb"] = Value::Array{(*ball.rgb)[0], (*ball.rgb)[1], (*ball.rgb)[2]};
  return j;
}

Value TextsJson(const HudTexts& t) {
  return Value::Object{{"levelCurrent", t.levelCurrent},
                       {"levelNext", t.levelNext},
                       {"level", t.level},
                       {"score", t.score},
                       {"best", t.best},
                       {"complete1", t.complete1},
                       {"complete2", t.complete2}};
}

}  // namespace

Value ToJson(const Snapshot& s) {
  Value j;
  j["frames"] = s.frames;
  j["scenesLoaded"] = s.scenesLoaded;
  j["paused"] = s.paused;
  j["width"] = s.width;
  j["height"] = s.height;
  j["dpi"] = s.dpi;
  j["safeArea"] = Value::Object{{"left", s.safeArea.left},
                                {"right", s.safeArea.right},
                                {"top", s.safeArea.top},
                                {"bottom", s.safeArea.bottom}};
  j["best"] = s.best;
  j["storedLevel"] = s.storedLevel;
  j["diamonds"] = s.diamonds;
  j["level"] = OrNull(s.level);
  j["score"] = OrNull(s.score);
  j["started"] = s.started;
  j["gameOver"] = s.gameOver;
  j["running"] = s.running();
  j["fade"] = s.fade;
  j["fever"] = s.fever;
  j["feverWord"] = s.feverWord;
  j["trackX"] = s.trackX;
  j["rank"] = s.rank;
  j["racers"] = s.racers;
  j["bots"] = s.bots;
  if (s.ball) {
    j["ball"] = BallJson(*s.ball);
    if (s.ball->onScreen) {
      const engine::Vec3& p = *s.ball->onScreen;
      j["ballScreen"] = Value::Object{{"x", p.x}, {"y", p.y}, {"depth", p.z}};
    }
  }
  if (s.texts) j["texts"] = TextsJson(*s.texts);
  j["touching"] = s.touching;
  j["swiping"] = s.swiping;
  j["autopilot"] = s.autopilot;
  j["hapticsPlayed"] = s.hapticsPlayed;
  j["sound"] = Value::Object{{"running", s.soundRunning},
                             {"muted", s.soundMuted},
                             {"played", s.soundsPlayed},
                             {"last", s.lastSound}};
  j["colorCues"] = s.colorCues;
  j["storage"] = s.storage;
  return j;
}

}  // namespace prismhop
