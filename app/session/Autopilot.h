// Autopilot: a fake finger that plays the game through the real input path — it looks at the
// track the way a player's eyes would (the pieces ahead, their colours and marks) and feeds touch
// reports to the gesture source; it never calls the game's own operations.
//
//   safe     lands on the centre of a platform of the ball's colour, or on the gate
//   perfect  aims for the perfect mark when the platform ahead shows one
//   human    reacts late and aims imprecisely, so it fails now and then; how late and how
//            imprecisely is its HumanSkill (the default is the `human` of the command lines)
//   random   swipes at random
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/math/Math.h"
#include "engine/services/Random.h"

namespace engine {
class GestureSource;
class Screen;
class Time;
enum class TouchPhase;
}  // namespace engine

namespace prismhop {

enum class AutopilotKind { Safe, Perfect, Human, Random };

// "safe", "perfect", "human", "random": the names the command lines and the page's address take.
const char* ToString(AutopilotKind kind);
std::optional<AutopilotKind> ParseAutopilotKind(std::string_view name);
inline constexpr const char* kAutopilotNames = "safe, perfect, human or random";

// How a human player's eye and hand perform: the difficulty report plays the game at several of
// these. The defaults are the `human` autopilot's own.
struct HumanSkill {
  // Seconds from the next row coming into view to the hand starting to act on it, drawn evenly
  // between the two.
  float reactionMin = 0.1f;
  float reactionMax = 0.32f;
  // The aim's error, in world units: the centred sum of three even draws (a bell from -1.5 to 1.5)
  // times this.
  float aimErrorScale = 1.55f;
  // How often the colours of a row that has a wrong one are misread.
  float misreadChance = 0.03f;
  // How far the hand travels per frame, in pixels.
  float pixelsPerFrame = 45.f;

  friend bool operator==(const HumanSkill&, const HumanSkill&) = default;
};

// The named skills, weakest first: "novice", "casual", "good", "expert".
std::optional<HumanSkill> HumanSkillNamed(std::string_view name);
inline constexpr const char* kHumanSkillNames = "novice, casual, good or expert";

class Autopilot {
 public:
  // The finger's touches go to fingers, as a backend's would; it reads the screen for where to
  // put the finger and the real time for how fast a human hand reacts.
  Autopilot(AutopilotKind kind, engine::GestureSource& fingers, const engine::Screen& screen,
            const engine::Time& time, std::uint32_t seed, HumanSkill skill = {});

  AutopilotKind kind() const { return kind_; }
  const HumanSkill& skill() const { return skill_; }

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
  void Touch(engine::TouchPhase phase);

  // The finger id of its touches: the first finger, as a player's would be.
  static constexpr int kFinger = 0;

  AutopilotKind kind_;
  engine::GestureSource& fingers_;
  const engine::Screen& screen_;
  const engine::Time& time_;
  HumanSkill skill_;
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
