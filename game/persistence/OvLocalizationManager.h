// OvLocalizationManager: the text translator; the game ships one language, so keys are the texts.
#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace game {

class OvLocalizationManager : public engine::Component {
  PRISMHOP_COMPONENT(OvLocalizationManager, engine::Component);

 public:
  static inline engine::Ref<OvLocalizationManager> instance;

  bool ENABLE_LOCALIZATION = true;

  void Awake() override;
  std::string Translate(const std::string& s) const;

  static void ResetStatics();
};

}  // namespace game
