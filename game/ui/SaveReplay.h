// SaveReplay: "SAVE REPLAY", the control on the screens between runs — as a run ends (the level
// completed, or the game over) and on the start screen after one — for a program that keeps a
// journal of the session and can hand it to the player (the browser downloads it). The overlay
// (MenuManager) builds and shows it only where such a program said how to save.
#pragma once

namespace game {

struct SaveReplay {
  static constexpr const char* kLabel = "SAVE REPLAY";
  // How the program saves the journal; without one there is no control. A plain function: the
  // browser's needs nothing more, and a std::function would cost its download code of its own.
  static inline void (*onSave)() = nullptr;
  // Runs ended in this session (the start screen after one offers the journal too).
  static inline int runsEnded = 0;
};

}  // namespace game
