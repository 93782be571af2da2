/*
 * Builds a JSON object from a snapshot's plain values, without touching the game. What a snapshot
 * may lack is shown in two ways: level and score keep their keys and go through OrNull, while
 * ball, rgb, ballScreen and texts have no key at all when absent. A reader has to test for each
 * accordingly.
 */
#include "app/session/SnapshotJson.h"

namespace prismhop {

namespace {

using engine::json::Value;

template <class T>
Value OrNull(const std::optional<T>& v) {
  // An empty optional gives a default-built Value, so a missing score stays distinct from a score
  // of 0.
  return v ? Value(*v) : Value();
}

Value BallJson(const BallSnapshot& ball) {
  Value j = Value::Object{{"x", ball.position.x},
                          {"y", ball.position.y},
                          {"z", ball.position.z},
                          {"color", ball.color}};
  // Three numbers in the array's own order, so 255, 0, 0 is written as [255,0,0]. The ball's place
  // on the screen is not added here: ToJson puts it beside the ball.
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

// The value of running is derived, not stored: with started and gameOver both true it is false.
// The race numbers are plain ints and are written even outside a race, as 0.
Value ToJson(const Snapshot& s) {
  // The members every snapshot has, in one literal (the object orders them by key anyway); the
  // ones a snapshot may lack follow.
  Value j = Value::Object{{"frames", s.frames},
                          {"scenesLoaded", s.scenesLoaded},
                          {"paused", s.paused},
                          {"width", s.width},
                          {"height", s.height},
                          {"dpi", s.dpi},
                          {"safeArea", Value::Object{{"left", s.safeArea.left},
                                                     {"right", s.safeArea.right},
                                                     {"top", s.safeArea.top},
                                                     {"bottom", s.safeArea.bottom}}},
                          {"best", s.best},
                          {"storedLevel", s.storedLevel},
                          {"diamonds", s.diamonds},
                          {"level", OrNull(s.level)},
                          {"score", OrNull(s.score)},
                          {"started", s.started},
                          {"gameOver", s.gameOver},
                          {"running", s.running()},
                          {"fade", s.fade},
                          {"fever", s.fever},
                          {"feverWord", s.feverWord},
                          {"trackX", s.trackX},
                          {"rank", s.rank},
                          {"racers", s.racers},
                          {"bots", s.bots},
                          {"touching", s.touching},
                          {"swiping", s.swiping},
                          {"autopilot", s.autopilot},
                          {"hapticsPlayed", s.hapticsPlayed},
                          {"sound", Value::Object{{"running", s.soundRunning},
                                                  {"muted", s.soundMuted},
                                                  {"played", s.soundsPlayed},
                                                  {"last", s.lastSound}}},
                          {"colorCues", s.colorCues},
                          {"storage", s.storage}};
  if (s.ball) {
    j["ball"] = BallJson(*s.ball);
    // Nested in the ball's branch, so ballScreen never appears without ball. The third component
    // is renamed: a point of 540, 480, 12 gives x 540, y 480 and depth 12.
    if (s.ball->onScreen) {
      const engine::Vec3& p = *s.ball->onScreen;
      j["ballScreen"] = Value::Object{{"x", p.x}, {"y", p.y}, {"depth", p.z}};
    }
  }
  if (s.texts) j["texts"] = TextsJson(*s.texts);
  return j;
}

}  // namespace prismhop
