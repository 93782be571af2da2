// TextFever: the floating fever letter a platform may carry in the non-flat variant. It always
// shows the next letter of FEVER still to collect: when any letter is picked up, every letter on
// the track shrinks away and comes back showing the new one; a slow refresh keeps it right, and
// it goes away once fever mode is on.
#pragma once

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"

namespace engine {
class TextLabel;
}

namespace game {

class ColorController;

class TextFever : public engine::Component {
  PRISMHOP_COMPONENT(TextFever, engine::Component);

 public:
  engine::TextLabel* worldLabel = nullptr;
  // The coloured piece that carries the letter: its colour tints the letter.
  ColorController* m_ColorController = nullptr;

  // Shows the letter (the platform's item routine, when the platform carries one).
  void DOEnable();
  // A letter was collected somewhere: this one shows the next (listens while shown).
  void OnGetFever();

  void Awake() override;
  void OnDisable() override;

 private:
  engine::Routine SlowRefresh();
};

}  // namespace game
