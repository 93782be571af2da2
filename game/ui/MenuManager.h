// MenuManager: the screen overlay of a run — score, best, progress bar with the level numbers,
// tutorial, end-of-run lines and the fade layer — and the keeper of the run's score, which it
// writes to the progress preferences when the run ends. Its animations run on real time, because
// game time is frozen at the end of a run.
#pragma once

#include "engine/math/Math.h"
#include "engine/render/HudLayout.h"
#include "engine/render/ScreenMetrics.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/tween/TweenHandle.h"

namespace engine {
class Button;
class CanvasGroup;
class Image;
class TextLabel;
}  // namespace engine

namespace game {

class FillImage;

class MenuManager : public engine::Component {
  PRISMHOP_COMPONENT(MenuManager, engine::Component);

 public:
  // Scene references (all in the overlay's own tree).
  engine::CanvasGroup* imageFade = nullptr;
  // Badges at the two ends of the progress bar.
  engine::Image* imageRoundStart = nullptr;
  engine::Image* imageRoundEnd = nullptr;
  static inline engine::Ref<MenuManager> instance;
  engine::CanvasGroup* tuto = nullptr;
  FillImage* fillImage = nullptr;
  engine::TextLabel* textLevelCurrent = nullptr;
  engine::TextLabel* textLevelNext = nullptr;
  engine::TextLabel* textLevel = nullptr;
  engine::TextLabel* textScore = nullptr;
  engine::TextLabel* textBestScore = nullptr;
  // End-of-run lines: "LEVEL n" / "COMPLETED!", or "GAME OVER" alone.
  engine::TextLabel* textComplete1 = nullptr;
  engine::TextLabel* textComplete2 = nullptr;
  // The start screen's settings (the colour-cue switch): they take no more taps from the first
  // touch on and fade out with the title.
  engine::CanvasGroup* startSettings = nullptr;
  // SAVE REPLAY (see SaveReplay.h), when the scene has it: shown between runs, faded out in play.
  engine::Button* saveReplayButton = nullptr;
  engine::CanvasGroup* saveReplayGroup = nullptr;
  // The run's score; starts from the score carried over from the last completed level.
  int score = 0;
  engine::TweenHandle tweenScaleTextScore;

  // The screen size the overlay's layout is authored for (UI units), used to move one label onto
  // another; the scene sets it with the rest of the layout.
  engine::Vec2 referenceResolution = engine::kDefaultUiReference;

  void Awake() override;
  // The start screen: carried score, best, level numbers, fade-in, first-touch handler.
  void Start() override;
  void OnDisable() override;
  void OnDestroy() override;

  // The first touch of the run: tutorial, title and best fade out, the score takes the title's
  // place.
  void OnTouchStart(engine::Vec2 gesture);

  // These act on the registered overlay.
  static void OnAddPoint(int pointToAdd);
  static void AddPoint(int point);
  // Level progress 0..1: bar fill and the badges' colours. Does nothing without an overlay.
  static void DOFillValue(float value);
  static void OnSuccess();
  static void OnGameOver();
  // Fades the screen out to the fade layer.
  static void DOImageHide();
  static void DOTextLevel(int level);

  // The layout the overlay is drawn with on the current screen.
  engine::ScreenMetrics HudMetrics() const;

  static void ResetStatics();

 private:
  void HideStartSettings();
  void ShowSaveReplay(bool shown);
  static void SaveReplayNow();
};

}  // namespace game
