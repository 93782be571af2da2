#include "game/core/StaticReset.h"

#include "game/core/EventManager.h"
#include "game/persistence/OvLocalizationManager.h"
#include "game/persistence/OvUtils.h"
#include "game/persistence/Util.h"
#include "game/run/GameManager.h"
#include "game/scene/GameAssets.h"
#include "game/scoring/ColorCues.h"
#include "game/scoring/ColorManager.h"
#include "game/services/Quillo.h"
#include "game/services/ZintaraHelper.h"
#include "game/track/PoolManager.h"
#include "game/ui/MenuManager.h"
#include "game/ui/SaveReplay.h"

namespace game {

void ResetStatics() {
  // Bottom up: the hub and the shared helpers first, then the services, the shared assets and the
  // singletons of the scene. None of them reads another's state, so the order only keeps it tidy.
  EventManager::ResetStatics();
  Util::ResetStatics();
  OvUtils::ResetStatics();
  OvLocalizationManager::ResetStatics();
  Quillo::ResetStatics();
  ZintaraHelper::ResetStatics();
  GameAssets::ResetStatics();
  ColorCues::ResetStatics();
  ColorManager::ResetStatics();
  PoolManager::ResetStatics();
  GameManager::ResetStatics();
  MenuManager::ResetStatics();
  // How the journal is saved is the program's, set before its session: only the count goes.
  SaveReplay::runsEnded = 0;
}

}  // namespace game
