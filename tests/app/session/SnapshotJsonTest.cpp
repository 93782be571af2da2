// The snapshot as the page reads it (window.prismhop.state()): the same JSON as it has always
// been, keys sorted, floats as doubles, broken UTF-8 in a label replaced.
#include <gtest/gtest.h>

#include <string>

#include "app/session/SnapshotJson.h"
#include "engine/json/Json.h"

namespace prismhop {
namespace {

// Fills snapshots by hand, writes them through ToJson and the engine's JSON writer, and compares
// the whole text, so a renamed, missing or reordered key fails just as a wrong value does. One
// test sets values throughout, the other starts from the defaults to fix which keys disappear and
// which become null.
std::string Text(const Snapshot& s) {
  return engine::json::Write(ToJson(s));
}

TEST(SnapshotJson, EveryFieldIsWrittenAsBefore) {
  Snapshot s;
  // Too large for 32 bits, so a narrowed frame count would show in the text.
  s.frames = 1234567890123LL;
  s.scenesLoaded = 3;
  s.width = 390;
  s.height = 844;
  s.dpi = 2.625f;
  // The order is left, right, top, bottom; 34.1f has no exact binary form and widens to
  // 34.099998474121094.
  s.safeArea = {0.f, 0.5f, 47.f, 34.1f};
  s.storedLevel = 7;
  s.best = 143;
  s.diamonds = 12;
  s.level = 7;
  s.score = 35;
  s.started = true;
  s.fade = 0.1f;
  s.fever = true;
  s.feverWord = "FEVER!!!!";
  s.trackX = -4.f;
  s.rank = 3;
  s.racers = 8;
  s.bots = 7;
  BallSnapshot ball;
  // Negative zero must keep its sign and come out as -0.0.
  ball.position = {-0.f, 1.25f, 123.456f};
  ball.color = "RED";
  ball.rgb = std::array<int, 3>{240, 69, 84};
  // Written beside the ball as its own ballScreen object, with the third component as depth.
  ball.onScreen = engine::Vec3{195.5f, 600.f, 0.97f};
  s.ball = ball;
  // The bytes e2 9c 93 are a valid check mark and stay; ff can never occur in UTF-8 and becomes
  // the replacement character U+FFFD.
  s.texts =
      HudTexts{"7", "8", "LEVEL 7", "35", "BEST: 143", "LEVEL 7", "COMPLETED \xe2\x9c\x93 \xff"};
  s.touching = true;
  s.autopilot = "safe";
  s.hapticsPlayed = 5;
  s.soundRunning = true;
  s.soundsPlayed = 42;
  s.lastSound = "perfect";
  s.colorCues = true;
  s.storage = "localStorage";
  // The top-level running is true although nothing above sets it by that name; it follows from the
  // other values, as the default snapshot below gives false.
  EXPECT_EQ(
      Text(s),
      R"({"autopilot":"safe","ball":{"color":"RED","rgb":[240,69,84],"x":-0.0,"y":1.25,)"
      R"("z":123.45600128173828},"ballScreen":{"depth":0.9700000286102295,"x":195.5,)"
      R"("y":600.0},"best":143,"bots":7,"colorCues":true,"diamonds":12,"dpi":2.625,)"
      R"("fade":0.10000000149011612,)"
      R"("fever":true,"feverWord":"FEVER!!!!","frames":1234567890123,"gameOver":false,"hapticsPlayed":5,"height":844,"level":7,)"
      R"("paused":false,"racers":8,"rank":3,"running":true,"safeArea":{"bottom":34.099998474121094,"left":0.0,)"
      R"("right":0.5,"top":47.0},"scenesLoaded":3,"score":35,)"
      R"("sound":{"last":"perfect","muted":false,"played":42,"running":true},"started":true,)"
      R"("storage":"localStorage","storedLevel":7,"swiping":false,)"
      R"("texts":{"best":"BEST: 143","complete1":"LEVEL 7","complete2":"COMPLETED ✓ �",)"
      R"("level":"LEVEL 7","levelCurrent":"7","levelNext":"8","score":"35"},"touching":true,)"
      R"("trackX":-4.0,"width":390})");
}

// An unset level or score stays as null, while an unset ball, ballScreen or texts has no key at
// all. storedLevel is the one number that starts at 1.
TEST(SnapshotJson, WhatIsNotThereIsLeftOutOrNull) {
  EXPECT_EQ(
      Text(Snapshot()),
      R"({"autopilot":"","best":0,"bots":0,"colorCues":false,"diamonds":0,"dpi":0.0,"fade":0.0,)"
      R"("fever":false,)"
      R"("feverWord":"","frames":0,)"
      R"("gameOver":false,"hapticsPlayed":0,"height":0,"level":null,"paused":false,)"
      R"("racers":0,"rank":0,"running":false,"safeArea":{"bottom":0.0,"left":0.0,"right":0.0,"top":0.0},)"
      R"("scenesLoaded":0,"score":null,)"
      R"("sound":{"last":"","muted":false,"played":0,"running":false},)"
      R"("started":false,"storage":"","storedLevel":1,)"
      R"("swiping":false,"touching":false,"trackX":0.0,"width":0})");
  Snapshot s;
  // The ball must exist before its color is set through the arrow. With no rgb and no onScreen,
  // both rgb and ballScreen are left out, and running stays false.
  s.ball = BallSnapshot{};
  s.ball->color = "BLUE";
  EXPECT_EQ(
      Text(s),
      R"({"autopilot":"","ball":{"color":"BLUE","x":0.0,"y":0.0,"z":0.0},"best":0,"bots":0,)"
      R"("colorCues":false,"diamonds":0,"dpi":0.0,"fade":0.0,"fever":false,"feverWord":"","frames":0,)"
      R"("gameOver":false,"hapticsPlayed":0,)"
      R"("height":0,"level":null,"paused":false,"racers":0,"rank":0,"running":false,)"
      R"("safeArea":{"bottom":0.0,)"
      R"("left":0.0,"right":0.0,"top":0.0},"scenesLoaded":0,"score":null,)"
      R"("sound":{"last":"","muted":false,"played":0,"running":false},"started":false,)"
      R"("storage":"","storedLevel":1,"swiping":false,"touching":false,"trackX":0.0,)"
      R"("width":0})");
}

}  // namespace
}  // namespace prismhop
