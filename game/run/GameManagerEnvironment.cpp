// GameManager: the colour of the world around the track — the fog, background and gradient shift
// towards the ball's colour — and the splash wave (or rise) along a gate's section on arrival.
#include <algorithm>

#include "engine/core/World.h"
#include "engine/scene/GameObject.h"
#include "engine/services/Services.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenManager.h"
#include "game/actors/TrailGravity.h"
#include "game/audio/GameSounds.h"
#include "game/run/GameManager.h"
#include "game/run/SectionHeight.h"
#include "game/scoring/ColorManager.h"
#include "game/track/Platform.h"
#include "game/track/Switcher.h"

namespace game {

void GameManager::SetEnvironnementColor(engine::Color colorFrom, COLOR COLOR_TO, float duration) {
  engine::Ref<ColorManager> palette = ColorManager::instance;
  if (!palette) return;  // nothing holds the colours or writes the environment
  const engine::Color target = COLOR_TO == GREEN  ? palette->GREEN
                               : COLOR_TO == BLUE ? palette->BLUE
                                                  : palette->RED;
  // Shifts are never cancelled: overlapping ones each write their own colour until they end.
  world()
      .tweens()
      .VirtualFloat(0.f, 1.f, ratioSpeed() * duration,
                    [palette, colorFrom, target](float t) {
                      if (palette)
                        palette->SetColorBackgroundTop(
                            engine::Color::Lerp(colorFrom, target, std::clamp(t, 0.f, 1.f)));
                    })
      .SetTarget(this)
      .BindTo(gameObject())
      .OnComplete([this, target] { fogColor = target; });
}

void GameManager::DOBackgroundColorAnim(Switcher* switcher) {
  if (!switcher) return;
  // The finish gate has the level's jingle instead.
  if (!switcher->isEndPlatform()) sounds::Gate();
  SetEnvironnementColor(fogColor, switcher->m_color, 0.2f);
  if (isMovePlatformMode) world().services().haptics().HeavyImpact();

  const float rs = ratioSpeed();
  int k = 0;
  for (Platform* p : switcher->listPlatforms) {
    if (!p || !p->gameObject().activeInHierarchy()) continue;
    if (!isFeverMode && !p->m_rendererEnabled()) continue;  // a gap

    if (p->m_color != switcher->m_color && !isFeverMode) {
      // Pads the ball may not land on are put back flat, without a splash.
      engine::DOKill(p->transform());
      SetLocalHeight(p->transform(), 0.f);
      continue;
    }

    const float wait = static_cast<float>(k) * 0.015f * rs;
    if (isFlatVersion) {
      if (!isMovePlatformMode) {
        world()
            .tweens()
            .DelayedCall(
                wait,
                [p] {
                  p->world().services().haptics().LightImpact();
                  p->Emit(100);
                },
                /*unscaledTime=*/true)
            .BindTo(p->gameObject());
      }
    } else {
      engine::DOKill(p->transform());
      SetLocalHeight(p->transform(), -kSunkenSectionDepth);
      engine::DOLocalMoveY(p->transform(), 0.f, rs * 0.15f * 0.9f).SetDelay(wait).SetUpdate(true);
      if (!isMovePlatformMode) {
        // The splash goes with the start of the rise; it targets the transform so that whatever
        // stops the rise stops it too.
        world()
            .tweens()
            .DelayedCall(
                wait,
                [p] {
                  p->world().services().haptics().LightImpact();
                  p->Emit(200);
                },
                /*unscaledTime=*/true)
            .SetTarget(&p->transform())
            .BindTo(p->gameObject());
      }
    }
    k += 1;
  }

  for (const engine::Ref<engine::GameObject>& trail : trails) {
    if (!trail) continue;
    if (auto* gravity = trail->GetComponent<TrailGravity>()) gravity->UpdateColor();
  }
}

}  // namespace game
