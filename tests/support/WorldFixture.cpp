/*
 * Resets the game's statics before constructing each World, keeping tests independent.
 */
#include "support/WorldFixture.h"

#include "game/core/StaticReset.h"

namespace engine::testing {

std::unique_ptr<World> WorldFixture::FreshWorld() {
  game::ResetStatics();
  return std::make_unique<World>();
}

}  // namespace engine::testing
