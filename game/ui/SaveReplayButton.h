// SaveReplayButton: "SAVE REPLAY" on the screens between runs — as a run ends (the level
// completed, or the game over) and on the start screen after it — for a program that keeps a
// journal of the session and can hand it to the player (the browser downloads it). It is built
// only where such a program said how to save; it hides while the ball is in play.
#pragma once

#include <functional>

#include "engine/scene/Component.h"

namespace engine {
class Button;
class CanvasGroup;
}  // namespace engine

namespace game {

class SaveReplayButton : public engine::Component {
  PRISMHOP_COMPONENT(SaveReplayButton, engine::Component);

 public:
  static constexpr const char* kLabel = "SAVE REPLAY";
  // How the program saves the journal; the button is built only when there is one.
  static inline std::function<void()> onSave;
  // Runs ended in this session, counted as each one ends (for the start screen after one).
  static inline int runsEnded = 0;
  static void NoteRunEnded() { ++runsEnded; }

  // Scene references (its own object's).
  engine::Button* button = nullptr;
  engine::CanvasGroup* group = nullptr;

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void Save();
  // Between runs: this scene's run has ended, or it has not started and an earlier one ended.
  bool BetweenRuns() const;
  void Show(bool shown);

  int runsEndedAtStart_ = 0;
  bool shown_ = true;
};

}  // namespace game
