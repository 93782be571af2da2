// SaveReplay: "SAVE REPLAY", the control on the screens between runs — as a run ends (the level
// completed, or the game over) and on the start screen after one — for a program that keeps a
// journal of the session and can hand it to the player (the browser downloads it). The overlay
// (MenuManager) builds and shows it only where such a program said how to save.
#pragma once

#include <functional>

namespace game {

// A browser game built without its journal (PRISMHOP_WEB_RECORD off) has no control to build.
#if defined(__EMSCRIPTEN__) && !PRISMHOP_WEB_RECORD
inline constexpr bool kSaveReplayBuilt = false;
#else
inline constexpr bool kSaveReplayBuilt = true;
#endif

struct SaveReplay {
  static constexpr const char* kLabel = "SAVE REPLAY";
  // How the program saves the journal; without one there is no control.
  static inline std::function<void()> onSave;
  // Runs ended in this session (the start screen after one offers the journal too).
  static inline int runsEnded = 0;
};

}  // namespace game
