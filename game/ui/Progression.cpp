/*
 * Places a marker along a bar in proportion to the ball's z. Start fixes the level's length and
 * the bar's width once; Update turns the ball's position into an offset from them.
 */
#include "game/ui/Progression.h"

#include <cstdint>

#include "engine/render/RectTransform.h"
#include "engine/scene/GameObject.h"
#include "game/actors/Player.h"
#include "game/run/GameManager.h"
#include "game/ui/MenuManager.h"

namespace game {

void Progression::Start() {
  GameManager* gm = GameManager::instance.get();
  level = gm ? gm->CURRENT_LEVEL : 1;
  // In 64 bits: a huge saved level must not wrap into a negative distance.
  distEnd = static_cast<float>(static_cast<std::int64_t>(level) * kUnitsPerLevel);
  if (auto* rect = gameObject().GetComponent<engine::RectTransform>()) {
    MenuManager* menu = MenuManager::instance.get();
    const engine::ScreenMetrics metrics = menu ? menu->HudMetrics() : engine::ScreenMetrics{};
    width = rect->Size(metrics).x;
  }
}

void Progression::Update() {
  GameManager* gm = GameManager::instance.get();
  Player* ball = gm ? gm->player.get() : nullptr;
  if (!playerImage || !ball || distEnd == 0.f) return;
  engine::Vec2 p = playerImage->anchoredPosition();
  // At level 2 distEnd is 160, so a ball at z 40 on a bar 300 units wide puts the marker at x 75.
  p.x = width * ball->transform().position().z / distEnd;
  playerImage->SetAnchoredPosition(p);
}

}  // namespace game
