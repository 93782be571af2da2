// The game's static state (singletons, the event hub's events, shared random streams, the variant
// switches) back to its start values, so that a new World (each test, each fresh start of the
// headless game) sees the game as a new process would. Call it before building the World.
#pragma once

namespace game {

void ResetStatics();

}  // namespace game
