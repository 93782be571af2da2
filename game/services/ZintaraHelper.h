// ZintaraHelper: the bridge to the publisher's SDK that lives for the whole process — counts the
// games started, flushes the preference store when the app pauses, loses focus or quits, and
// re-applies the frame setup after every scene load.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Template.h"

namespace game {

class ZintaraHelper : public engine::Component {
  PRISMHOP_COMPONENT(ZintaraHelper, engine::Component);

 public:
  // The analytics package's object, cloned once by the surviving bridge (may be empty).
  engine::Template analyticsTemplate;
  static inline engine::Ref<ZintaraHelper> instance;
  bool activateAppDone = false;

  // The first bridge stays for the process; a later copy removes its own object.
  void Awake() override;
  void Start() override;

  void StartInit();
  void InitCallback();
  // One more game started.
  void OnNewGameStart();

  void OnApplicationQuit() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationFocus(bool focused) override;

  static void ResetStatics();

 private:
  static void SavePrefs();
};

}  // namespace game
