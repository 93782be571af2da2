#include "game/ui/ColorCuesToggle.h"

#include "engine/core/World.h"
#include "engine/input/Button.h"
#include "engine/render/Image.h"
#include "engine/services/Services.h"
#include "game/persistence/ProgressKeys.h"
#include "game/scoring/ColorCues.h"

namespace game {

void ColorCuesToggle::Awake() {
  // The start value (stored, or the program's switch) is set before the scene is built.
  Show(ColorCues::enabled());
  if (button) button->onClick.Add(this, &ColorCuesToggle::Toggle);
}

void ColorCuesToggle::Update() {
  if (ColorCues::enabled() != shownOn_) Show(ColorCues::enabled());
}

void ColorCuesToggle::OnDestroy() {
  if (button) button->onClick.Remove(this, &ColorCuesToggle::Toggle);
}

void ColorCuesToggle::Toggle() {
  const bool on = !ColorCues::enabled();
  ColorCues::SetEnabled(on);
  engine::Prefs& prefs = world().services().prefs();
  prefs.SetInt(ProgressKeys::kColorCues, on ? 1 : 0);
  // A setting is saved as it is chosen: a phone may end the page without another word.
  prefs.Save();
  Show(on);
}

void ColorCuesToggle::Show(bool on) {
  shownOn_ = on;
  if (icon) icon->SetColor(on ? kOnColor : kOffColor);
}

}  // namespace game
