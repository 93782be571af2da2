#include "game/actors/LightFlicker.h"

#include "engine/core/World.h"
#include "engine/render/Light.h"
#include "engine/scene/GameObject.h"
#include "engine/services/Services.h"

namespace game {

void LightFlicker::Start() {
  _light = gameObject().GetComponent<engine::Light>();
  StartRoutine(Flicker());
}

engine::Routine LightFlicker::Flicker() {
  // Decoration only: the effects generator keeps the game's own draws independent of how many
  // flickers a frame rate allows.
  engine::Random& random = world().services().effectsRandom();
  for (;;) {
    // Checked once per cycle: a disabled light finishes its dark hold, then stays dark.
    if (!enabled()) co_return;
    if (_light) _light->SetIntensity(random.Range(minLightIntensity, maxLightIntensity));
    co_await engine::Seconds(random.Range(minFlickerSpeed, maxFlickerSpeed));
    if (_light) _light->SetIntensity(minLightIntensity);
    co_await engine::Seconds(random.Range(minFlickerSpeed, maxFlickerSpeed));
  }
}

}  // namespace game
