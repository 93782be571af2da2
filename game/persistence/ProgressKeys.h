// ProgressKeys: the names under which the game keeps its progress in the preference store. They
// are the stored file's format: a name changed here loses every player's progress.
#pragma once

namespace game::ProgressKeys {

// The level to play next (1-based).
inline constexpr const char* kCurrentLevel = "CURRENT_LEVEL";
// The score carried into the next run.
inline constexpr const char* kLastScore = "LAST_SCORE";
inline constexpr const char* kBestScore = "BEST_SCORE";
// Widens the perfect-landing tolerance and shapes the track; nothing in the game writes it.
inline constexpr const char* kNumberOfLose = "NUMBER_OF_LOSE";
// Runs started.
inline constexpr const char* kGameCount = "GAME_COUNT";
// Diamonds owned.
inline constexpr const char* kDiamonds = "_DIAMOND";

// The player's settings, kept beside the progress: 1 when the sound is off, 1 when each game
// colour also shows its shape.
inline constexpr const char* kSoundMuted = "SOUND_MUTED";
inline constexpr const char* kColorCues = "COLOR_CUES";

}  // namespace game::ProgressKeys
