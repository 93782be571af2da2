/*
 * Reads and writes saved scores and diamonds, draws random floats, and offers small scene, text
 * and transform helpers. The preference store and the generator are fetched from the current World
 * on each call, so nothing here holds on to a previous World's services. Both GetRandomNumber
 * overloads draw on a randomly scaled range and pass the result to Unscale, which brings it back
 * within the requested ends.
 */
#include "game/persistence/Util.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/RectTransform.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextLabel.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/services/Services.h"
#include "game/core/Saturating.h"
#include "game/persistence/OvUtils.h"
#include "game/persistence/ProgressKeys.h"

namespace game {

namespace {
engine::Prefs& Store() {
  return engine::World::Current().services().prefs();
}
engine::Random& EngineRandom() {
  return engine::World::Current().services().random();
}
}  // namespace

int Util::GetDiamond() {
  return Store().GetInt(ProgressKeys::kDiamonds, 0);
}
void Util::SetDiamond(int diamond) {
  Store().SetInt(ProgressKeys::kDiamonds, diamond);
}

int Util::GetLastScore() {
  return Store().GetInt(kLastScoreKey, 0);
}
void Util::SetLastScore(int score) {
  Store().SetInt(kLastScoreKey, score);
  // The best score follows from here: with 120 stored as best, a score of 80 changes only the last
  // score, while 130 replaces both.
  SetBestScore(score);
}

int Util::GetBestScore() {
  return Store().GetInt(kBestScoreKey, 0);
}
void Util::SetBestScore(int score) {
  if (GetBestScore() < score) Store().SetInt(kBestScoreKey, score);
}

int Util::GetCumulatedScore() {
  return Store().GetInt(kCumulatedScoreKey, 0);
}
// Adds to the stored total, where ForceCumulatedScore overwrites it: 100 stored and 30 passed
// leaves 130.
void Util::SetCumulatedScore(int lastScore) {
  // A lifetime total near INT_MAX stops there rather than wrapping negative.
  Store().SetInt(kCumulatedScoreKey, SaturatingAdd(GetCumulatedScore(), lastScore));
}
void Util::ForceCumulatedScore(int scoreForced) {
  Store().SetInt(kCumulatedScoreKey, scoreForced);
}
void Util::ResetCumulatedScore() {
  Store().DeleteKey(kCumulatedScoreKey);
}

namespace {

// v / k back on [minimum, maximum]: v / k can land a rounding step past either end, and callers
// compare against the ends.
float Unscale(engine::Random& r, float v, float k, float minimum, float maximum) {
  // The ends may come in reversed; std::clamp requires its lower bound not to exceed the upper.
  const float lo = std::min(minimum, maximum);
  const float hi = std::max(minimum, maximum);
  float result = v / k;
  // Ends near the float limit overflow once scaled by k (inf - inf); draw on the ends directly.
  if (std::isnan(result)) {
    const float t = r.Value();
    // Weighting each end separately avoids hi - lo, which overflows for ends such as -3e38 and
    // 3e38; t = 0.5 gives 0 there.
    result = lo * (1.f - t) + hi * t;
  }
  return std::clamp(result, lo, hi);
}

}  // namespace

float Util::GetRandomNumber(float minimum, float maximum) {
  engine::Random& r = EngineRandom();
  // The scale cancels out again: for 2 to 5 with k = 100, v falls between 200 and 500, and a v of
  // 350 returns 3.5.
  const float k = r.Range(1.f, 1000.f);
  const float v = r.Range(k * minimum, k * maximum);
  return Unscale(r, v, k, minimum, maximum);
}

float Util::GetRandomNumber(float minimum1, float maximum1, float minimum2, float maximum2) {
  engine::Random& r = EngineRandom();
  const float k1 = r.Range(1.f, 1000.f);
  const float k2 = r.Range(1.f, 1000.f);
  const float a = r.Range(k1 * minimum1, k1 * maximum1);
  const float b = r.Range(k2 * minimum2, k2 * maximum2);
  const int coin = r.Range(0, 100);
  // Both candidates are drawn before the coin, so the choice doesn't alter the order of draws on
  // the shared generator; 0 to 49 takes the first range.
  if (coin < 50) return Unscale(r, a, k1, minimum1, maximum1);
  return Unscale(r, b, k2, minimum2, maximum2);
}

// GameManager::ReloadScene holds the returned operation back through allowSceneActivation until it
// has saved the preferences.
engine::Shared<engine::AsyncOperation> Util::ReloadLevel() {
  engine::SceneManager& scenes = engine::World::Current().scenes();
  auto op = scenes.LoadSceneAsync(scenes.activeSceneName());
  OvUtils::SetFrameRate();
  return op;
}

bool Util::IsVisibleFrom(const engine::Renderer* renderer, const engine::Camera* camera) {
  // A missing renderer or camera counts as not visible.
  if (!renderer || !camera) return false;
  return engine::Camera::TestPlanesAABB(camera->CalculateFrustumPlanes(), renderer->worldBounds());
}

std::string Util::GetRankString(int rank) {
  switch (rank) {
    case 1:
      return "1st";
    case 2:
      return "2nd";
    case 3:
      return "3rd";
    default:
      return std::to_string(rank) + "th";
  }
}

void Util::SetAlpha(engine::TextLabel* text, float alpha) {
  if (!text) return;
  text->SetColor(text->color().WithAlpha(alpha));
}

void Util::SetScaleX(engine::RectTransform* rect, float scale) {
  if (!rect) return;
  engine::Transform& t = rect->transform();
  const engine::Vec3 s = t.localScale();
  t.SetLocalScale({scale, s.y, s.z});
}

void Util::ResetStatics() {
  random = std::make_unique<engine::Random>();
}

}  // namespace game
