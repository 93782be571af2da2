// Util: the static helpers every part of the game reaches for — the saved score and diamond
// operations on the preference store, uniform random draws on the engine's generator, the scene
// reload that follows each run, and a few text and layout one-liners.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Shared.h"
#include "engine/services/Random.h"

namespace engine {
struct AsyncOperation;
class Camera;
class RectTransform;
class Renderer;
class TextLabel;
}  // namespace engine

namespace game {

class Util {
 public:
  // Preference keys of the score operations (the diamonds are ProgressKeys::kDiamonds).
  static constexpr const char* kLastScoreKey = "_LASTSCORE";
  static constexpr const char* kBestScoreKey = "_BESTSCORE";
  static constexpr const char* kCumulatedScoreKey = "_Cumulated_Score";

  // A generator of our own; every draw below uses the engine's global one instead.
  static inline std::unique_ptr<engine::Random> random = std::make_unique<engine::Random>();

  // Saved progress.
  static int GetDiamond();
  static void SetDiamond(int diamond);
  static int GetLastScore();
  // Also offers the score as a new best.
  static void SetLastScore(int score);
  static int GetBestScore();
  // Writes only a strictly better score.
  static void SetBestScore(int score);
  static int GetCumulatedScore();
  static void SetCumulatedScore(int lastScore);
  static void ForceCumulatedScore(int scoreForced);
  static void ResetCumulatedScore();

  // Uniform in [minimum, maximum] on the engine's generator (never outside the ends).
  static float GetRandomNumber(float minimum, float maximum);
  // Half of the time a draw from the first range, half of the time from the second.
  static float GetRandomNumber(float minimum1, float maximum1, float minimum2, float maximum2);

  // A place as the race shows it: "1st", "2nd", "3rd", and "{n}th" for every other n (21th too).
  static std::string GetRankString(int rank);

  // Starts loading the active scene again in the background (activation left to the caller) and
  // re-applies the frame-rate setup.
  static engine::Shared<engine::AsyncOperation> ReloadLevel();

  // Whether the renderer's world box is inside or crosses the camera's view volume.
  static bool IsVisibleFrom(const engine::Renderer* renderer, const engine::Camera* camera);
  // The label's colour with a new alpha, r, g and b kept. World and screen labels are one type
  // here, so one operation serves both.
  static void SetAlpha(engine::TextLabel* text, float alpha);
  // The local scale's x, y and z kept.
  static void SetScaleX(engine::RectTransform* rect, float scale);

  static void ResetStatics();
};

}  // namespace game
