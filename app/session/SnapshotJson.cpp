#include "app/session/SnapshotJson.h"

namespace prismhop {

namespace {

using json = nlohmann::json;

template <class T>
json OrNull(const std::optional<T>& v) {
  return v ? json(*v) : json(nullptr);
}

json BallJson(const BallSnapshot& ball) {
  json j{{"x", ball.position.x},
         {"y", ball.position.y},
         {"z", ball.position.z},
         {"color", ball.color}};
  if (ball.rgb) j["rgb"] = *ball.rgb;
  return j;
}

json TextsJson(const HudTexts& t) {
  return json{{"levelCurrent", t.levelCurrent},
              {"levelNext", t.levelNext},
              {"level", t.level},
              {"score", t.score},
              {"best", t.best},
              {"complete1", t.complete1},
              {"complete2", t.complete2}};
}

}  // namespace

json ToJson(const Snapshot& s) {
  json j;
  j["frames"] = s.frames;
  j["scenesLoaded"] = s.scenesLoaded;
  j["paused"] = s.paused;
  j["width"] = s.width;
  j["height"] = s.height;
  j["dpi"] = s.dpi;
  j["safeArea"] = {{"left", s.safeArea.left},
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
  if (s.ball) {
    j["ball"] = BallJson(*s.ball);
    if (s.ball->onScreen) {
      const engine::Vec3& p = *s.ball->onScreen;
      j["ballScreen"] = {{"x", p.x}, {"y", p.y}, {"depth", p.z}};
    }
  }
  if (s.texts) j["texts"] = TextsJson(*s.texts);
  j["touching"] = s.touching;
  j["swiping"] = s.swiping;
  j["autopilot"] = s.autopilot;
  j["hapticsPlayed"] = s.hapticsPlayed;
  j["storage"] = s.storage;
  return j;
}

}  // namespace prismhop
