#include "game/track/TextFever.h"

#include "engine/render/TextLabel.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/TransformTweens.h"
#include "game/core/EventManager.h"
#include "game/run/GameManager.h"
#include "game/scoring/ColorManager.h"
#include "game/track/ColorController.h"

namespace game {
namespace {

// The letter's size on the track, and how long it takes to shrink away and come back.
constexpr float kShownScale = 0.5f;
constexpr float kSwap = 0.3f;
// Game seconds between refreshes of the letter shown.
constexpr double kRefresh = 1.0;

std::string NextLetter() {
  const GameManager* gm = GameManager::instance.get();
  return gm ? gm->GetFeverLeter() : std::string();
}

}  // namespace

void TextFever::Awake() {
  // The letter floats over the track's edge as the camera sweeps by: never culled.
  if (worldLabel) worldLabel->SetCullingEnabled(false);
}

void TextFever::DOEnable() {
  gameObject().SetActive(true);
  if (worldLabel && m_ColorController)
    worldLabel->SetColor(ColorManager::GetColor(m_ColorController->color()));
  StartRoutine(SlowRefresh());
  EventManager::onGetFever->Remove(this, &TextFever::OnGetFever);
  EventManager::onGetFever->Add(this, &TextFever::OnGetFever);
}

engine::Routine TextFever::SlowRefresh() {
  while (gameObject().activeInHierarchy()) {
    if (GameManager::FeverModeOn()) {
      gameObject().SetActive(false);
      co_return;
    }
    if (worldLabel) worldLabel->SetText(NextLetter());
    co_await engine::Seconds(kRefresh);
  }
}

void TextFever::OnDisable() {
  EventManager::onGetFever->Remove(this, &TextFever::OnGetFever);
  engine::DOKill(transform());
}

void TextFever::OnGetFever() {
  if (GameManager::FeverModeOn()) {
    gameObject().SetActive(false);
    return;
  }
  engine::DOScale(transform(), 0.f, kSwap).SetLink(gameObject()).OnComplete([this] {
    if (worldLabel) worldLabel->SetText(NextLetter());
    engine::DOScale(transform(), kShownScale, kSwap).SetLink(gameObject());
  });
}

}  // namespace game
