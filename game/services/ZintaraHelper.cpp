#include "game/services/ZintaraHelper.h"

#include "engine/core/World.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/Services.h"
#include "game/core/Saturating.h"
#include "game/persistence/OvUtils.h"
#include "game/persistence/ProgressKeys.h"

namespace game {

void ZintaraHelper::Awake() {
  if (world().scenes().FindAll<ZintaraHelper>().size() > 1) {
    // A reloaded scene's copy: the first bridge already does the job.
    engine::Destroy(&gameObject());
    return;
  }
  engine::DontDestroyOnLoad(gameObject());
  instance = this;
  OvUtils::InitFrameRate();
  // A free function rather than this object: the listener stays for the process, as the bridge
  // does.
  OvUtils::OnSceneLoaded->Add(&OvUtils::InitFrameRate);
}

void ZintaraHelper::Start() {
  if (analyticsTemplate) engine::Instantiate(analyticsTemplate);
}

void ZintaraHelper::StartInit() {}

void ZintaraHelper::InitCallback() {}

void ZintaraHelper::OnNewGameStart() {
  engine::Prefs& prefs = world().services().prefs();
  // A counter that reached INT_MAX stays there rather than wrapping negative.
  prefs.SetInt(ProgressKeys::kGameCount,
               SaturatingIncrement(prefs.GetInt(ProgressKeys::kGameCount, 0)));
}

void ZintaraHelper::SavePrefs() {
  engine::World::Current().services().prefs().Save();
}

void ZintaraHelper::OnApplicationQuit() {
  SavePrefs();
}

void ZintaraHelper::OnDestroy() {
  SavePrefs();
  if (instance.get() == this) instance.Reset();
}

void ZintaraHelper::OnApplicationPause(bool /*paused*/) {
  SavePrefs();
}

void ZintaraHelper::OnApplicationFocus(bool /*focused*/) {
  SavePrefs();
}

void ZintaraHelper::ResetStatics() {
  instance.Reset();
}

}  // namespace game
