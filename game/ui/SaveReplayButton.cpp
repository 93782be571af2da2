/*
 * Polls the run count and the run controller, and touches the button and its group only when the
 * wanted visibility changes.
 */
#include "game/ui/SaveReplayButton.h"

#include "engine/input/Button.h"
#include "engine/render/CanvasGroup.h"
#include "game/run/GameManager.h"

namespace game {

void SaveReplayButton::Awake() {
  // The count is static and spans scenes; this baseline separates this scene's run from earlier
  // ones.
  runsEndedAtStart_ = runsEnded;
  if (button) button->onClick.Add(this, &SaveReplayButton::Save);
  Show(false);
}

void SaveReplayButton::Update() {
  const bool shown = onSave && BetweenRuns();
  if (shown != shown_) Show(shown);
}

void SaveReplayButton::OnDestroy() {
  if (button) button->onClick.Remove(this, &SaveReplayButton::Save);
}

bool SaveReplayButton::BetweenRuns() const {
  // With a baseline of 2, a count of 3 means this scene's own run has ended.
  if (runsEnded > runsEndedAtStart_) return true;
  const GameManager* gm = GameManager::instance.get();
  return runsEnded > 0 && gm && !gm->gameIsStarted;
}

void SaveReplayButton::Save() {
  if (onSave) onSave();
}

void SaveReplayButton::Show(bool shown) {
  shown_ = shown;
  if (group) group->SetAlpha(shown ? 1.f : 0.f);
  if (button) button->SetInteractable(shown);
}

}  // namespace game
