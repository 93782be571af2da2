#include "game/persistence/OvLocalizationManager.h"

#include "game/core/StaticReset.h"

namespace game {

void OvLocalizationManager::Awake() {
  instance = this;
}

std::string OvLocalizationManager::Translate(const std::string& s) const {
  return s;
}

void OvLocalizationManager::ResetStatics() {
  instance.Reset();
}

PRISMHOP_STATIC_RESET(OvLocalizationManager, &OvLocalizationManager::ResetStatics)

}  // namespace game
