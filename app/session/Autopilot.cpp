#include "app/session/Autopilot.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Screen.h"
#include "engine/input/GestureSource.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/time/Time.h"
#include "game/actors/Player.h"
#include "game/run/GameManager.h"
#include "game/track/Platform.h"
#include "game/track/PoolManager.h"
#include "game/track/Switcher.h"
#include "game/track/TextFever.h"

namespace prismhop {

using engine::Vec2;

namespace {
// A finger stays this far from the screen's sides; past it the autopilot lifts and re-grips.
constexpr float kEdgeMargin = 60.f;
// Rows are found by their z; pieces within this distance of the landing row belong to it.
constexpr float kRowTolerance = 0.5f;

struct NamedSkill {
  const char* name;
  HumanSkill skill;
};

// Tuned so that the difficulty report's curves spread out: a novice (the default human, as
// `--autopilot human` plays) loses the first levels now and then and rarely gets past the tenth;
// an expert still gets through most runs at level 30.
constexpr NamedSkill kNamedSkills[] = {
    {"novice", HumanSkill{}},
    {"casual", {0.09f, 0.27f, 1.3f, 0.02f, 52.f}},
    {"good", {0.08f, 0.22f, 1.05f, 0.012f, 62.f}},
    {"expert", {0.06f, 0.15f, 0.7f, 0.005f, 80.f}},
};
}  // namespace

std::optional<HumanSkill> HumanSkillNamed(std::string_view name) {
  for (const NamedSkill& named : kNamedSkills) {
    if (name == named.name) return named.skill;
  }
  return std::nullopt;
}

Autopilot::Autopilot(AutopilotKind kind, engine::GestureSource& fingers,
                     const engine::Screen& screen, const engine::Time& time, std::uint32_t seed,
                     HumanSkill skill)
    : kind_(kind),
      fingers_(fingers),
      screen_(screen),
      time_(time),
      skill_(skill),
      random_(seed ^ 0xA5A5F00Du) {}

const char* ToString(AutopilotKind kind) {
  switch (kind) {
    case AutopilotKind::Safe:
      return "safe";
    case AutopilotKind::Perfect:
      return "perfect";
    case AutopilotKind::Human:
      return "human";
    case AutopilotKind::Random:
      return "random";
  }
  return "safe";
}

std::optional<AutopilotKind> ParseAutopilotKind(std::string_view name) {
  for (const AutopilotKind kind :
       {AutopilotKind::Safe, AutopilotKind::Perfect, AutopilotKind::Human, AutopilotKind::Random}) {
    if (name == ToString(kind)) return kind;
  }
  return std::nullopt;
}

void Autopilot::Touch(engine::TouchPhase phase) {
  fingers_.Feed(phase, kFinger, finger_);
}

void Autopilot::BeginRun() {
  down_ = false;
  framesInRun_ = 0;
  regripFrames_ = 0;
  decidedRow_ = -1.f;
  // A player looks at the start screen for a moment before the first swipe.
  startFrame_ = 20 + random_.Range(0, 25);
  nextFlick_ = 0;
}

void Autopilot::MoveFinger(float dx, float dy) {
  finger_ += Vec2(dx, dy);
  Touch(engine::TouchPhase::Moved);
}

void Autopilot::Regrip() {
  const engine::Screen& screen = screen_;
  Touch(engine::TouchPhase::Ended);
  finger_ = {static_cast<float>(screen.width()) * 0.5f, static_cast<float>(screen.height()) * 0.3f};
  Touch(engine::TouchPhase::Began);
  down_ = true;
  regripFrames_ = 2;  // then a short vertical move makes it a swipe again (vertical never steers)
}

void Autopilot::StartPlay() {
  const engine::Screen& screen = screen_;
  finger_ = {static_cast<float>(screen.width()) * 0.5f, static_cast<float>(screen.height()) * 0.3f};
  Touch(engine::TouchPhase::Began);
  down_ = true;
  regripFrames_ = 1;
}

bool Autopilot::TargetX(float& target) {
  game::GameManager* gm = game::GameManager::instance.get();
  game::PoolManager* pool = game::PoolManager::instance.get();
  if (!gm || !pool || !gm->player) return false;
  const engine::Vec3 ball = gm->player->transform().position();
  const float pitch = gm->sizeBlock + gm->deltaBetweenBlocks;
  // The row the ball lands on next: it starts on row 0 and every completed loop of its forward
  // tween is one landing (its z alone cannot tell a ball about to land from one that just did).
  if (!gm->player->tweenerMoveZ.IsActive()) return false;
  const float row = static_cast<float>(gm->player->tweenerMoveZ.completedLoops() + 1) * pitch;
  for (game::Switcher* s : pool->platformSwitchers) {
    if (!s->gameObject().activeInHierarchy()) continue;
    if (std::fabs(s->transform().position().z - row) < kRowTolerance) {
      // A gate spans the three lanes: stay where the ball is unless it is off the track.
      const float gateX = s->transform().position().x;
      target = std::clamp(ball.x, gateX - pitch * 0.5f, gateX + pitch * 0.5f);
      return true;
    }
  }
  const game::COLOR colour = gm->player->color();
  bool found = false, foundWrong = false, bestHasLetter = false;
  float best = 0.f, wrong = 0.f;
  for (game::Platform* p : pool->platforms) {
    if (!p->gameObject().activeInHierarchy()) continue;
    const engine::Vec3 at = p->transform().position();
    if (std::fabs(at.z - row) >= kRowTolerance || !p->m_rendererEnabled()) continue;
    if (p->color() != colour) {
      wrong = at.x;
      foundWrong = true;
      continue;
    }
    float x = at.x;
    if (kind_ == AutopilotKind::Perfect && p->spritePerfect &&
        p->spritePerfect->gameObject().activeInHierarchy()) {
      x = p->spritePerfect->transform().position().x;
    }
    // A fever letter on a good platform of the row is worth the detour (the non-flat variant
    // lays them): the nearest such platform wins over any without one.
    const bool letter =
        kind_ != AutopilotKind::Human && p->FEVER && p->FEVER->gameObject().activeInHierarchy();
    if (letter && !bestHasLetter) {
      best = x;
      bestHasLetter = found = true;
      continue;
    }
    if (bestHasLetter && !letter) continue;
    if (!found || std::fabs(x - ball.x) < std::fabs(best - ball.x)) best = x;
    found = true;
  }
  if (!found) return false;
  if (kind_ == AutopilotKind::Human) {
    if (decidedRow_ != row) {
      // A new row to aim for: the eye needs a moment, the hand is not exact, and now and then
      // the colours are misread.
      decidedRow_ = row;
      actAt_ = time_.realtimeSinceStartup() + random_.Range(skill_.reactionMin, skill_.reactionMax);
      aimError_ =
          (random_.Value() + random_.Value() + random_.Value() - 1.5f) * skill_.aimErrorScale;
      misread_ = foundWrong && random_.Value() < skill_.misreadChance;
    }
    if (time_.realtimeSinceStartup() < actAt_) return false;
    best = (misread_ ? wrong : best) + aimError_;
  }
  target = best;
  return true;
}

void Autopilot::Step() {
  ++framesInRun_;
  game::GameManager* gm = game::GameManager::instance.get();
  if (!gm) return;
  const engine::Screen& screen = screen_;

  if (!gm->gameIsStarted) {
    if (!down_ && framesInRun_ >= startFrame_)
      StartPlay();
    else if (down_ && regripFrames_ > 0 && --regripFrames_ == 0)
      MoveFinger(0.f, 24.f);
    return;
  }
  if (gm->isGameOver) {
    if (down_) Touch(engine::TouchPhase::Ended);
    down_ = false;
    return;
  }
  if (!down_) {
    Regrip();
    return;
  }
  if (regripFrames_ > 0) {
    if (--regripFrames_ == 0) MoveFinger(0.f, 24.f);
    return;
  }

  if (kind_ == AutopilotKind::Random) {
    if (--nextFlick_ <= 0) {
      nextFlick_ = random_.Range(4, 30);
      const float dx = random_.Range(-160.f, 160.f);
      const float x = finger_.x + dx;
      if (x < kEdgeMargin || x > static_cast<float>(screen.width()) - kEdgeMargin) {
        Regrip();
        return;
      }
      MoveFinger(dx, 0.f);
    }
  } else {
    float target = 0.f;
    if (!TargetX(target)) return;
    const float gain = gm->ratioScreenToWorldX * gm->ratioWidth;
    if (!(gain > 0.f) || !std::isfinite(gain)) return;
    // Steering moves the ball to the target; in the moving-platform variant it moves the track
    // the other way, bringing the target under the ball.
    const float ballX = gm->player->transform().position().x;
    const float move = game::GameManager::isMovePlatformMode ? ballX - target : target - ballX;
    float pixels = move / gain;
    if (std::fabs(pixels) < 0.5f) return;
    if (kind_ == AutopilotKind::Human)
      pixels = std::clamp(pixels, -skill_.pixelsPerFrame, skill_.pixelsPerFrame);
    const float x = finger_.x + pixels;
    if (x < kEdgeMargin || x > static_cast<float>(screen.width()) - kEdgeMargin) {
      Regrip();  // out of room: lift, put the finger back in the middle, steer from there
      return;
    }
    MoveFinger(pixels, 0.f);
  }
}

}  // namespace prismhop
