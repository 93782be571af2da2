// Autopilot: a fake finger that plays the game through the real input path — it looks at the
// track the way a player's eyes would (the pieces ahead, their colours and marks) and feeds touch
// reports to the gesture source; it never calls the game's own operations.
//
//   safe     lands on the centre of a platform of the ball's colour, or on the gate
//   perfect  aims for the perfect mark when the platform ahead shows one
//   human    reacts late and aims imprecisely, so it fails now and then
//   random   swipes at random
#pragma once

#include <cstdint>

#include "app/headless/HeadlessOptions.h"
#include "engine/math/Math.h"
#include "engine/services/Random.h"

namespace engine {
class HeadlessPlatform;
}

namespace prismhop {

class Autopilot {
 public:
  Autopilot(AutopilotKind kind, engine::HeadlessPlatform& platform, std::uint32_t seed);

  // A new scene (a new run) has been loaded.
  void BeginRun();
  // Decides this frame's finger movement and feeds it; call before each frame.
  void Step();

 private:
  // Where the ball should be sideways when it lands next; false when nothing needs doing.
  bool TargetX(float& target);
  void StartPlay();
  void MoveFinger(float dxPixels, float dyPixels);
  void Regrip();

  AutopilotKind kind_;
  engine::HeadlessPlatform& platform_;
  engine::Random random_;
  bool down_ = false;
  engine::Vec2 finger_{0.f, 0.f};
  int framesInRun_ = 0;
  int startFrame_ = 0;
  int regripFrames_ = 0;
  // human: the landing row the current decision is for, when the decision may be acted on, and
  // the aim error drawn for it.
  float decidedRow_ = -1.f;
  double actAt_ = 0.0;
  float aimError_ = 0.f;
  bool misread_ = false;
  // random: frames until the next random flick.
  int nextFlick_ = 0;
};

}  // namespace prismhop
