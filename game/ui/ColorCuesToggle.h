// ColorCuesToggle: the start screen's switch for the colour cues (each game colour also shown as
// a shape, see ColorCues). A tap turns them on or off and stores the choice; the icon is bright
// while they are on and dimmed while they are off. It leaves with the title at the first touch
// (MenuManager fades it out).
#pragma once

#include "engine/math/Math.h"
#include "engine/scene/Component.h"

namespace engine {
class Button;
class Image;
}  // namespace engine

namespace game {

class ColorCuesToggle : public engine::Component {
  PRISMHOP_COMPONENT(ColorCuesToggle, engine::Component);

 public:
  static constexpr const char* kSprite = "cues";
  // Both stand out from the HUD's dark band; the dimmed one plainly less.
  static constexpr engine::Color kOnColor{1.f, 1.f, 1.f, 1.f};
  static constexpr engine::Color kOffColor{0.47f, 0.47f, 0.52f, 1.f};

  // Scene references (its own object's).
  engine::Button* button = nullptr;
  engine::Image* icon = nullptr;

  void Awake() override;
  // The cues may be switched elsewhere (a page's switch): the icon follows them.
  void Update() override;
  void OnDestroy() override;

  // Turns the cues on or off, and stores the choice.
  void Toggle();

 private:
  void Show(bool on);
  bool shownOn_ = false;
};

}  // namespace game
