/*
 * Publishes the most recently awakened component through a shared reference and returns every text
 * unchanged.
 */
#include "game/persistence/OvLocalizationManager.h"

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

}  // namespace game
