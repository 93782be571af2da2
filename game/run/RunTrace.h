// RunTrace: the records the game hands to Trace as a run unfolds — gates and platforms as they are
// laid, landings with their judgement, pick-ups and the end of the run.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/math/Math.h"
#include "game/core/COLOR.h"

namespace game {

class Platform;
class Switcher;

namespace runtrace {

// kind: "first", "normal" or "finish".
void Gate(const Switcher& gate, const char* kind);
// One record per platform of a row that has just been laid completely.
void Row(const std::vector<Platform*>& platforms, COLOR gateColor);
// piece: "platform", "gate" or "none"; result: "ok", "perfect", "gate", "finish", "wrong_color",
// "fall".
void Landing(const char* piece, engine::Vec3 at, COLOR ball, int pieceColor, const char* result,
             int points);
void Pickup(const char* item, engine::Vec3 at);
// A fever letter collected (the letter it showed), and fever mode's start and end.
void FeverLetter(const std::string& letter, engine::Vec3 at);
void Fever(const char* state);
// The race variant: each bot as the run controller set it up, a bot that reached the level's end
// (with the place its label keeps), and every racer's place whenever the places change.
void Bot(const std::string& name, int startRank, bool canSpeedUp);
void BotFinished(const std::string& name, int rank);
void Ranks(const std::vector<std::pair<std::string, int>>& ranks);
void End();

}  // namespace runtrace
}  // namespace game
