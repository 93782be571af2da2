/*
 * Runs the on-screen display through one run. Start fills the labels from the stored progress and
 * waits for the first touch, which clears the title and start settings; points and progress then
 * update the display until success or game over writes the results back. Game events reach the
 * live menu through the shared instance, set in Awake and cleared on disable or destroy, and are
 * dropped when there is none. The score passes from one scene to the next through the preferences.
 */
#include "game/ui/MenuManager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/World.h"
#include "engine/input/Button.h"
#include "engine/input/GestureSource.h"
#include "engine/render/CanvasGroup.h"
#include "engine/render/Image.h"
#include "engine/render/RectTransform.h"
#include "engine/render/TextLabel.h"
#include "engine/scene/GameObject.h"
#include "engine/services/Services.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenManager.h"
#include "game/core/Saturating.h"
#include "game/persistence/ProgressKeys.h"
#include "game/run/GameManager.h"
#include "game/scoring/ColorManager.h"
#include "game/ui/FillImage.h"
#include "game/ui/SaveReplay.h"

namespace game {

namespace {

// Durations and delays are in seconds. A score pulse takes kPulse each way, so 0.2 in total.
constexpr float kFade = 0.3f;
constexpr float kPulse = 0.1f;
constexpr float kPulseScale = 1.2f;
constexpr float kHideDelay = 0.5f;
constexpr float kHide = 0.5f;

engine::Prefs& Prefs() {
  return engine::World::Current().services().prefs();
}

// The saved level; anything below 1 (a damaged or hand-edited store) reads as level 1.
int SavedLevel() {
  // A store without a level gives 1, and a stored -4 gives 1 as well.
  return std::max(Prefs().GetInt(ProgressKeys::kCurrentLevel, 1), 1);
}

// The level a completed run leads to, as OnSuccess stores it: the largest level leads to itself.
std::string NextLevelText(int level) {
  return std::to_string(SaturatingIncrement(level));
}

// Every overlay animation runs on real time: game time is frozen while a run ends.
engine::TweenHandle FadeAlpha(engine::CanvasGroup* group, float to, float duration) {
  // Returns the handle so that callers can add a delay or a completion step, as DOImageHide and
  // OnTouchStart do.
  return engine::World::Current()
      .tweens()
      .To([group] { return group->alpha(); }, [group](float a) { group->SetAlpha(a); }, to,
          duration)
      .SetTarget(group)
      .BindTo(group->gameObject())
      .SetUpdate(true);
}

engine::TweenHandle FadeAlpha(engine::TextLabel* label, float to, float duration) {
  return engine::World::Current()
      .tweens()
      .To([label] { return label->alpha(); }, [label](float a) { label->SetAlpha(a); }, to,
          duration)
      .SetTarget(label)
      .BindTo(label->gameObject())
      .SetUpdate(true);
}

// A label that pops in from nothing.
void PopIn(engine::TextLabel* label, float delay, engine::TweenCallback<void()> onComplete = {}) {
  // Shrunk before it is activated, so the label is not seen at full size, not even while the delay
  // runs. OutBack then carries it slightly past scale 1 before it settles.
  label->transform().SetLocalScale({0.f, 0.f, 0.f});
  label->gameObject().SetActive(true);
  engine::TweenHandle pop = engine::DOScale(label->transform(), 1.f, kFade)
                                .SetEase(engine::Ease::OutBack)
                                .SetDelay(delay)
                                .SetUpdate(true);
  if (onComplete) pop.OnComplete(std::move(onComplete));
}

void OfferBestScore(int score) {
  // An equal score writes nothing, and since a missing best counts as 0, a score of 0 is not
  // stored.
  if (Prefs().GetInt(ProgressKeys::kBestScore, 0) < score)
    Prefs().SetInt(ProgressKeys::kBestScore, score);
}

}  // namespace

void MenuManager::Awake() {
  instance = this;
  if (saveReplayButton) saveReplayButton->onClick.Add(&MenuManager::SaveReplayNow);
  // The counter is not part of this menu, so a menu made after a run has ended shows the button
  // from the start.
  ShowSaveReplay(SaveReplay::runsEnded > 0);
}

void MenuManager::OnDisable() {
  // From here on, calls that go through the instance find no menu and return.
  instance = nullptr;
}

void MenuManager::OnDestroy() {
  instance = nullptr;
  // The gesture source outlives the scene; an overlay that never saw its first touch must not
  // stay behind as a handler.
  world().gestures().onTouchStart.Remove(this, &MenuManager::OnTouchStart);
  if (saveReplayButton) saveReplayButton->onClick.Remove(&MenuManager::SaveReplayNow);
}

void MenuManager::ShowSaveReplay(bool shown) {
  if (!saveReplayButton || !saveReplayGroup) return;
  // The button is hidden by opacity, not by deactivating its object, so it must also stop
  // accepting taps or it could be pressed unseen.
  saveReplayGroup->SetAlpha(shown ? 1.f : 0.f);
  saveReplayButton->SetInteractable(shown);
}

void MenuManager::SaveReplayNow() {
  // With no save handler installed a tap does nothing.
  if (SaveReplay::onSave) SaveReplay::onSave();
}

engine::ScreenMetrics MenuManager::HudMetrics() const {
  return engine::ScreenMetrics::FromScreen(world().screen(), referenceResolution);
}

void MenuManager::Start() {
  // These labels are used without null checks, so the scene must have set them before Start. PopIn
  // activates them again at the end of a run.
  textComplete1->gameObject().SetActive(false);
  textComplete2->gameObject().SetActive(false);

  // Holds the previous run's score after a success and 0 after a game over, so points add up
  // across completed levels.
  score = Prefs().GetInt(ProgressKeys::kLastScore, 0);
  const int best = Prefs().GetInt(ProgressKeys::kBestScore, 0);
  textScore->SetText(std::to_string(score));
  textBestScore->SetText("BEST: " + std::to_string(best));

  const int level = SavedLevel();
  textLevelCurrent->SetText(std::to_string(level));
  textLevelNext->SetText(NextLevelText(level));

  // The new scene fades in.
  imageFade->SetAlpha(1.f);
  FadeAlpha(imageFade, 0.f, kFade);

  engine::GestureSource& gestures = world().gestures();
  // Removing first keeps a single subscription even if this runs twice.
  gestures.onTouchStart.Remove(this, &MenuManager::OnTouchStart);
  gestures.onTouchStart.Add(this, &MenuManager::OnTouchStart);
}

void MenuManager::OnTouchStart(engine::Vec2 /*gesture*/) {
  // Unsubscribes at once: the start screen is cleared by the first touch, and later ones must not
  // restart these fades.
  world().gestures().onTouchStart.Remove(this, &MenuManager::OnTouchStart);

  engine::CanvasGroup* tutorial = tuto;
  FadeAlpha(tutorial, 0.f, kFade).OnComplete([tutorial] {
    tutorial->gameObject().SetActive(false);
  });

  // The score takes the title's place.
  auto* scoreRect = textScore->gameObject().GetComponent<engine::RectTransform>();
  auto* titleRect = textLevel->gameObject().GetComponent<engine::RectTransform>();
  if (scoreRect && titleRect) {
    // Measured once and copied into both callbacks, so the target and every step share one scale
    // even if the screen changes size during the move. Working in screen positions lets the two
    // labels have different layouts.
    const engine::ScreenMetrics metrics = HudMetrics();
    const engine::Vec2 to = titleRect->PivotScreenPosition(metrics);
    world()
        .tweens()
        .To(
            [scoreRect, metrics] {
              // The tween runs on a three-part vector, so the screen position travels in x and y
              // with z left at 0.
              const engine::Vec2 p = scoreRect->PivotScreenPosition(metrics);
              return engine::Vec3(p.x, p.y, 0.f);
            },
            [scoreRect, metrics](const engine::Vec3& p) {
              scoreRect->SetPivotScreenPosition({p.x, p.y}, metrics);
            },
            engine::Vec3(to.x, to.y, 0.f), kFade)
        .SetTarget(scoreRect)
        .BindTo(scoreRect->gameObject())
        .SetUpdate(true);
  } else {
    // Labels without a screen layout stand in the world: move the transform itself.
    engine::DOMove(textScore->transform(), textLevel->transform().position(), kFade)
        .SetUpdate(true);
  }

  engine::TextLabel* title = textLevel;
  engine::TextLabel* best = textBestScore;
  FadeAlpha(title, 0.f, kFade);
  // Both fades start together and last equally long, so one completion step can switch off both
  // labels.
  FadeAlpha(best, 0.f, kFade).OnComplete([title, best] {
    title->gameObject().SetActive(false);
    best->gameObject().SetActive(false);
  });
  HideStartSettings();
}

void MenuManager::HideStartSettings() {
  ShowSaveReplay(false);
  engine::CanvasGroup* settings = startSettings;
  if (!settings) return;
  // Disabled before the 0.3 second fade, so a tap on the disappearing switch no longer changes the
  // setting.
  if (auto* button = settings->gameObject().GetComponent<engine::Button>())
    button->SetInteractable(false);
  FadeAlpha(settings, 0.f, kFade).OnComplete([settings] {
    settings->gameObject().SetActive(false);
  });
}

void MenuManager::OnAddPoint(int pointToAdd) {
  MenuManager* menu = instance.get();
  if (!menu) return;
  // A score carried over near INT_MAX stops there rather than wrapping negative.
  menu->score = SaturatingAdd(menu->score, pointToAdd);

  // Points faster than the pulse restart it from scale 1, so the label never grows past 1.2.
  menu->tweenScaleTextScore.Kill();
  engine::Transform& label = menu->textScore->transform();
  label.SetLocalScale({1.f, 1.f, 1.f});
  // Two yoyo loops take the label from 1 to 1.2 and back to 1.
  menu->tweenScaleTextScore = engine::DOScale(label, kPulseScale, kPulse)
                                  .SetLoops(2, engine::LoopType::Yoyo)
                                  .SetUpdate(true);
  menu->textScore->SetText(std::to_string(menu->score));
}

void MenuManager::AddPoint(int point) {
  OnAddPoint(point);
}

void MenuManager::DOFillValue(float value) {
  MenuManager* menu = instance.get();
  if (!menu) return;
  // The bar receives the raw value, since FillImage deals with a progress that is not a number
  // itself.
  if (menu->fillImage) menu->fillImage->DOFillValue(value);

  ColorManager* palette = ColorManager::instance.get();
  const OvColor record = palette ? palette->ovColor : OvColor{};
  engine::Image* bar = menu->fillImage ? menu->fillImage->fillImage : nullptr;
  // Not-a-number fails this comparison and falls through to the shading below. At 1 or more the
  // bar and both round ends take the end colour.
  if (value >= 1.f) {
    menu->imageRoundStart->SetColor(record.uiFillEndColor);
    menu->imageRoundEnd->SetColor(record.uiFillEndColor);
    if (bar) bar->SetColor(record.uiFillEndColor);
    return;
  }
  // A progress that is not a number (a level end at z 0) shows as no progress.
  const float t = std::isnan(value) ? 0.f : std::clamp(value, 0.f, 1.f);
  // At 0.25 the bar and the start marker are a quarter of the way between the two colours, while
  // the end marker keeps the start colour until the level is complete.
  const engine::Color shade =
      engine::Color::Lerp(record.uiFillStartColor, record.uiFillEndColor, t);
  menu->imageRoundStart->SetColor(shade);
  menu->imageRoundEnd->SetColor(record.uiFillStartColor);
  if (bar) bar->SetColor(shade);
}

void MenuManager::OnSuccess() {
  MenuManager* menu = instance.get();
  if (!menu) return;
  ++SaveReplay::runsEnded;
  menu->ShowSaveReplay(true);
  // The score is carried into the next level.
  Prefs().SetInt(ProgressKeys::kLastScore, menu->score);
  OfferBestScore(menu->score);
  // Fills the bar whatever progress was last reported.
  DOFillValue(1.f);

  PopIn(menu->textComplete1, 0.f);
  // The second label starts at 0.3 seconds and is done at 0.6; the cover then waits 0.5 and takes
  // 0.5, so the screen is hidden after about 1.6.
  PopIn(menu->textComplete2, kFade, [] { DOImageHide(); });

  GameManager* gm = GameManager::instance.get();
  // Read before the stored level is raised below; otherwise the fallback would announce level 4 as
  // level 5.
  const int completed = gm ? gm->CURRENT_LEVEL : SavedLevel();
  menu->textComplete1->SetText("LEVEL " + std::to_string(completed));
  menu->textComplete2->SetText("COMPLETED!");

  const int level = SavedLevel();
  Prefs().SetInt(ProgressKeys::kCurrentLevel, SaturatingIncrement(level));
}

void MenuManager::OnGameOver() {
  MenuManager* menu = instance.get();
  if (!menu) return;
  ++SaveReplay::runsEnded;
  menu->ShowSaveReplay(true);
  OfferBestScore(menu->score);
  // The next run starts from 0.
  Prefs().SetInt(ProgressKeys::kLastScore, 0);
  // The saved level is not touched, so the next run repeats it, and unlike a success this label
  // does not start the covering fade.
  PopIn(menu->textComplete1, 0.f);
  menu->textComplete1->SetText("GAME OVER");
}

void MenuManager::DOImageHide() {
  MenuManager* menu = instance.get();
  if (!menu) return;
  // Raises the same image that Start fades out, so the scene closes as it opened.
  FadeAlpha(menu->imageFade, 1.f, kHide).SetDelay(kHideDelay);
}

void MenuManager::DOTextLevel(int level) {
  MenuManager* menu = instance.get();
  if (!menu) return;
  // Changes labels only and stores nothing: level 7 shows "7", "8" and "LEVEL 7".
  menu->textLevelCurrent->SetText(std::to_string(level));
  menu->textLevelNext->SetText(NextLevelText(level));
  menu->textLevel->SetText("LEVEL " + std::to_string(level));
}

void MenuManager::ResetStatics() {
  instance = nullptr;
}

}  // namespace game
