// SoundToggle: the speaker button in the HUD's top corner. As the scene starts it applies the
// player's stored choice to the sound (so a reload, or the next visit, keeps it); each tap — or
// the desktop's M key — turns the sound off or on, stores the choice and shows it: the speaker,
// or the speaker struck out while muted.
#pragma once

#include "engine/scene/Component.h"

namespace engine {
class Button;
class Image;
}  // namespace engine

namespace game {

class SoundToggle : public engine::Component {
  PRISMHOP_COMPONENT(SoundToggle, engine::Component);

 public:
  static constexpr char kShortcutKey = 'm';
  static constexpr const char* kSoundOnSprite = "speaker";
  static constexpr const char* kMutedSprite = "speaker_off";

  // Scene references (its own object's).
  engine::Button* button = nullptr;
  engine::Image* icon = nullptr;

  void Awake() override;
  // Whatever else mutes the sound, the icon shows the sound as it is.
  void Update() override;
  void OnDestroy() override;

  // Mutes or unmutes, and stores the choice.
  void Toggle();

 private:
  void Show(bool muted);
  bool shownMuted_ = false;
};

}  // namespace game
